/*
 * Tracks how far one mouse step of JUCE's resizable border moved or resized the item. It records
 * the item's bounds as each mouse event arrives and runs the drag callbacks around the base
 * class's handling.
 */
#include "design/GuiItemBorderDragger.h"

namespace Mavrel
{
GuiItem::BorderDragger::BorderDragger (GuiItem& itemToResize)
    : juce::ResizableBorderComponent (&itemToResize, nullptr)
    , owner (&itemToResize)
{
}

void GuiItem::BorderDragger::mouseDown (const juce::MouseEvent& event)
{
    recordBounds();
    if (onDragStart)
        onDragStart();

    juce::ResizableBorderComponent::mouseDown (event);
}

void GuiItem::BorderDragger::mouseDrag (const juce::MouseEvent& event)
{
    // Bounds are recorded before the base class resizes, so getChangeOfBounds called inside
    // onDragging gives this step alone: a width of 100 before and 110 after yields 10.
    recordBounds();
    juce::ResizableBorderComponent::mouseDrag (event);

    if (onDragging)
        onDragging();
}

void GuiItem::BorderDragger::mouseUp (const juce::MouseEvent& event)
{
    recordBounds();
    juce::ResizableBorderComponent::mouseUp (event);

    if (onDragEnd)
        onDragEnd();
}

juce::Rectangle<int> GuiItem::BorderDragger::getChangeOfBounds() const
{
    const auto* item = owner.get();
    if (item == nullptr)
        return {};

    const auto now = item->getBounds();
    return {now.getX() - startBounds.getX(), now.getY() - startBounds.getY(), now.getWidth() - startBounds.getWidth(),
            now.getHeight() - startBounds.getHeight()};
}

void GuiItem::BorderDragger::recordBounds()
{
    const auto* item = owner.get();
    startBounds = item != nullptr ? item->getBounds() : juce::Rectangle<int>();
}
} // namespace Mavrel
