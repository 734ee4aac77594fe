#pragma once

#include "design/GuiItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Mavrel
{
/** The resize frame of an item selected in edit mode: JUCE's resizable border over the whole
    item, with callbacks when a resize starts, after each step and when it ends. Only the border's
    mouse zones and cursors show it; it paints nothing. Message thread only. */
class GuiItem::BorderDragger : public juce::ResizableBorderComponent
{
public:
    explicit BorderDragger (GuiItem& itemToResize);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}

    /** The item's bounds now minus its bounds when the current mouse event arrived, field by
        field; all zero once the item is gone. */
    juce::Rectangle<int> getChangeOfBounds() const;

    std::function<void()> onDragStart;
    std::function<void()> onDragging;
    std::function<void()> onDragEnd;

private:
    void recordBounds();

    juce::WeakReference<juce::Component> owner;
    juce::Rectangle<int> startBounds;
};
} // namespace Mavrel
