#pragma once

#include "modules/dsp/ModuleRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
/** The links between a module node's host parameters and its module's parameter slots.

    A host-parameter change is recorded on the thread that made it (the value in the module's range
    and a dirty bit); the processing thread hands each dirty link to the module once at the start of
    its next block. Links are built on the message thread before the node is processed and do not
    change afterwards. */
class ModuleParameterLinks
{
public:
    struct Link
    {
        int moduleIndex = -1;
        int uiOrder = -1;
        int hostIndex = -1;
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float> value{0.0f};
        std::atomic<bool> triggerPending{false};
        float maximum = 0.0f;
        bool affectsLatency = false;
        bool isTrigger = false;
    };

    /** Links module parameter `moduleIndex` to the first host parameter whose id equals the
        descriptor's id, also when only the parts after their first "/" are equal. "device/enabled"
        and empty ids get no link. */
    void addLink (int moduleIndex, const CppFx::ParameterInfo& descriptor,
                  const juce::Array<juce::AudioProcessorParameter*>& hostParameters);

    /** Sorts the links by editor position and builds the host-index table and the dirty words. */
    void finish (int numHostParameters);

    /** Records a change of host parameter `hostIndex`; returns its link, or null when it has none. */
    Link* recordChange (int hostIndex, float normalisedValue) noexcept;

    /** Hands every dirty link to `setModuleParameter (moduleIndex, value)`: a pending trigger as its
        maximum first, then the current value when that differs. True when any link was dirty. */
    template <typename Setter>
    bool applyPending (Setter&& setModuleParameter) noexcept
    {
        if (!anyDirty.exchange (false) || wordCount < 1)
            return false;

        bool handedOver = false;

        for (int w = 0; w < wordCount; ++w)
        {
            for (auto bits = dirtyWords[(size_t) w].exchange (0); bits != 0; bits &= bits - 1)
            {
                const auto k = (size_t) (64 * w + lowestBit (bits));

                if (k >= links.size() || links[k] == nullptr)
                    continue;

                auto& link = *links[k];
                const auto x = link.value.load();
                handedOver = true;

                if (link.triggerPending.exchange (false))
                {
                    setModuleParameter (link.moduleIndex, link.maximum);

                    if (x != link.maximum)
                        setModuleParameter (link.moduleIndex, x);
                }
                else
                {
                    setModuleParameter (link.moduleIndex, x);
                }
            }
        }

        return handedOver;
    }

    /** Clears every dirty bit and sets every linked module parameter from its host parameter. */
    template <typename Setter>
    void pushAll (Setter&& setModuleParameter) noexcept
    {
        anyDirty = false;

        for (int w = 0; w < wordCount; ++w)
            dirtyWords[(size_t) w] = 0;

        for (auto& link : links)
            if (link != nullptr && link->parameter != nullptr && link->moduleIndex >= 0)
                setModuleParameter (link->moduleIndex, link->parameter->convertFrom0to1 (link->parameter->getValue()));
    }

    int size() const noexcept { return (int) links.size(); }
    const Link& operator[] (int index) const { return *links[(size_t) index]; }
    int getDirtyWordCount() const noexcept { return wordCount; }

    /** The link index of a host parameter, -1 when it has none. */
    int linkOfHostParameter (int hostIndex) const noexcept;

private:
    static int lowestBit (uint64_t bits) noexcept;

    std::vector<std::unique_ptr<Link>> links;
    std::vector<int> linkOfHost;
    std::unique_ptr<std::atomic<uint64_t>[]> dirtyWords;
    int wordCount = 0;
    std::atomic<bool> anyDirty{false};
};
} // namespace Tessavon::FxRack
