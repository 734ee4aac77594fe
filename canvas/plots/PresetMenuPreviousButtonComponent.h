/*
 * Declares the preset bar button whose click loads the previous preset.
 */
#pragma once

#include "canvas/plots/PresetMenuButtonBase.h"

namespace Tessavon::Pellomir
{
/** The preset bar's previous button. */
class PresetMenuPreviousButtonComponent : public PresetMenuButtonBase
{
public:
    // Fixes the role to previous, which selects the Prev pictures.
    PresetMenuPreviousButtonComponent (CanvasBuilder& builder, const juce::ValueTree& node)
        : PresetMenuButtonBase (builder, node, previous)
    {
    }
};
} // namespace Tessavon::Pellomir
