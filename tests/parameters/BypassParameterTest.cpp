/*
 * Pins down the bypass parameter's identity, two-step range, text conversion and value setting.
 */
#include "parameters/BypassParameter.h"

#include <gtest/gtest.h>

using Tessavon::FxRack::BypassParameter;

TEST (BypassParameterTest, IsATwoStateSwitchNamedBypass)
{
    BypassParameter bypass;

    EXPECT_EQ (bypass.getParameterID(), "bypass");
    EXPECT_EQ (bypass.getName (100), "Bypass");
    // getName truncates to the requested length, down to an empty string for 0.
    EXPECT_EQ (bypass.getName (3), "Byp");
    EXPECT_EQ (bypass.getName (0), "");
    EXPECT_EQ (bypass.getNumSteps(), 2);
    EXPECT_TRUE (bypass.isDiscrete());
    // Discrete with two steps, yet not reported as boolean.
    EXPECT_FALSE (bypass.isBoolean());
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_EQ (bypass.getDefaultValue(), 0.0f);
    // Every instance shares one range object, so the addresses match.
    EXPECT_EQ (&bypass.getNormalisableRange(), &BypassParameter().getNormalisableRange());

    // Text turns On only above 0.5, and parsing is case-sensitive, so only "On" gives 1.
    for (const auto& [value, text] : {std::pair{0.0f, "Off"}, {0.5f, "Off"}, {0.51f, "On"}, {1.0f, "On"}})
        EXPECT_EQ (bypass.getText (value, 1), text) << value;

    for (const auto& [text, value] : {std::pair{"On", 1.0f}, {"on", 0.0f}, {"Off", 0.0f}, {"", 0.0f}})
        EXPECT_EQ (bypass.getValueForText (text), value) << text;

    bypass.setValueNotifyingHost (1.0f);
    EXPECT_EQ (bypass.getValue(), 1.0f);
}
