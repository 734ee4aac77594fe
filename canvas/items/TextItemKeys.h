#pragma once

#include <juce_core/juce_core.h>

// Design keys of the text items (caption, value box, name label).
namespace Tessavon::Pellomir::TextItemKeys
{
inline const juce::Identifier dragChangesValue{"drag-changes-value"};
inline const juce::Identifier unitSeparated{"unit-seperated"}; // spelt so in stored designs
inline const juce::Identifier editable{"editable"};
inline const juce::Identifier labelRatio{"LabelContainerRatioId"};
inline const juce::Identifier highlightText{"HighlightText"};
inline const juce::Identifier highlightTime{"HighlightTextAnimationTime"};
inline const juce::Identifier highlightedColour{"HighlightedTextColour"};
inline const juce::Identifier labelBackground{"label-background"};
inline const juce::Identifier labelOutline{"label-outline"};
inline const juce::Identifier labelText{"label-text"};
inline const juce::Identifier unitFont{"unit-font"};
inline const juce::Identifier unitFontSize{"unit-font-size"};
inline const juce::Identifier unitJustification{"unit-justification"};
inline const juce::Identifier value{"value"};

/** The inspector groups of their entries. */
inline const juce::String textGroup{"Text"};
inline const juce::String unitGroup{"Unit"};

/** The values of "editable". */
enum Editable
{
    notEditable = -1,
    doubleClickToEdit = 1,
    singleClickToEdit = 2
};
} // namespace Tessavon::Pellomir::TextItemKeys
