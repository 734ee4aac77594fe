/*
 * Sorts an alert button into a role by its caption first and its position second, and gives each
 * role its least width.
 */
#include "moduleeditor/AlertButtonRole.h"

namespace Tessavon::FxRack
{
AlertButtonRole classifyAlertButton (const juce::String& caption, int index)
{
    static const juce::StringArray refusing{"cancel", "no", "close", "dismiss", "abort", "back"};
    static const juce::StringArray accepting{"ok",   "okay",  "yes",     "confirm",  "continue",
                                             "save", "apply", "replace", "overwrite"};
    // Only a whole caption matches: " Cancel " becomes "cancel", but "Cancel all" is in neither
    // list.
    const auto word = caption.trim().toLowerCase();

    if (refusing.contains (word))
        return AlertButtonRole::tertiary;

    if (accepting.contains (word))
        return AlertButtonRole::primary;

    // A caption in neither list, such as "Retry", is primary at index 0 and secondary at 1, 2 or
    // -1.
    return index != 0 ? AlertButtonRole::secondary : AlertButtonRole::primary;
}

int minimumAlertButtonWidth (AlertButtonRole role)
{
    return role == AlertButtonRole::primary ? 80 : 74;
}
} // namespace Tessavon::FxRack
