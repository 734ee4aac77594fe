#pragma once

#include "canvas/ValueWrapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::Pellomir
{
class CanvasState;

/** The round "Exit" overlay of presentation mode: it fades in while hovered, can be dragged
    (keeping a third of its larger side on screen), and a click without a drag turns the design's
    "presentationMode" off. It stays until its view goes. Message thread only. */
class PresentationModeWidget : public juce::Component
{
public:
    static constexpr float restingAlpha = 0.2f;
    static constexpr int fadeMs = 100;

    explicit PresentationModeWidget (CanvasState& state);
    ~PresentationModeWidget() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isPresentationModeOn() const noexcept { return presentationMode.get(); }

private:
    void fadeTo (float alpha);

    CanvasState& state;
    juce::ComponentAnimator& animator;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer dragConstrainer;
    ValueWrapper<bool> presentationMode;

    JUCE_DECLARE_NON_COPYABLE (PresentationModeWidget)
};
} // namespace Tessavon::Pellomir
