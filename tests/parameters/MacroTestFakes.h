/*
 * Test doubles shared by the macro tests: a processor front that counts parameter-info change
 * notices, a rack context backed by plain fields and value trees, a listener that counts each
 * type-listener callback, a fixture that makes macros, and a helper that makes float target
 * parameters. The fixture hands the same front and rack to every macro it makes, so tests set
 * rack.macros, rack.presets and the flags to shape what those macros see.
 */
#pragma once

#include "parameters/MacroParameter.h"
#include "support/StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace KestraTest
{
/** A processor front that counts the host-display updates that report changed parameter info. */
class FakeProcessorFront : public StubProcessor, private juce::AudioProcessorListener
{
public:
    // Listens to itself from construction to destruction, so each audioProcessorChanged with
    // parameterInfoChanged set bumps parameterInfoUpdates.
    FakeProcessorFront() { addListener (this); }
    ~FakeProcessorFront() override { removeListener (this); }

    int parameterInfoUpdates = 0;

    const juce::String getName() const override { return "front"; }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessor::ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++parameterInfoUpdates;
    }
};

/** A rack whose design is a value tree searched for the first node with a property; its flags,
    macro list and preset manager are set by the tests. */
class FakeRack : public Tessavon::MacroRackContext
{
public:
    // design is what findNodeWithProperty searches; designProperties holds the properties handed
    // out as juce::Value.
    juce::ValueTree design{"View"};
    juce::ValueTree designProperties{"Properties"};
    juce::Array<Tessavon::MacroParameter*> macros;
    ZibPresetMenu::Presets* presets = nullptr;
    StubProcessor rackProcessor;
    // Flags the rack reports through its getters; each is atomic, so a test can change one while
    // another thread reads it without a data race.
    std::atomic<bool> loading{false}, frontRestoring{false}, frontPreparing{false}, monoInAndOut{false},
        monoInStereoOut{false};
    std::atomic<juce::uint64> processedBlocks{0};
    int designParameterRefreshes = 0;

    juce::ValueTree findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const override
    {
        return find (design, property, value);
    }

    juce::Value getDesignPropertyAsValue (const juce::String& path) override
    {
        const juce::Identifier id{path};

        // Creates the property with a void value when missing, so the returned Value refers to a
        // property that exists in designProperties.
        if (!designProperties.hasProperty (id))
            designProperties.setProperty (id, {}, nullptr);

        return designProperties.getPropertyAsValue (id, nullptr);
    }

    void refreshDesignParameterList() override { ++designParameterRefreshes; }
    const juce::Array<Tessavon::MacroParameter*>& getMacros() const override { return macros; }
    ZibPresetMenu::Presets* getRackPresets() const override { return presets; }
    juce::AudioProcessor& getRackProcessor() override { return rackProcessor; }
    bool isLoadingState() const override { return loading; }
    bool isFrontRestoringState() const override { return frontRestoring; }
    bool isFrontPreparing() const override { return frontPreparing; }
    bool isMonoInAndOut() const override { return monoInAndOut; }
    bool isMonoInStereoOut() const override { return monoInStereoOut; }
    juce::uint64 getProcessedBlockCount() const override { return processedBlocks; }

private:
    // Depth-first with a node checked before its children: returns the first node whose property
    // matches by string form, so var(1) matches "1", and an invalid tree when nothing matches.
    static juce::ValueTree find (const juce::ValueTree& node, const juce::Identifier& property, const juce::var& value)
    {
        if (node.hasProperty (property) && node.getProperty (property).toString() == value.toString())
            return node;

        for (const auto& child : node)
            if (auto found = find (child, property, value); found.isValid())
                return found;

        return {};
    }
};

/** Counts the type-listener callbacks of the macros it listens to. */
struct RecordingTypeListener : public Tessavon::MacroParameter::TypeListener
{
    int typeChanges = 0, settingsChanges = 0, assignmentChanges = 0, namesChanges = 0, displayNameChanges = 0,
        mappedNameChanges = 0;
    // The flag of each nameMappingChanged call, in call order.
    std::vector<bool> nameMappings;

    void macroTypeChanged (Tessavon::MacroParameter*, int) override { ++typeChanges; }
    void macroSettingsChanged (Tessavon::MacroParameter*) override { ++settingsChanges; }
    void macroAssignmentsChanged (Tessavon::MacroParameter*) override { ++assignmentChanges; }
    void macroNamesChanged (Tessavon::MacroParameter*) override { ++namesChanges; }
    void macroDisplayNameChanged (Tessavon::MacroParameter*) override { ++displayNameChanges; }
    void nameMappingChanged (bool isMapped) override { nameMappings.push_back (isMapped); }
    void mappedNameParameterChanged (Tessavon::MacroParameter*) override { ++mappedNameChanges; }
};

/** Macros of one rack, made as the parameter manager makes them. */
struct MacroFixture
{
    FakeProcessorFront front;
    FakeRack rack;

    std::unique_ptr<Tessavon::MacroParameter> makeMacro (int index)
    {
        // Index 3 gives MacroParameter_03; two digits so ids match the node types the tests build.
        const auto id = "MacroParameter_" + juce::String (index).paddedLeft ('0', 2);
        return std::make_unique<Tessavon::MacroParameter> (front, rack, index, juce::ParameterID{id, 1});
    }
};

/** A float target parameter with its own range. */
inline std::unique_ptr<juce::AudioParameterFloat> makeTarget (const juce::String& id, float start, float end,
                                                              float interval = 0.0f)
{
    // The default value is start, the bottom of the range; an interval of 0 means a continuous
    // range.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 1}, id,
                                                        juce::NormalisableRange<float> (start, end, interval), start);
}
} // namespace KestraTest
