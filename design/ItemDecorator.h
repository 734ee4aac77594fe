#pragma once

#include "design/GradientBackground.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Mavrel
{
class MagicGUIBuilder;
class Stylesheet;

/** Placement name ("centred", "top-left", "bottom-right" ...) to juce::Justification flags; 0 for
    a name that is not a placement. */
int parseJustification (const juce::String& name);

/** What is drawn around and behind a design item's content, and the insets between the item's
    bounds and its content. A plain record owned by its item; message thread only. */
class ItemDecorator
{
public:
    struct Insets
    {
        float top = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    struct ClientBounds
    {
        juce::Rectangle<int> client;
        juce::Rectangle<int> caption;
    };

    /** Reads the decoration keys of the node's style, from "border" to "image-placement", without
        inheritance. Keys without a value keep the field as it was, except those that fall back
        to a fixed value (padding, caption texts, caption placement, image, gradient). */
    void readStyle (Stylesheet& stylesheet, const juce::ValueTree& node);

    /** Reads "background-color", "border-color" and "caption-color" of the node through the
        builder's style sheet. */
    void configureColours (MagicGUIBuilder& builder, const juce::ValueTree& node);

    /** The content and caption rectangles of an item with the given bounds. */
    ClientBounds getClientBounds (juce::Rectangle<int> overallBounds) const;

    /** Paints background (colour or gradient), image, border and caption into the item's bounds. */
    void drawDecorator (juce::Graphics& g, juce::Rectangle<int> bounds);

    juce::Colour backgroundColour = juce::Colours::transparentBlack;
    juce::Colour borderColour = juce::Colours::transparentBlack;
    Insets margin;
    Insets padding;
    float border = 0.0f;
    float radius = 0.0f;
    juce::String caption;
    int captionPlacement = juce::Justification::centredTop;
    float captionSize = 20.0f;
    juce::Colour captionColour = juce::Colours::transparentBlack;
    juce::String tabCaption;
    juce::Colour tabColour = juce::Colours::transparentBlack;
    juce::Image backgroundImage;
    float backgroundAlpha = 1.0f;
    int imagePlacement = juce::RectanglePlacement::centred;
    GradientBackground backgroundGradient;
};
} // namespace Mavrel
