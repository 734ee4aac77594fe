/*
 * Declares the preset bar button whose click reveals the preset folder.
 */
#pragma once

#include "canvas/plots/PresetMenuButtonBase.h"

namespace Tessavon::Pellomir
{
/** The preset bar's manage button. */
class PresetMenuManageButtonComponent : public PresetMenuButtonBase
{
public:
    // Fixes the role to manage.
    PresetMenuManageButtonComponent (CanvasBuilder& builder, const juce::ValueTree& node)
        : PresetMenuButtonBase (builder, node, manage)
    {
    }
};
} // namespace Tessavon::Pellomir
