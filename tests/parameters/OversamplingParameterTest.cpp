/*
 * Tests the rack-wide oversampling choice parameter and the per-module switch that turns
 * oversampling on or off. The choice parameter offers Off plus one entry for each factor in the
 * array it is given, and reads text back onto its evenly spaced choices. The switch is a two-state
 * parameter that snaps any value to 0 or 1.
 */
#include "parameters/OversamplingParameter.h"
#include "parameters/ModuleEnableOversamplingParameter.h"

#include <gtest/gtest.h>

namespace OversamplingParameterTests
{
using QZ::OversamplingParameter;
using Tessavon::FxRack::ModuleEnableOversamplingParameter;

TEST (OversamplingParameterTest, ChoicesShowTheFactorAndReadItBack)
{
    // Entry n is shown as 2 to the power n, so {1, 2, 3, 4} gives Off, 2x, 4x, 8x and 16x: five
    // choices 0.25 apart.
    OversamplingParameter rackWide (juce::Array<int>{1, 2, 3, 4});
    OversamplingParameter twoTimesOnly (juce::Array<int>{1});

    EXPECT_EQ (rackWide.getParameterID(), "oversampling");
    EXPECT_EQ (rackWide.getName (100), "Oversampling");
    EXPECT_EQ (rackWide.getName (4), "Over");
    EXPECT_EQ (rackWide.getName (0), "");
    EXPECT_EQ (rackWide.getNumSteps(), 5);
    EXPECT_TRUE (rackWide.isDiscrete());
    EXPECT_EQ (rackWide.getAllValueStrings(), juce::StringArray ("Off", "2x", "4x", "8x", "16x"));
    EXPECT_EQ (twoTimesOnly.getAllValueStrings(), juce::StringArray ("Off", "2x"));
    // 0.75 is 8x, cut to one character.
    EXPECT_EQ (rackWide.getText (0.75f, 1), "8");

    struct Case
    {
        const char* text;
        float rackWide, twoTimesOnly;
    };

    // Each text maps to its choice index divided by the number of steps minus one, so 2x is 0.25
    // with five choices but 1.0 with two. Texts that are not choices of that parameter give 0,
    // except that 3x reads as 4x's value on the five-choice parameter.
    for (const auto& c :
         {Case{"Off", 0.0f, 0.0f}, Case{"2x", 0.25f, 1.0f}, Case{"4x", 0.5f, 0.0f}, Case{"16x", 1.0f, 0.0f},
          Case{"3x", 0.5f, 0.0f}, Case{"junk", 0.0f, 0.0f}, Case{"32x", 0.0f, 0.0f}})
    {
        EXPECT_EQ (rackWide.getValueForText (c.text), c.rackWide) << c.text;
        EXPECT_EQ (twoTimesOnly.getValueForText (c.text), c.twoTimesOnly) << c.text;
    }

    // 0.75 times four steps is choice 3, 8x.
    rackWide.setValue (0.75f);
    EXPECT_EQ (rackWide.getChoicePosition(), 3);
    EXPECT_EQ (rackWide.getDefaultValue(), 0.0f);
}

TEST (OversamplingParameterTest, TheEnableParameterIsOnAboveOneHalf)
{
    ModuleEnableOversamplingParameter enable;
    EXPECT_EQ (enable.getParameterID(), "enable_oversampling");
    EXPECT_EQ (enable.getName (100), "Enable Oversampling");
    EXPECT_EQ (enable.getMacroIndex(), -1);
    EXPECT_EQ (enable.getValue(), 0.0f);

    // 0.5 itself stays off, since only values above one half switch on, and the stored value snaps
    // to 0 or 1.
    for (const auto& [value, on] :
         {std::pair{0.5f, false}, std::pair{0.51f, true}, std::pair{1.0f, true}, std::pair{0.0f, false}})
    {
        enable.setValue (value);
        EXPECT_EQ (enable.isEnabled(), on) << value;
        EXPECT_EQ (enable.getValue(), on ? 1.0f : 0.0f) << value;
    }

    EXPECT_EQ (enable.getText (0.7f, 1), "On");
    EXPECT_EQ (enable.getText (0.5f, 1), "Off");
    // Text is matched case-sensitively, so on is not recognised and gives 0.
    EXPECT_EQ (enable.getValueForText ("On"), 1.0f);
    EXPECT_EQ (enable.getValueForText ("on"), 0.0f);
    EXPECT_EQ (enable.getNumSteps(), 2);
    // Two instances return the same range object, so the range is shared rather than held per
    // parameter.
    EXPECT_EQ (&enable.getNormalisableRange(), &ModuleEnableOversamplingParameter().getNormalisableRange());
}
} // namespace OversamplingParameterTests
