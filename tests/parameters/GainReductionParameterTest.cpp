/*
 * Tests the gain reduction meter parameter's decibel text, parsing, identity and category, and the
 * mirror parameter that shows a source parameter's value. The mirror listens to its source and
 * forwards the source's changes to its own listeners. It reads 0 once the source is deleted, and
 * unregisters itself when it is deleted first.
 */
#include "parameters/GainReductionParameter.h"
#include "parameters/GainReductionMirrorParameter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TextCase
{
    float value;
    const char* text;
};

class GainReductionTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (GainReductionTextTest, ShowsTheReductionInDecibels)
{
    QZ::GainReductionParameter parameter;
    EXPECT_EQ (parameter.getText (GetParam().value, 1024), juce::String (GetParam().text));
}

// The expected texts agree with 20·log10(1 − value) bounded to −100…0 dB. For example, 0.5 gives
// −6.02 and 0.9 gives −20.00, while 1.0 and above hit −100 and negative values hit 0.
INSTANTIATE_TEST_SUITE_P (Values, GainReductionTextTest,
                          ::testing::Values (TextCase{0.0f, "0.00"}, TextCase{1.0e-7f, "0.00"}, TextCase{0.5f, "-6.02"},
                                             TextCase{0.499f, "-6.00"}, TextCase{0.9f, "-20.00"},
                                             TextCase{0.999999f, "-100.00"}, TextCase{1.0f, "-100.00"},
                                             TextCase{1.5f, "-100.00"}, TextCase{-0.5f, "0.00"}));

TEST (GainReductionParameter, TextRoundTripsAndIsClampedWhenRead)
{
    QZ::GainReductionParameter parameter;

    // Parsing inverts formatting to within 1e-3 across the range short of 1.
    for (const auto value : {0.0f, 0.1f, 0.5f, 0.75f, 0.999f})
        EXPECT_NEAR (parameter.getValueForText (parameter.getText (value, 64)), value, 1.0e-3f) << value;

    // Positive dB clamps to 0, −400 dB to 1, and unparsable text reads as 0.
    EXPECT_EQ (parameter.getValueForText ("3 dB"), 0.0f);
    EXPECT_NEAR (parameter.getValueForText ("-6.02 dB"), 0.5f, 1.0e-3f);
    EXPECT_NEAR (parameter.getValueForText ("-400"), 1.0f, 1.0e-4f);
    EXPECT_EQ (parameter.getValueForText ("nonsense"), 0.0f);
}

TEST (GainReductionParameter, IdentifiesItselfAsAGainReductionMeter)
{
    QZ::GainReductionParameter parameter;
    parameter.setValue (0.25f);

    EXPECT_EQ (parameter.getValue(), 0.25f);
    EXPECT_EQ (parameter.getDefaultValue(), 0.0f);
    EXPECT_EQ (parameter.getName (4), "Gain Reduction");
    EXPECT_EQ (parameter.getLabel(), "dB");
    EXPECT_EQ (parameter.getParameterID(), "gainReduction");
    // The category is compared as its raw integer value.
    EXPECT_EQ ((int) parameter.getCategory(), 131074);
    EXPECT_TRUE (parameter.isAutomatable());
    EXPECT_FALSE (parameter.isBoolean());
}

class RecordingParameterListener : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}

    std::vector<float> values;
};

TEST (GainReductionMirrorParameter, FollowsItsSourceAndForwardsChanges)
{
    QZ::GainReductionParameter source;
    // Constructing the mirror registers it with source, so writes to source reach the mirror's
    // listeners.
    QZ::GainReductionMirrorParameter mirror (source);
    RecordingParameterListener listener;
    mirror.addListener (&listener);

    source.setValueNotifyingHost (0.4f);

    EXPECT_EQ (mirror.getValue(), 0.4f);
    EXPECT_EQ (listener.values, std::vector<float> ({0.4f}));
    // Text goes through the same conversion as the source, and the mirror shares the source's
    // parameter id.
    EXPECT_EQ (mirror.getText (mirror.getValue(), 16), source.getText (0.4f, 16));
    EXPECT_EQ (mirror.getParameterID(), "gainReduction");

    mirror.removeListener (&listener);
}

TEST (GainReductionMirrorParameter, ReadsZeroOnceTheSourceIsGone)
{
    auto source = std::make_unique<QZ::GainReductionParameter>();
    auto mirror = std::make_unique<QZ::GainReductionMirrorParameter> (*source);
    source->setValue (0.7f);
    EXPECT_EQ (mirror->getValue(), 0.7f);

    // After the source is gone, getValue falls back to 0 instead of reading it.
    source.reset();
    EXPECT_EQ (mirror->getValue(), 0.0f);
    mirror.reset(); // must not touch the deleted source
}

TEST (GainReductionMirrorParameter, StopsListeningWhenDestroyedFirst)
{
    QZ::GainReductionParameter source;
    {
        // The mirror's destructor must remove it from the source's listeners.
        QZ::GainReductionMirrorParameter mirror (source);
    }
    source.setValueNotifyingHost (0.3f); // would reach a deleted listener otherwise
    EXPECT_EQ (source.getValue(), 0.3f);
}
} // namespace
