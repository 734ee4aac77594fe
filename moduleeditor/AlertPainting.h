#pragma once

#include "moduleeditor/AlertWindowStyle.h"

namespace Tessavon::FxRack
{
/** The states an alert button is drawn in. */
enum class AlertButtonState
{
    normal,
    over,
    down
};

/** What an alert button draws with in one state. */
struct AlertButtonPaint
{
    juce::Colour background, border, text;
};

/** The colours of the state; a disabled button's keep 45 % of their alpha. */
AlertButtonPaint getAlertButtonPaint (const AlertButtonColours& colours, AlertButtonState state, bool enabled);

/** An alert button's pill 0.5 inside the bounds: filled, then outlined 1 pixel wide, corner 12,
    each only where its colour is visible. */
void drawAlertButtonBox (juce::Graphics& g, juce::Rectangle<int> bounds, const AlertButtonPaint& paint);

/** Where the caption goes in an alert button of that size. */
juce::Rectangle<int> getAlertButtonCaptionArea (int width, int height);

/** The style as an alert with that icon is drawn in: a question's border is orange. */
AlertWindowStyle withIconBorder (AlertWindowStyle style, juce::MessageBoxIconType type);

/** The alert's rounded body: the style's vertical gradient inside its border, the border drawn
    when it has a size and a visible colour. */
void drawAlertBackground (juce::Graphics& g, const AlertWindowStyle& style, juce::Rectangle<float> area);

/** The icon of the type, fitted into the area: the question or warning picture (the style's own
    warning picture when it makes one), else a ring with "i" or "?" at the glyph height. Drawn by
    hand when a picture is missing. The style may be null. */
void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area,
                    const AlertWindowStyle* style, float glyphHeight);
} // namespace Tessavon::FxRack
