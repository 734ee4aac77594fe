/*
 * A test double that is both a StubProcessor and the rack's front context. It returns itself as
 * the front processor and says it is never restoring state and has no creator presets. It reports
 * the preparing and editor flags that tests set. It also adds the adopted bypass to its own
 * parameter list while keeping a raw pointer to it.
 */
#pragma once

#include "parameters/BypassParameter.h"
#include "rack/fxrack/RackFrontContext.h"
#include "support/StubProcessor.h"

#include <atomic>
#include <memory>

namespace KestraTest
{
/** The plug-in front as the rack sees it: main buses of the given sizes, the bypass parameter it
    adopts, and flags the tests set. */
class RackTestFront : public StubProcessor, public Tessavon::FxRack::RackFrontContext
{
public:
    explicit RackTestFront (int inputChannels = 2, int outputChannels = 2)
        : KestraTest::StubProcessor (makeBuses (inputChannels, outputChannels))
    {
    }

    juce::AudioProcessor& getFrontProcessor() override { return *this; }
    bool isFrontPreparing() const override { return preparing.load(); }
    bool isFrontRestoringState() const override { return false; }
    bool hasActiveEditor() const override { return editorOpen; }
    ZibPresetMenu::Presets* getCreatorPresets() const override { return nullptr; }

    void adoptBypassParameter (std::unique_ptr<Tessavon::FxRack::BypassParameter> parameter) override
    {
        // The pointer is taken before release hands ownership to addParameter, and it stays valid
        // while the front lives.
        bypass = parameter.get();
        addParameter (parameter.release());
    }

    // Atomic so a rendering thread can read it through isFrontPreparing while the test thread sets
    // it.
    std::atomic<bool> preparing{false};
    bool editorOpen = false;
    Tessavon::FxRack::BypassParameter* bypass = nullptr;

private:
    static BusesProperties makeBuses (int inputChannels, int outputChannels)
    {
        BusesProperties buses;

        // A count of 0 leaves that bus out, and canonicalChannelSet turns 1 into mono and 2 into
        // stereo.
        if (inputChannels > 0)
            buses = buses.withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (inputChannels), true);

        if (outputChannels > 0)
            buses = buses.withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (outputChannels), true);

        return buses;
    }
};
} // namespace KestraTest
