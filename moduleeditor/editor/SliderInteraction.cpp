/*
 * Reads a slider's hover and press state, using a thread-safe slider's atomic flags when it has
 * them.
 */
#include "moduleeditor/editor/SliderInteraction.h"

#include "widgets/ThreadSafeSlider.h"

namespace Tessavon::FxRack
{
SliderInteraction SliderInteraction::of (const juce::Slider& slider)
{
    if (const auto* threadSafe = dynamic_cast<const QZ::ThreadSafeSlider*> (&slider))
        return {threadSafe->hovered.load(), threadSafe->pressed.load()};

    // Passing true counts the mouse over or pressing a child component as well.
    return {slider.isMouseOver (true), slider.isMouseButtonDown (true)};
}
} // namespace Tessavon::FxRack
