#pragma once

#include "canvas/plots/PresetMenuButtonBase.h"

namespace Tessavon::Pellomir
{
/** The preset bar's save button. */
class PresetMenuSaveButtonComponent : public PresetMenuButtonBase
{
public:
    PresetMenuSaveButtonComponent (CanvasBuilder& builder, const juce::ValueTree& node)
        : PresetMenuButtonBase (builder, node, save)
    {
    }
};
} // namespace Tessavon::Pellomir
