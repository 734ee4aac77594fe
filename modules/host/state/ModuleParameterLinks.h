#pragma once

#include "modules/dsp/ModuleRecords.h"
#include "modules/host/state/LinkChangeFlags.h"
#include "modules/host/state/ModuleTypeTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
/** The links between a module node's host parameters and its module's parameter slots.

    A host-parameter change is recorded on the thread that made it (the value in the module's range
    and a changed-flag for each of the two modules that follow it: the node's own and the current
    oversampled one); the processing thread hands each changed link to a module once at the start
    of its next block. Links are built on the message thread before the node is processed and do
    not change afterwards. */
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
    void addLink (const ModuleTypeTable::Row& descriptor,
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
        bool handedOver = false;

        moduleChanges.take (
            [&] (int k)
            {
                if (k >= (int) links.size() || links[(size_t) k] == nullptr)
                    return;

                auto& link = *links[(size_t) k];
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
            });

        return handedOver;
    }

    /** Calls handOver (link) for every link changed since the last call, for the current
        oversampled module; true when any was. */
    template <typename Visitor>
    bool takeOversampledChanges (Visitor&& handOver) noexcept
    {
        bool handedOver = false;

        oversampledChanges.take (
            [&] (int k)
            {
                if (k < (int) links.size() && links[(size_t) k] != nullptr)
                {
                    handedOver = true;
                    handOver (static_cast<const Link&> (*links[(size_t) k]));
                }
            });

        return handedOver;
    }

    /** Clears every dirty bit and sets every linked module parameter from its host parameter. */
    template <typename Setter>
    void pushAll (Setter&& setModuleParameter) noexcept
    {
        moduleChanges.clear();

        for (auto& link : links)
            if (link != nullptr && link->parameter != nullptr && link->moduleIndex >= 0)
                setModuleParameter (link->moduleIndex, link->parameter->convertFrom0to1 (link->parameter->getValue()));
    }

    int size() const noexcept { return (int) links.size(); }
    const Link& operator[] (int index) const { return *links[(size_t) index]; }
    int getDirtyWordCount() const noexcept { return moduleChanges.getWordCount(); }

    /** The link index of a host parameter, -1 when it has none. */
    int linkOfHostParameter (int hostIndex) const noexcept;

private:
    std::vector<std::unique_ptr<Link>> links;
    std::vector<int> linkOfHost;
    LinkChangeFlags moduleChanges, oversampledChanges;
};
} // namespace Tessavon::FxRack
