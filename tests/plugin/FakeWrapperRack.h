/*
 * Test doubles for the wrapper front. FakeFront builds a Wrapper whose settings' createRack
 * factory yields a FakeWrapperRack. That rack adds a bypass and a gain parameter to the front and
 * serves a stereo pass-through Processor as its rack processor. Tests reach the rack through
 * fakeRack() and steer or inspect it through public fields: the reported tail, counters of double
 * blocks, stored workgroups and preset marks, the loading flag, the aggregate parameter, and hooks
 * that run on prepare and on destruction.
 */
#pragma once

#include "plugin/Wrapper.h"
#include "support/StubProcessor.h"

#include <functional>

namespace KestraTest
{
/** A rack that passes audio through and reports the latency and tail it is given. It adds a
    "bypass" and a "gain" parameter to its front, as the rack adds its own. */
class FakeWrapperRack : public Tessavon::FxRack::WrapperRackContext
{
public:
    // Stereo in, stereo out processor that only records what it is asked to do, so tests can check
    // what the front forwards to its rack.
    class Processor : public StubProcessor
    {
    public:
        Processor()
            : KestraTest::StubProcessor (BusesProperties()
                                             .withInput ("In", juce::AudioChannelSet::stereo())
                                             .withOutput ("Out", juce::AudioChannelSet::stereo()))
        {
        }

        bool supportsDoublePrecisionProcessing() const override { return true; }
        double getTailLengthSeconds() const override { return tail; }
        // Only double-precision blocks are counted here. supportsDoublePrecisionProcessing returns
        // true, so a caller may choose this path.
        void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override { ++blocks; }

        // onPrepare lets a test act at the moment the front prepares its rack. An empty function
        // is skipped.
        void prepareToPlay (double, int) override
        {
            if (onPrepare)
                onPrepare();
        }

        double tail = 0.0;
        int blocks = 0;
        std::function<void()> onPrepare;
    };

    // addParameter gives the front ownership of both parameters. bypass and gain keep non-owning
    // pointers that stay valid only while the front lives. bypass is added before gain, so it
    // comes first of the two in the front's list.
    explicit FakeWrapperRack (Tessavon::FxRack::Wrapper& front)
        : front (front)
    {
        front.addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID{"bypass", 1}, "Bypass", false));
        front.addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                                                  juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }

    // onDestroy lets a test observe exactly when the front destroys its rack.
    ~FakeWrapperRack() override
    {
        if (onDestroy)
            onDestroy();
    }

    juce::AudioProcessor& getRackProcessor() override { return processor; }
    juce::AudioProcessorParameter* getRackBypassParameter() const override { return bypass; }

    // Any layout whose main input equals its main output is accepted, e.g. mono/mono or
    // stereo/stereo. Stereo in with mono out is refused.
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
    }

    void storeAudioWorkgroup (const compat::AudioWorkgroup&) override { ++workgroupsStored; }
    const juce::AudioProcessorParameter* getAggregateGainReductionParameter() const override { return aggregate; }
    bool isLoadingState() const override { return loadingState; }
    void markCurrentPresetModified() override { ++presetMarks; }

    Tessavon::FxRack::Wrapper& front;
    Processor processor;
    juce::AudioParameterBool* bypass = nullptr;
    juce::AudioParameterFloat* gain = nullptr;
    // Null until a test assigns one, so by default the rack reports no aggregate gain-reduction
    // parameter.
    const juce::AudioProcessorParameter* aggregate = nullptr;
    bool loadingState = false;
    int presetMarks = 0;
    int workgroupsStored = 0;
    std::function<void()> onDestroy;
};

/** A front over the fake rack; it has no editor of its own. */
class FakeFront : public Tessavon::FxRack::Wrapper
{
public:
    explicit FakeFront (Settings settings)
        : Wrapper (withFakeRack (std::move (settings)))
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    // The static_cast holds only because withFakeRack installs a factory that always builds a
    // FakeWrapperRack.
    FakeWrapperRack& fakeRack() { return *static_cast<FakeWrapperRack*> (getRack()); }

    // Both buses are stereo and active by default. With withSidechain the sidechain becomes the
    // second input, after "Input".
    static Settings stereoSettings (bool withSidechain = false, bool withCreatorPresets = false)
    {
        auto buses = BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true);

        if (withSidechain)
            buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);

        Settings settings;
        settings.buses = buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        settings.name = "KESTRA LT";
        settings.manufacturer = "Brenmoor";
        settings.presetConfig.enabled = withCreatorPresets;
        settings.presetConfig.presetExtension = ".kestraltpreset";
        return settings;
    }

private:
    // Replaces any createRack already present in the given settings, so each FakeFront gets the
    // fake rack.
    static Settings withFakeRack (Settings settings)
    {
        settings.createRack = [] (Tessavon::FxRack::Wrapper& front)
        { return std::make_unique<FakeWrapperRack> (front); };
        return settings;
    }
};
} // namespace KestraTest
