#pragma once

#include "canvas/GuiItem.h"

namespace Tessavon::Pellomir
{
/** A canvas item that wraps no widget: it draws only its decoration. Message thread only. */
class PlainCanvasItem : public GuiItem
{
public:
    using GuiItem::GuiItem;

    juce::Component* getWrappedComponent() override { return nullptr; }
};
} // namespace Tessavon::Pellomir
