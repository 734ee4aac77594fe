/*
 * Drives the overlay. Hovering fades its alpha through the desktop animator, and a press cancels
 * any fade and starts a drag. A release without a drag writes false into the editor tree's
 * presentationMode through the bound value.
 */
#include "canvas/PresentationModeWidget.h"

#include "canvas/state/CanvasState.h"

namespace Tessavon::Pellomir
{
PresentationModeWidget::PresentationModeWidget (CanvasState& stateToUse)
    : state (stateToUse)
    , animator (juce::Desktop::getInstance().getAnimator())
{
    presentationMode.referTo (state.getEditorTree().getPropertyAsValue ("presentationMode", nullptr));
}

PresentationModeWidget::~PresentationModeWidget()
{
    // A running fade is stopped where it is, so the animator no longer refers to this widget.
    animator.cancelAnimation (this, false);
}

void PresentationModeWidget::fadeTo (float alpha)
{
    // The current bounds are passed so only the alpha animates, with zero start and end speeds.
    animator.animateComponent (this, getBounds(), alpha, fadeMs, false, 0.0, 0.0);
}

void PresentationModeWidget::mouseEnter (const juce::MouseEvent&)
{
    fadeTo (1.0f);
}

void PresentationModeWidget::mouseExit (const juce::MouseEvent&)
{
    fadeTo (restingAlpha);
}

void PresentationModeWidget::mouseDown (const juce::MouseEvent& event)
{
    // A fade still running would put the widget back where it was when the fade began.
    animator.cancelAnimation (this, true);
    dragger.startDraggingComponent (this, event);
}

void PresentationModeWidget::mouseDrag (const juce::MouseEvent& event)
{
    // Example: a 50 by 50 widget keeps at least 16 pixels on screen at each edge.
    const auto onScreen = juce::jmax (getWidth(), getHeight()) / 3;
    dragConstrainer.setMinimumOnscreenAmounts (onScreen, onScreen, onScreen, onScreen);
    dragger.dragComponent (this, event, &dragConstrainer);
}

void PresentationModeWidget::mouseUp (const juce::MouseEvent& event)
{
    // A release after any drag leaves presentation mode on.
    if (!event.mouseWasDraggedSinceMouseDown())
        presentationMode.set (false);
}

void PresentationModeWidget::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff00008b));
    g.fillEllipse (getLocalBounds().toFloat());
    g.setColour (juce::Colours::white);
    g.drawText ("Exit", getLocalBounds(), juce::Justification::centred, true);
}
} // namespace Tessavon::Pellomir
