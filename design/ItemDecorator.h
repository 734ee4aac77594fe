#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Mavrel
{
class MagicGUIBuilder;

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

    /** Reads "background-color", "border-color" and "caption-color" of the node through the
        builder's style sheet. */
    void configureColours (MagicGUIBuilder& builder, const juce::ValueTree& node);

    /** The content and caption rectangles of an item with the given bounds. */
    ClientBounds getClientBounds (juce::Rectangle<int> overallBounds) const;

    /** Paints the decoration into the item's bounds. */
    void drawDecorator (juce::Graphics& g, juce::Rectangle<int> bounds) const;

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
};
} // namespace Mavrel
