#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The base of the preset bar's button items. Message thread only. */
class PresetMenuButtonBase : public ButtonComponentBase
{
public:
    PresetMenuButtonBase (CanvasBuilder& builder, juce::ValueTree node);
};
} // namespace Tessavon::Pellomir
