#pragma once

#include "moduleeditor/AlertWindowStyle.h"

namespace Tessavon::FxRack
{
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
