#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::Pellomir
{
/** Defaults of the alert-window keys of a preset group. */
struct AlertWindowStyleProperties
{
    /** "ShowLoadPresetWarning" when the group does not say. */
    static juce::var getDefaultShowWarning() { return true; }
};
} // namespace Tessavon::Pellomir
