#pragma once

// Stands in for JUCE 8's juce::AudioWorkgroup (juce_AudioWorkgroup.h), which JUCE 7.0.5 lacks.
// Outside macOS a workgroup carries nothing and joining it does nothing.

#include <cstddef>

namespace compat
{
class AudioWorkgroup
{
public:
    /** A token that a thread holds while it is a member of a workgroup. */
    class WorkgroupToken
    {
    public:
        bool isAttached() const noexcept { return attached; }
        void reset() noexcept { attached = false; }

    private:
        friend class AudioWorkgroup;
        bool attached = false;
    };

    AudioWorkgroup() = default;

    /** Joins the workgroup; on this platform the token stays detached. */
    void join (WorkgroupToken& token) const { token.reset(); }

    /** The largest number of threads the workgroup takes; 0 outside macOS. */
    std::size_t getMaxParallelThreadCount() const noexcept { return 0; }

    /** Always false here: no host gives a workgroup on this platform. */
    explicit operator bool() const noexcept { return false; }

    bool operator== (const AudioWorkgroup&) const noexcept { return true; }
    bool operator!= (const AudioWorkgroup& other) const noexcept { return !operator== (other); }

    void erase() noexcept {}
};

/** The JUCE 8 processor callback that announces a new workgroup; our processors that care
    derive from this and are told by whoever holds the workgroup. */
class AudioWorkgroupListener
{
public:
    virtual ~AudioWorkgroupListener() = default;
    virtual void audioWorkgroupContextChanged (const AudioWorkgroup& workgroup) = 0;
};
} // namespace compat
