#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::FxRack
{
/** The part a button plays in an alert window; indexes AlertWindowStyle::buttonColours. */
enum class AlertButtonRole
{
    primary = 0,
    secondary = 1,
    tertiary = 2
};

/** The role of the alert button with that caption at that position among the alert's buttons
    (-1 for none): a refusing caption is tertiary, an accepting one primary, any other caption
    primary in the first place and secondary elsewhere. Captions are compared trimmed and without
    regard to case. */
AlertButtonRole classifyAlertButton (const juce::String& caption, int index);

/** The least width of an alert button of that role: 80 for a primary button, 74 for the others. */
int minimumAlertButtonWidth (AlertButtonRole role);
} // namespace Tessavon::FxRack
