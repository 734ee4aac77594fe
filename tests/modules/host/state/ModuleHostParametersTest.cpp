/*
 * Checks how ModuleHostParameters turns descriptors, built from ParameterSpec values by
 * fillParameterInfo, into JUCE parameters and a processor's parameter list. Parameterised cases
 * cover the choice of an int, bool or float parameter, along with range, default and skew
 * handling. Other tests cover name and label, the latency role and its conversion to whole
 * samples, and building the list with empty or repeated ids dropped and the on/off switch last.
 * They also cover adopting a switch the processor already has and looking up descriptors by module
 * id.
 */
#include "modules/host/state/ModuleHostParameters.h"
#include "modules/dsp/ParameterSpec.h"
#include "support/StubProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using Tessavon::FxRack::ModuleHostParameters;

// The descriptor comes back in a unique_ptr, so a dereferenced temporary lives only until the end
// of the full expression, which covers the call it is passed to.
std::unique_ptr<Tessavon::CppFx::ParameterInfo> makeDescriptor (const Tessavon::CppFx::ParameterSpec& spec)
{
    auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();
    Tessavon::CppFx::fillParameterInfo (spec, *info);
    return info;
}

/** The smallest processor that parameters can be added to. */
class BareProcessor : public KestraTest::StubProcessor
{
public:
    const juce::String getName() const override { return "bare"; }
};

// Counts value changes and ignores gestures, so the list test can see that the listener was
// attached to the created parameters.
class CountingListener : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    int changes = 0;
};

enum class Kind
{
    integer,
    boolean,
    floating
};

struct ClassCase
{
    const char* label;
    Tessavon::CppFx::ParameterSpec spec;
    Kind kind;
    // start and end are the expected range, and defaultPlain is the expected default in plain
    // units; interval and skew are checked only for float parameters.
    float start, end, defaultPlain, interval, skew;
};

class ParameterClassTest : public ::testing::TestWithParam<ClassCase>
{
};

TEST_P (ParameterClassTest, FollowsTheDescriptor)
{
    const auto& c = GetParam();
    const auto descriptor = makeDescriptor (c.spec);
    const auto parameter = ModuleHostParameters::createParameter (*descriptor);
    ASSERT_NE (parameter, nullptr);

    const auto& range = parameter->getNormalisableRange();
    // getDefaultValue is normalised to 0..1, so it is mapped back through the range before it is
    // compared with the plain default.
    const auto plainDefault = range.convertFrom0to1 (parameter->getDefaultValue());

    switch (c.kind)
    {
        // The list rows round the range: 0..3.5 with default 3.5 becomes 0..4 with default 4, and
        // a minimum of 2 above a maximum of 0 becomes 0..2.
        case Kind::integer:
            EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter.get()), nullptr);
            break;
        // A toggle, a button or an empty widget type over 0..1 with step 1 gives a bool. A toggle
        // default of 0.7 reads back as 1, and a button default of 0.2 reads back as 0.
        case Kind::boolean:
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter.get()), nullptr);
            break;
        // A slider, or an unknown widget type such as knob, with the same 0..1 step-1 spec stays a
        // float with interval 1.
        case Kind::floating:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter.get()), nullptr);
            EXPECT_FLOAT_EQ (range.interval, c.interval);
            // The expected skews match log(0.5) / log((centre - start) / (end - start)). A zero
            // default in -70..24 gives log 0.5 / log(70/94) ≈ 2.3514, and a centre of 1000 in
            // 20..20000 gives ≈ 0.2300. A non-zero default, or a centre outside the range, leaves
            // the skew at 1.
            EXPECT_NEAR (range.skew, c.skew, 1.0e-3f);
            break;
    }

    EXPECT_FLOAT_EQ (range.start, c.start);
    EXPECT_FLOAT_EQ (range.end, c.end);
    // Defaults outside the range are clamped: -3 in 1..5 gives 1, and 9 gives 5.
    EXPECT_NEAR (plainDefault, c.defaultPlain, 1.0e-4f);
    EXPECT_EQ (parameter->getParameterID(), juce::String (c.spec.id));
    EXPECT_EQ (parameter->getVersionHint(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Descriptors, ParameterClassTest, ::testing::Values (
    ClassCase{"list rounds its range", {.id = "m/mode", .name = "Mode", .minimum = 0.0f, .maximum = 3.5f, .defaultValue = 3.5f, .widgetType = "list"}, Kind::integer, 0, 4, 4, 0, 0},
    ClassCase{"list with min above max", {.id = "m/l", .name = "L", .minimum = 2.0f, .maximum = 0.0f, .defaultValue = 1.0f, .widgetType = "list"}, Kind::integer, 0, 2, 2, 0, 0},
    ClassCase{"toggle", {.id = "m/t", .name = "T", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.7f, .step = 1.0f, .widgetType = "toggle"}, Kind::boolean, 0, 1, 1, 0, 0},
    ClassCase{"button", {.id = "m/b", .name = "B", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.2f, .step = 1.0f, .widgetType = "button"}, Kind::boolean, 0, 1, 0, 0, 0},
    ClassCase{"no widget type", {.id = "m/e", .name = "E", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f, .step = 1.0f, .widgetType = ""}, Kind::boolean, 0, 1, 1, 0, 0},
    ClassCase{"slider 0..1 step 1", {.id = "m/s", .name = "S", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.7f, .step = 1.0f, .widgetType = "slider"}, Kind::floating, 0, 1, 1, 1, 1},
    ClassCase{"unknown widget is a slider", {.id = "m/k", .name = "K", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 0.0f, .step = 1.0f, .widgetType = "knob"}, Kind::floating, 0, 1, 0, 1, 1},
    ClassCase{"zero default centres the skew", {.id = "m/g", .name = "G", .minimum = -70.0f, .maximum = 24.0f, .defaultValue = 0.0f}, Kind::floating, -70, 24, 0, 0, 2.3514f},
    ClassCase{"other default stays linear", {.id = "m/g", .name = "G", .minimum = -70.0f, .maximum = 24.0f, .defaultValue = -6.0f}, Kind::floating, -70, 24, -6, 0, 1},
    ClassCase{"given skew centre", {.id = "m/f", .name = "F", .minimum = 20.0f, .maximum = 20000.0f, .defaultValue = 1000.0f, .skewCentre = 1000.0f, .hasSkewCentre = true}, Kind::floating, 20, 20000, 1000, 0, 0.2300f},
    ClassCase{"skew centre outside the range", {.id = "m/f", .name = "F", .minimum = 20.0f, .maximum = 200.0f, .defaultValue = 50.0f, .skewCentre = 1000.0f, .hasSkewCentre = true}, Kind::floating, 20, 200, 50, 0, 1},
    ClassCase{"default below the minimum", {.id = "m/d", .name = "D", .minimum = 1.0f, .maximum = 5.0f, .defaultValue = -3.0f}, Kind::floating, 1, 5, 1, 0, 1},
    ClassCase{"default above the maximum", {.id = "m/d", .name = "D", .minimum = 1.0f, .maximum = 5.0f, .defaultValue = 9.0f}, Kind::floating, 1, 5, 5, 0, 1},
    ClassCase{"reversed float range", {.id = "m/r", .name = "R", .minimum = 5.0f, .maximum = 1.0f, .defaultValue = 3.0f}, Kind::floating, 1, 5, 5, 0, 1}));
// clang-format on

TEST (ModuleHostParameters, NameFallsBackToTheIdAndTheUnitIsTheLabel)
{
    const auto named =
        ModuleHostParameters::createParameter (*makeDescriptor ({.id = "m/x", .name = "Drive", .unit = "dB"}));
    const auto unnamed = ModuleHostParameters::createParameter (*makeDescriptor ({.id = "m/y", .name = ""}));

    EXPECT_EQ (named->getName (100), "Drive");
    EXPECT_EQ (named->getLabel(), "dB");
    EXPECT_EQ (unnamed->getName (100), "m/y");
}

struct LatencyCase
{
    const char* id;
    const char* name;
    // givenUnit is the descriptor's latencyUnit, and expectedUnit is what latencyUnitOf should
    // return.
    int givenUnit;
    int expectedUnit;
};

class LatencyRoleTest : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (LatencyRoleTest, ComesFromNameIdOrUnit)
{
    const auto& c = GetParam();
    EXPECT_EQ (ModuleHostParameters::latencyUnitOf (
                   *makeDescriptor ({.id = c.id, .name = c.name, .latencyUnit = c.givenUnit})),
               c.expectedUnit);
}

// A given unit of 1 or 2 is kept even when the name matches something else, while 3 gives 0.
// Otherwise an id of lookahead in any case, or the exact name Lookahead, gives 1. An id of
// delaySamples in any case, or the exact name Delay Samples, gives 2. Name matches are
// case-sensitive, and c/lookaheadMode gives 0, so extra characters in the id stop a match.
INSTANTIATE_TEST_SUITE_P (
    Roles, LatencyRoleTest,
    ::testing::Values (LatencyCase{"d/amount", "Delay Samples", 0, 2}, LatencyCase{"d/delaySamples", "Amount", 0, 2},
                       LatencyCase{"d/DELAYSAMPLES", "Amount", 0, 2}, LatencyCase{"c/lookahead", "Time", 0, 1},
                       LatencyCase{"c/LookAhead", "Time", 0, 1}, LatencyCase{"c/time", "Lookahead", 0, 1},
                       LatencyCase{"c/time", "lookahead", 0, 0}, LatencyCase{"c/time", "Delay samples", 0, 0},
                       LatencyCase{"c/time", "Lookahead", 2, 2}, LatencyCase{"c/other", "Other", 1, 1},
                       LatencyCase{"c/other", "Other", 3, 0}, LatencyCase{"c/lookaheadMode", "Other", 0, 0}));

TEST (ModuleHostParameters, LatencyValuesBecomeWholeSamples)
{
    using P = ModuleHostParameters;
    // 5 ms at 48 kHz is 240 samples, and 2.5 ms at 44.1 kHz is 110.25, which gives 110. A sample
    // value of 64.4 gives 64, and noLatency gives 0 whatever the value.
    EXPECT_EQ (P::toLatencySamples (5.0, P::milliseconds, 48000.0), 240);
    EXPECT_EQ (P::toLatencySamples (2.5, P::milliseconds, 44100.0), 110);
    EXPECT_EQ (P::toLatencySamples (64.4, P::samples, 48000.0), 64);
    EXPECT_EQ (P::toLatencySamples (10.0, P::noLatency, 48000.0), 0);
}

TEST (ModuleHostParameters, BuildsTheParameterListWithTheOnOffSwitchLast)
{
    BareProcessor processor;
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    CountingListener listener;

    // The instance writes into the processor, the id map and the listener it is given. Descriptors
    // go in through addDescriptor, and finish is called before the list is read.
    ModuleHostParameters parameters (processor, byId, listener);
    parameters.addDescriptor (
        *makeDescriptor ({.id = "c/threshold", .name = "Threshold", .minimum = -60.0f, .maximum = 0.0f}));
    parameters.addDescriptor (*makeDescriptor ({.id = "device/enabled",
                                                .name = "On",
                                                .minimum = 0.0f,
                                                .maximum = 1.0f,
                                                .defaultValue = 0.0f,
                                                .step = 1.0f,
                                                .widgetType = "toggle"}));
    // Of the six descriptors only four survive. This one with an empty id and the second
    // c/threshold are dropped, leaving threshold, lookahead, delay and the switch.
    parameters.addDescriptor (*makeDescriptor ({.id = "", .name = "Nameless"}));
    parameters.addDescriptor (*makeDescriptor ({.id = "c/lookahead", .name = "Lookahead", .maximum = 10.0f}));
    parameters.addDescriptor (*makeDescriptor ({.id = "c/delay", .name = "Delay Samples", .maximum = 100.0f}));
    // This repeated id adds no parameter and keeps the name Threshold, yet its latency unit of 1
    // still marks the existing threshold as the latency parameter.
    parameters.addDescriptor (*makeDescriptor ({.id = "c/threshold", .name = "Again", .latencyUnit = 1}));
    // finish moves the on/off switch to the end: it was added second but ends at index 3.
    parameters.finish();

    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), 4);
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list[0])->getParameterID(), "c/threshold");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list[3])->getParameterID(), "device/enabled");

    auto* enabled = dynamic_cast<juce::AudioParameterBool*> (list[3]);
    ASSERT_NE (enabled, nullptr);
    // The switch is renamed Enabled and starts on, although its descriptor's default was 0.
    EXPECT_EQ (enabled->getName (100), "Enabled");
    EXPECT_TRUE (enabled->get());
    EXPECT_EQ (parameters.getEnabledParameter(), enabled);
    EXPECT_EQ (parameters.getEnabledParameterIndex(), 3);

    // The later latency descriptor wins, also when it names an existing parameter.
    EXPECT_EQ (parameters.getLatencyParameter(), list[0]);
    EXPECT_EQ (parameters.getLatencyParameterUnit(), 1);
    EXPECT_EQ (list[0]->getName (100), "Threshold");

    EXPECT_EQ (byId.size(), 4u);
    EXPECT_EQ (byId["c/delay"], list[2]);

    // list[1] is c/lookahead, so one change on it and one on the switch give two listener calls.
    list[1]->setValueNotifyingHost (0.5f);
    enabled->setValueNotifyingHost (0.0f);
    EXPECT_EQ (listener.changes, 2);
}

TEST (ModuleHostParameters, AdoptsAnOnOffSwitchTheProcessorAlreadyHas)
{
    BareProcessor processor;
    // addParameter hands ownership of the parameter to the processor.
    auto* existing = new juce::AudioParameterBool ({"device/enabled", 1}, "Existing", false);
    processor.addParameter (existing);
    std::map<juce::String, juce::AudioProcessorParameter*> byId;
    CountingListener listener;

    ModuleHostParameters parameters (processor, byId, listener);
    // With no descriptors, finish adopts the existing switch instead of adding one. With no
    // latency descriptor, the latency parameter stays null and its unit stays 0.
    parameters.finish();

    EXPECT_EQ (processor.getParameters().size(), 1);
    EXPECT_EQ (parameters.getEnabledParameter(), existing);
    EXPECT_EQ (parameters.getEnabledParameterIndex(), 0);
    EXPECT_EQ (parameters.getLatencyParameter(), nullptr);
    EXPECT_EQ (parameters.getLatencyParameterUnit(), 0);
}

TEST (ModuleHostParameters, ReadsEveryDescriptorOfARegisteredModuleAndNoneOfAnUnknownOne)
{
    int gainDescriptors = 0, unknownDescriptors = 0;
    // An unknown module id calls the callback zero times rather than failing.
    ModuleHostParameters::forEachDescriptor ("vx_cppfx_gain", [&] (int, const auto&) { ++gainDescriptors; });
    ModuleHostParameters::forEachDescriptor ("vx_cppfx_nothing", [&] (int, const auto&) { ++unknownDescriptors; });

    EXPECT_GT (gainDescriptors, 0);
    EXPECT_EQ (unknownDescriptors, 0);
}
} // namespace
