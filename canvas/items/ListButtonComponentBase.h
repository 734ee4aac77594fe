#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The base of the list buttons: a button item bound to a list parameter. Message thread only. */
class ListButtonComponentBase : public ButtonComponentBase
{
public:
    ListButtonComponentBase (CanvasBuilder& builder, juce::ValueTree node);
};
} // namespace Tessavon::Pellomir
