/*
 * Adds to JUCE's drawable button a caption drawn over the images and a hold-only mode. In that
 * mode mouseDown starts a hold for a plain press, mouseUp or releaseHold ends it, and holdCallback
 * hears both edges; other presses take the base's click path, after which holdReadBack runs.
 * colourChanged caches the caption colours that getCaptionColour picks from at paint time.
 */
#include "canvas/items/DrawableButton.h"

namespace Tessavon::Pellomir
{
DrawableButton::DrawableButton()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    // A click leaves the keyboard to the host: Return and Space must not click the button again.
    setWantsKeyboardFocus (false);
}

// Clearing held here drops a hold in progress without sending holdCallback(false).
void DrawableButton::setHoldOnly (bool shouldHoldOnly)
{
    holdOnly = shouldHoldOnly;
    held = false;
    repaint();
}

bool DrawableButton::isPlainHoldPress (const juce::MouseEvent& event)
{
    // Where Command is the Ctrl key, Ctrl alone counts as both.
    return !(event.mods.isCtrlDown() && event.mods.isCommandDown());
}

void DrawableButton::mouseDown (const juce::MouseEvent& event)
{
    if (!holdOnly || !isPlainHoldPress (event))
    {
        juce::Button::mouseDown (event);
        return;
    }

    held = true;
    // dontSendNotification keeps the press from the button's listeners and click handling; only
    // holdCallback reports it.
    setToggleState (true, juce::dontSendNotification);
    repaint();

    if (holdCallback)
        holdCallback (true);
}

void DrawableButton::mouseUp (const juce::MouseEvent& event)
{
    // A release that ends a hold skips the base's mouseUp, so no click is delivered for it.
    if (releaseHold())
        return;

    juce::Button::mouseUp (event);

    // A Ctrl click toggled the button by itself; it shows what it holds again.
    if (holdOnly && holdReadBack)
        holdReadBack();
}

bool DrawableButton::releaseHold()
{
    if (!held)
        return false;

    held = false;
    setToggleState (false, juce::dontSendNotification);
    repaint();

    if (holdCallback)
        holdCallback (false);

    return true;
}

void DrawableButton::setCaptionFont (const juce::Font& newFont, int newJustification)
{
    font = newFont;
    justification = newJustification;
    repaint();
}

void DrawableButton::colourChanged()
{
    // On and off colours keep their last value when their id is removed, while the over colour
    // returns to transparent, which getCaptionColour reads as no over colour.
    if (isColourSpecified (textColourOnId))
        textColourOn = findColour (textColourOnId);

    if (isColourSpecified (textColourId))
        textColourOff = findColour (textColourId);

    textColourOver = isColourSpecified (textColourOverId) ? findColour (textColourOverId) : juce::Colour();
    repaint();
}

juce::Colour DrawableButton::getCaptionColour (bool highlighted) const
{
    const auto colour = getToggleState() ? textColourOn : textColourOff;

    if (!highlighted)
        return colour;

    if (textColourOver.getAlpha() != 0)
        return textColourOver;

    const auto brighter = colour.brighter (0.4f);
    return brighter != colour ? brighter : colour.darker (0.2f);
}

bool DrawableButton::isCaptionHighlighted() const
{
    // The true arguments count child components too, so the drawables inside the button do not
    // interrupt hover or press.
    return isEnabled() && !(holdOnly && getToggleState()) && (isMouseOver (true) || isMouseButtonDown (true));
}

void DrawableButton::paintOverChildren (juce::Graphics& g)
{
    const auto text = getButtonText();

    if (text.isEmpty())
        return;

    g.setColour (getCaptionColour (isCaptionHighlighted()));
    g.setFont (font);
    // One line at a minimum horizontal scale of 1.0, so text that does not fit is shortened rather
    // than squeezed.
    g.drawFittedText (text, getImageBounds().toNearestIntEdges(), juce::Justification (justification), 1, 1.0f);
}
} // namespace Tessavon::Pellomir
