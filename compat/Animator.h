#pragma once

// Stands in for JUCE 8's juce::Animator (juce_animation/animation/juce_Animator.h); JUCE 7.0.5 has
// no animation module. Only what the design items use: starting, advancing by time stamps,
// completion, and weak handles for updaters.

#include <memory>
#include <optional>

namespace compat
{
/** A handle to one animation. Copies share the animation; it lives as long as a copy does. A
    started animation takes the time stamp of its first update as its start and finishes when it
    reaches its end; starting it again restarts it. An animation that was never started is idle
    and counts as complete. Message thread only. */
class Animator
{
public:
    enum class Status
    {
        idle,
        inProgress,
        finished
    };

    /** One kind of animation: what happens between its start and its end. */
    class Impl
    {
    public:
        virtual ~Impl() = default;

        virtual double getDurationMs() const = 0;

        void start();
        Status update (double timestampMs);
        bool isComplete() const;

    protected:
        /** Called by the first update after start with its time stamp. */
        virtual void started (double timestampMs) {}

        /** Advances to the time stamp; returns true once the animation has reached its end. */
        virtual bool advance (double timestampMs, double startMs) = 0;

        /** Called once when the animation has reached its end. */
        virtual void finished() {}

    private:
        enum class State
        {
            idle,
            starting,
            running,
            finished
        };

        State state = State::idle;
        double startMs = 0.0;
    };

    /** A handle that does not keep the animation alive. */
    class Weak
    {
    public:
        Weak() = default;

        /** The animation, when a handle to it still exists. */
        std::optional<Animator> lock() const;

    private:
        friend class Animator;
        explicit Weak (std::weak_ptr<Impl> implToUse)
            : impl (std::move (implToUse))
        {
        }

        std::weak_ptr<Impl> impl;
    };

    explicit Animator (std::shared_ptr<Impl> implToUse);

    double getDurationMs() const;
    void start() const;
    Status update (double timestampMs) const;
    bool isComplete() const;
    Weak makeWeak() const;

    bool operator== (const Animator& other) const noexcept { return impl == other.impl; }
    bool operator!= (const Animator& other) const noexcept { return impl != other.impl; }

private:
    std::shared_ptr<Impl> impl;
};
} // namespace compat
