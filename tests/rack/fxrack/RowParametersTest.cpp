/*
 * Tests the row-level mix and enabled parameters and the mark that flags the current preset as
 * modified. The first tests check text conversion, clamping and the switch threshold, and that a
 * mix set before preparing lands without a ramp. The fixture prepares a rack with one compressor
 * row, flushes messages and clears the mark. Later tests then make one kind of edit each and read
 * the mark. Plain row and module edits set it; edits made by macros, during loading, restoring or
 * preparing, or on meter parameters don't.
 */
#include "RowTestSupport.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "rack/fxrack/ModuleParameterListener.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tessavon::FxRack;
using KestraTest::TestFront;
using KestraTest::TestRack;

// The mix text is the value times 100 with at most one decimal (0.333 gives "33.3") and is cut to
// maximumLength, so "100" becomes "10" at length 2. The enabled switch reads "On" only above 0.5,
// so 0.5 itself reads "Off".
TEST (RowParameters, TextsAndValuesForTexts)
{
    RowMixParameter mix;
    RowEnabledParameter enabled;

    struct TextCase
    {
        juce::AudioProcessorParameter& parameter;
        float value;
        int maximumLength;
        const char* text;
    };

    const TextCase texts[] = {
        {mix, 0.5f, 1024, "50"}, {mix, 1.0f, 1024, "100"},     {mix, 0.333f, 1024, "33.3"},  {mix, 1.0f, 2, "10"},
        {mix, 0.0f, 1024, "0"},  {enabled, 0.5f, 1024, "Off"}, {enabled, 0.51f, 1024, "On"}, {enabled, 1.0f, 1, "On"},
    };

    for (const auto& c : texts)
        EXPECT_EQ (c.parameter.getText (c.value, c.maximumLength), c.text) << c.value << " " << c.maximumLength;

    struct ValueCase
    {
        juce::AudioProcessorParameter& parameter;
        const char* text;
        float value;
    };

    // The mix parses a number, divides it by 100 and clamps it into 0..1: "150" gives 1, "-5"
    // gives 0 and unparsable text gives 0, and a trailing " %" is accepted. The switch matches
    // "On" case-sensitively, so "on" gives 0.
    const ValueCase values[] = {
        {mix, "50", 0.5f},    {mix, "abc", 0.0f},    {mix, "150", 1.0f},    {mix, "-5", 0.0f},
        {mix, "25 %", 0.25f}, {enabled, "On", 1.0f}, {enabled, "on", 0.0f}, {enabled, "Off", 0.0f},
    };

    for (const auto& c : values)
        EXPECT_FLOAT_EQ (c.parameter.getValueForText (c.text), c.value) << c.text;

    // getName is cut to the requested length, so length 0 gives an empty name; 101 steps cover 0
    // to 100 percent.
    EXPECT_EQ (mix.getName (2), "Mi");
    EXPECT_EQ (mix.getName (0), "");
    EXPECT_EQ (enabled.getName (100), "Enabled");
    EXPECT_EQ (mix.getLabel(), "%");
    EXPECT_EQ (mix.getNumSteps(), 101);
    EXPECT_EQ (enabled.getNumSteps(), 2);
    EXPECT_TRUE (enabled.isDiscrete());
}

TEST (RowParameters, TheSwitchIsOnAboveOneHalfAndTheMixKeepsFiniteValuesWithinItsRange)
{
    RowEnabledParameter enabled;

    // setValue snaps the switch to 0 or 1, and only values strictly above 0.5 turn it on.
    for (const auto& [value, expected] :
         std::vector<std::pair<float, float>>{{0.5f, 0.0f}, {0.51f, 1.0f}, {0.0f, 0.0f}})
    {
        enabled.setValue (value);
        EXPECT_EQ (enabled.getValue(), expected) << value;
    }

    RowMixParameter mix;
    mix.setValue (0.25f);
    // NaN and infinity are both ignored, so the earlier 0.25 stays, while very large finite values
    // below are clamped to 1.
    mix.setValue (std::numeric_limits<float>::quiet_NaN());
    mix.setValue (std::numeric_limits<float>::infinity());
    EXPECT_EQ (mix.getValue(), 0.25f);

    for (const auto& [value, expected] :
         std::vector<std::pair<float, float>>{{-2147483648.0f, 0.0f}, {-0.5f, 0.0f}, {1.0e30f, 1.0f}, {1.5f, 1.0f}})
    {
        mix.setValue (value);
        EXPECT_EQ (mix.getValue(), expected) << value;
    }
    // A freshly built mix starts with processing at zero mix disabled.
    EXPECT_TRUE (mix.isProcessingAtZeroMixDisabled());
}

TEST (RowParameters, AMixSetBeforePreparingIsTakenWithoutARamp)
{
    TestFront front;
    TestRack rack (front);
    auto& row = rack.addRow();
    row.getMixParameter()->setValue (0.2f);
    row.getMixParameter()->setValue (0.7f);
    rack.prepareToPlay (48000.0, 64);

    // Both values were set before prepareToPlay, so the dry path takes the last one as current and
    // target with no ramp pending; 480 samples is the 10 ms ramp at 48 kHz.
    const auto& dry = row.getAudioPath().getDryPath();
    EXPECT_EQ (dry.getCurrentMix(), 0.7f);
    EXPECT_EQ (dry.getTargetMix(), 0.7f);
    EXPECT_FALSE (dry.isRamping());
    EXPECT_EQ (dry.getRampLength(), 480);
    EXPECT_EQ (dry.getRingLength(), 12000);
}

namespace
{
/** A prepared rack with one row holding a compressor, whose preset marks the tests read. */
class ModifiedMarkFixture : public ::testing::Test
{
protected:
    // Messages queued by the insert and the prepare are flushed before the mark is cleared, so any
    // mark they set is gone when a test starts.
    ModifiedMarkFixture()
    {
        row.insertFxNode (Tessavon::ModuleTypes::compressorTypeId, 0);
        rack.prepareToPlay (48000.0, 64);
        EXPECT_TRUE (KestraTest::flushMessages());
        clearMark();
    }

    void clearMark() { rack.presets->setCurrentPresetWasModified (false); }
    bool isMarked() const { return rack.presets->isCurrentPresetModified(); }

    CppFxModuleProcessor& module() const
    {
        // Chain index 0 is the compressor inserted by the constructor; the cast result is
        // dereferenced without a null check, so that node must be a CppFxModuleProcessor.
        return *dynamic_cast<CppFxModuleProcessor*> (row.getChain()[0]->getProcessor());
    }

    juce::RangedAudioParameter& moduleParameter (const juce::String& id) const
    {
        // Matching by suffix, ignoring case, lets a short name like "threshold" find the
        // compressor's full parameter ID; the first match wins, and no match throws.
        for (auto* parameter : module().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID().endsWithIgnoreCase (id))
                return *ranged;

        throw std::runtime_error ("no parameter " + id.toStdString());
    }

    // The declaration order matters: rack is built from front, and row is added to rack, so each
    // must be constructed after the one it uses.
    TestFront front;
    TestRack rack{front};
    KestraTest::TestRow& row = rack.addRow();
};
} // namespace

TEST_F (ModifiedMarkFixture, RowEditsMarkThePresetUnlessAMacroTheRestoreOrThePrepareMadeThem)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange, undo;
        bool marked;
    };

    auto* mix = row.getMixParameter();
    // Each case arranges a context, edits both row parameters, compares the mark with its
    // expectation and then undoes the context; a mark index of -1 clears a macro assignment.
    const Case cases[] = {
        {"plain edit", [] {}, [] {}, true},
        {"macro",
         [&]
         {
             mix->setMacroIndex (3);
             row.getEnabledParameter()->setMacroIndex (4);
         },
         [&]
         {
             mix->setMacroIndex (-1);
             row.getEnabledParameter()->setMacroIndex (-1);
         },
         false},
        {"row restores", [&] { row.setLoading (true); }, [&] { row.setLoading (false); }, false},
        {"rack restores", [&] { rack.setLoading (true); }, [&] { rack.setLoading (false); }, false},
        {"front prepares", [&] { front.preparing = true; }, [&] { front.preparing = false; }, false},
    };

    // Each mix edit adds 0.1 (0.2, 0.3, ...), and each switch edit flips the switch's current
    // state, so every edit really changes a value.
    auto value = 0.1f;

    for (const auto& c : cases)
    {
        for (auto* parameter :
             {(juce::AudioProcessorParameter*) mix, (juce::AudioProcessorParameter*) row.getEnabledParameter()})
        {
            clearMark();
            c.arrange();
            parameter->setValueNotifyingHost (parameter == mix ? (value += 0.1f)
                                                               : (parameter->getValue() > 0.5f ? 0.0f : 1.0f));
            EXPECT_EQ (isMarked(), c.marked) << c.name << " " << parameter->getName (100);
            c.undo();
        }
    }
}

TEST_F (ModifiedMarkFixture, ModuleEditsMarkThePresetUnlessAMacroDrivesThemOrTheyAreMeters)
{
    auto& threshold = moduleParameter ("threshold");
    auto* macro = rack.manager->getMacros()[5];

    threshold.setValueNotifyingHost (0.3f);
    EXPECT_TRUE (isMarked()) << "a user edit";

    clearMark();
    rack.manager->setRestoringState (true);
    threshold.setValueNotifyingHost (0.4f);
    EXPECT_FALSE (isMarked()) << "the manager restores";
    rack.manager->setRestoringState (false);

    // The threshold is assigned to macro 5, so the macro's own change and a direct edit while
    // assigned must both leave the mark clear.
    ASSERT_NE (macro->addAssignedParameter (&threshold, &module()), nullptr);
    clearMark();
    macro->setValueNotifyingHost (0.8f);
    threshold.setValueNotifyingHost (0.6f);
    EXPECT_FALSE (isMarked()) << "a macro drives it";

    // Once the assignment is removed, the same direct edit sets the mark again.
    macro->removeAssignedParameter (&threshold, &module(), true);
    clearMark();
    threshold.setValueNotifyingHost (0.7f);
    EXPECT_TRUE (isMarked()) << "no longer driven";
}

TEST_F (ModifiedMarkFixture, AddingAModuleMarksLikeRemovingOne)
{
    // Inserting a module sets the mark, but the same insert while the row is loading leaves it
    // clear.
    row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, 1);
    EXPECT_TRUE (isMarked());

    clearMark();
    row.setLoading (true);
    row.insertFxNode (Tessavon::ModuleTypes::gainTypeId, 1);
    EXPECT_FALSE (isMarked());
    row.setLoading (false);
}

TEST_F (ModifiedMarkFixture, MeterParametersNeverMarkThePreset)
{
    using Parameter = juce::AudioProcessorParameter;

    for (const auto category :
         {Parameter::genericParameter, Parameter::inputMeter, Parameter::outputMeter,
          Parameter::compressorLimiterGainReductionMeter, Parameter::expanderGateGainReductionMeter,
          Parameter::analysisMeter, Parameter::otherMeter, Parameter::inputGain, Parameter::outputGain})
    {
        // Each probe's ID takes the category's integer value, so the probes added on each pass
        // don't share an ID.
        auto* parameter = new juce::AudioParameterFloat (juce::ParameterID{"probe" + juce::String ((int) category), 1},
                                                         "Probe", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                         juce::AudioParameterFloatAttributes().withCategory (category));
        module().addParameter (parameter);
        // A new listener is built after each probe is added, so it covers that probe.
        ModuleParameterListener listener (module(), rack.presets.get(), rack.manager.get());

        clearMark();
        parameter->setValueNotifyingHost (0.5f);
        EXPECT_EQ (isMarked(), !ModuleParameterListener::isMeterCategory (category)) << (int) category;
        // Only generic, input gain and output gain count as non-meters; every other listed
        // category is a meter and must leave the mark clear.
        EXPECT_EQ (ModuleParameterListener::isMeterCategory (category), category != Parameter::genericParameter
                                                                            && category != Parameter::inputGain
                                                                            && category != Parameter::outputGain);
    }
}
