#pragma once

#include "canvas/GuiItem.h"

namespace Tessavon::Pellomir
{
/** The base of the plot items (meters and displays of audio published by the processing side):
    they paint themselves and wrap no widget. Message thread only. */
class PlotComponentBase : public GuiItem
{
public:
    PlotComponentBase (CanvasBuilder& builder, juce::ValueTree node);

    juce::Component* getWrappedComponent() override { return nullptr; }
};
} // namespace Tessavon::Pellomir
