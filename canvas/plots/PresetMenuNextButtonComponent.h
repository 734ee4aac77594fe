#pragma once

#include "canvas/plots/PresetMenuButtonBase.h"

namespace Tessavon::Pellomir
{
/** The preset bar's next button. */
class PresetMenuNextButtonComponent : public PresetMenuButtonBase
{
public:
    PresetMenuNextButtonComponent (CanvasBuilder& builder, const juce::ValueTree& node)
        : PresetMenuButtonBase (builder, node, next)
    {
    }
};
} // namespace Tessavon::Pellomir
