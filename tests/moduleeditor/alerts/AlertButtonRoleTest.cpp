/*
 * Checks classifyAlertButton against a table of captions and positions. Cancel and No are tertiary
 * at any position, ignoring case and surrounding spaces. OK, Okay, Yes and Overwrite are primary.
 * Other captions follow their position: primary at 0 and secondary elsewhere, including at -1. An
 * empty caption at 0 is primary, and "Cancel it" does not count as Cancel.
 */
#include "moduleeditor/AlertButtonRole.h"

#include <gtest/gtest.h>

namespace Tessavon::FxRack
{
namespace
{
TEST (AlertButtonRoleTest, CaptionsAndPlacesGiveTheRoles)
{
    const struct
    {
        const char* caption;
        int index;
        AlertButtonRole role;
    } cases[]{
        {" Cancel ", 0, AlertButtonRole::tertiary},
        {"NO", 1, AlertButtonRole::tertiary},
        {"Delete", 0, AlertButtonRole::primary},
        {"Delete", 1, AlertButtonRole::secondary},
        {"OK", 2, AlertButtonRole::primary},
        {"ok", 1, AlertButtonRole::primary},
        {"oKaY", 1, AlertButtonRole::primary},
        {"Yes", 0, AlertButtonRole::primary},
        {"New Preset", 1, AlertButtonRole::secondary},
        {"Cancel", 2, AlertButtonRole::tertiary},
        {"Overwrite", 1, AlertButtonRole::primary},
        {"Keep", -1, AlertButtonRole::secondary},
        {"", 0, AlertButtonRole::primary},
        {"Cancel it", 2, AlertButtonRole::secondary},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.caption) + " at " + juce::String (c.index));
        // The trace names the caption and index of each failing case.
        EXPECT_EQ (classifyAlertButton (c.caption, c.index), c.role);
    }
}
} // namespace
} // namespace Tessavon::FxRack
