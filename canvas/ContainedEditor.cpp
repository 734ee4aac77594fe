/*
 * Passes mouse presses and releases from a global listener to the two resize hooks, but only for
 * events that began on the editor's resizable corner; nothing happens when no corner exists.
 */
#include "canvas/ContainedEditor.h"

namespace Tessavon::Pellomir
{
ContainedEditor::ContainedEditor (juce::AudioProcessor* processorToUse)
    : juce::AudioProcessorEditor (processorToUse)
    , processor (processorToUse)
{
    mouseListener.onMouseDown = [this] (const juce::MouseEvent& event)
    {
        if (isResizeCorner (event))
            resizeCornerPressed();
    };
    mouseListener.onMouseUp = [this] (const juce::MouseEvent& event)
    {
        if (isResizeCorner (event))
            resizeCornerReleased();
    };
}

ContainedEditor::~ContainedEditor()
{
    // The callbacks capture this, so they are cleared first and no event reaches the hooks while
    // the editor is torn down.
    mouseListener.onMouseDown = nullptr;
    mouseListener.onMouseUp = nullptr;
    masterReference.clear();
}

bool ContainedEditor::isResizeCorner (const juce::MouseEvent& event) const
{
    return resizableCorner != nullptr && event.originalComponent == resizableCorner.get();
}
} // namespace Tessavon::Pellomir
