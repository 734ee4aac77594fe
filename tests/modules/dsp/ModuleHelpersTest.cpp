/*
 * Checks the shared helpers that modules rely on, each against fixed cases with exact expected
 * values. These cover the two rounding modes and snapping to a stepped range, sample-rate
 * sanitising and ramp lengths, and parameter-value checks. They also cover the LinearSmoothedValue
 * ramp, with its tolerance for target changes and its instant mode, and the filling of a
 * ParameterInfo record from a ParameterSpec table row, including defaults for omitted fields and
 * out-of-range rows.
 */
#include "compat/LinearSmoothedValue.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ParameterSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace ModuleHelpersTests
{
using namespace Tessavon::CppFx;

TEST (ModuleMath, RoundingModes)
{
    struct Case
    {
        double value, awayFromZero, toEven;
    };

    // Ties separate the two modes: 0.5 goes to 1 away from zero but to 0 toward even, and 2.5 goes
    // to 3 or 2. Non-ties such as 2.4999 and -1.2 agree in both modes. EXPECT_EQ treats -0.0 and
    // 0.0 as equal, so the sign of a zero result is not checked.
    for (const auto c :
         {Case{0.5, 1.0, 0.0}, Case{1.5, 2.0, 2.0}, Case{2.5, 3.0, 2.0}, Case{-0.5, -1.0, -0.0}, Case{-2.5, -3.0, -2.0},
          Case{-3.5, -4.0, -4.0}, Case{2.4999, 2.0, 2.0}, Case{-1.2, -1.0, -1.0}, Case{7.0, 7.0, 7.0}})
    {
        EXPECT_EQ (roundHalfAwayFromZero (c.value), c.awayFromZero) << c.value;
        EXPECT_EQ (roundHalfToEven (c.value), c.toEven) << c.value;
    }
}

TEST (ModuleMath, SnapToStep)
{
    struct Case
    {
        double value, minimum, maximum, step, expected;
    };

    // A value exactly halfway between steps snaps up (0.5 goes to 1). -5 and 3 are clamped into
    // [0, 1]. 3.006 on a 0.01 grid starting at -70 lands on step 7301, while 23.996 comes out as
    // exactly the maximum 24.0. A step of 0 or less leaves the value unchanged.
    for (const auto c : {Case{0.4, 0.0, 1.0, 1.0, 0.0}, Case{0.5, 0.0, 1.0, 1.0, 1.0}, Case{-5.0, 0.0, 1.0, 1.0, 0.0},
                         Case{3.0, 0.0, 1.0, 1.0, 1.0}, Case{3.006, -70.0, 24.0, 0.01, 7301 * 0.01 - 70.0},
                         Case{23.996, -70.0, 24.0, 0.01, 24.0}, Case{0.3, 0.0, 1.0, 0.0, 0.3},
                         Case{1.7, 0.0, 10.0, -1.0, 1.7}, Case{7.0, 1.0, 8.0, 3.0, 8.0}, Case{5.0, 1.0, 8.0, 3.0, 4.0}})
        EXPECT_EQ (snapToStep (c.value, c.minimum, c.maximum, c.step), c.expected) << c.value;
}

TEST (ModuleMath, RatesAndRamps)
{
    // Zero, negative and NaN rates all fall back to 44100.
    EXPECT_EQ (sanitiseSampleRate (0.0), 44100.0);
    EXPECT_EQ (sanitiseSampleRate (-1.0), 44100.0);
    EXPECT_EQ (sanitiseSampleRate (std::nan ("")), 44100.0);
    EXPECT_EQ (sanitiseSampleRate (96000.0), 96000.0);
    // The ramp length is 10 ms of samples: 441 at 44.1 kHz and 480 at 48 kHz. At 50 Hz that is 0.5
    // samples, which gives 0.
    EXPECT_EQ (parameterRampLength (44100.0), 441);
    EXPECT_EQ (parameterRampLength (48000.0), 480);
    EXPECT_EQ (parameterRampLength (50.0), 0);
    // NaN and infinities are rejected. A huge but finite value is still usable.
    EXPECT_FALSE (isUsableParameterValue (NAN));
    EXPECT_FALSE (isUsableParameterValue (-INFINITY));
    EXPECT_TRUE (isUsableParameterValue (-1.0e30f));
}

TEST (LinearSmoothedValue, RampsAndComparesTargetsApproximately)
{
    compat::LinearSmoothedValue<double> value;
    // Four steps from 1.0 to 0.0, so each call moves by 0.25.
    value.reset (4);
    value.setCurrentAndTargetValue (1.0);
    value.setTargetValue (0.0);

    EXPECT_EQ (value.getNextValue(), 0.75);
    EXPECT_EQ (value.getNextValue(), 0.5);

    // A target within the relative tolerance leaves the running ramp alone.
    value.setTargetValue (1.0e-320);
    EXPECT_EQ (value.getRemainingSteps(), 2);
    // 2e-308 is also within the tolerance of the target 0, so the two remaining steps are kept.
    value.setTargetValue (0.0 + 2.0e-308);
    EXPECT_EQ (value.getRemainingSteps(), 2);

    EXPECT_EQ (value.getNextValue(), 0.25);
    EXPECT_EQ (value.getNextValue(), 0.0);
    EXPECT_FALSE (value.isSmoothing());
    // Once the ramp has ended, further calls keep returning the target.
    EXPECT_EQ (value.getNextValue(), 0.0);

    // A real change restarts; a ramp length below 1 jumps.
    value.setTargetValue (1.0 + 1.0e-15);
    // The four steps restart in full, from 0.0 toward just above 1.
    EXPECT_EQ (value.getRemainingSteps(), 4);

    compat::LinearSmoothedValue<double> instant;
    instant.reset (0);
    instant.setTargetValue (0.5);
    EXPECT_FALSE (instant.isSmoothing());
    EXPECT_EQ (instant.getCurrentValue(), 0.5);
}

TEST (ParameterSpec, FillsRecordFromTableRow)
{
    // Fields left out of a row keep their ParameterSpec defaults. Row 1 shows what those defaults
    // become in the record: no choices, uiPosition -1, widget slider.
    static constexpr ParameterSpec table[] = {
        {.id = "m/mode",
         .name = "Mode",
         .minimum = 0.0f,
         .maximum = 1.0f,
         .step = 1.0f,
         .uiPosition = 2,
         .widgetType = "list",
         .choices = {"A", "B"},
         .choiceGroups = {{"m/x", "m/y"}, {"NONE"}},
         .latencyUnit = 2,
         .hiddenInPanel = true},
        {.id = "m/level", .name = "Level", .unit = "dB", .skewCentre = 0.5f, .hasSkewCentre = true},
    };

    auto info = std::make_unique<ParameterInfo>();
    ASSERT_TRUE (fillParameterInfo (table, 0, info.get()));
    EXPECT_STREQ (info->id, "m/mode");
    // Row 0 sets no unit, so the record gets an empty string.
    EXPECT_STREQ (info->unit, "");
    EXPECT_EQ (info->uiPosition, 2);
    EXPECT_STREQ (info->widgetType, "list");
    ASSERT_EQ (info->numChoices, 2);
    EXPECT_STREQ (info->choices[1], "B");
    ASSERT_EQ (info->numChoiceGroups, 2);
    EXPECT_EQ (info->choiceGroups[0].numIds, 2);
    EXPECT_STREQ (info->choiceGroups[0].ids[1], "m/y");
    EXPECT_STREQ (info->choiceGroups[1].ids[0], "NONE");
    // Row 0 leaves hasSkewCentre unset, so it is 0 even though other fields are set.
    EXPECT_EQ (info->hasSkewCentre, 0);
    EXPECT_EQ (info->latencyUnit, 2);
    EXPECT_EQ (info->hiddenInPanel, 1);

    ASSERT_TRUE (fillParameterInfo (table, 1, info.get()));
    EXPECT_EQ (info->numChoices, 0);
    EXPECT_EQ (info->numChoiceGroups, 0);
    EXPECT_EQ (info->uiPosition, -1);
    EXPECT_STREQ (info->widgetType, "slider");
    EXPECT_EQ (info->hasSkewCentre, 1);
    EXPECT_EQ (info->skewCentre, 0.5f);

    // Index 2 is past the two-row table. The call fails and leaves id as an empty string.
    EXPECT_FALSE (fillParameterInfo (table, 2, info.get()));
    EXPECT_STREQ (info->id, "");
    // A null record fails too.
    EXPECT_FALSE (fillParameterInfo (table, 0, nullptr));
}
} // namespace ModuleHelpersTests
