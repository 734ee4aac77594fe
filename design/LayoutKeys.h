#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The values of the layout keys that containers read, as the settings they select. Texts are
    compared exactly; anything a function does not list gives its fall-back. */
namespace Mavrel::LayoutKeys
{
/** "row-reverse", "column", "column-reverse"; else row. */
juce::FlexBox::Direction parseDirection (const juce::String& text);

/** "wrap", "wrap-reverse"; else no wrap. */
juce::FlexBox::Wrap parseWrap (const juce::String& text);

/** "start", "end", "center", "space-between", "space-around"; else stretch. */
juce::FlexBox::AlignContent parseAlignContent (const juce::String& text);

/** "start", "end", "center"; else stretch. */
juce::FlexBox::AlignItems parseAlignItems (const juce::String& text);

/** "end", "center", "space-between", "space-around"; else flex-start. */
juce::FlexBox::JustifyContent parseJustifyContent (const juce::String& text);

/** "focus-container", "focus-keyboard-container"; else none. */
juce::Component::FocusContainerType parseFocusContainer (const juce::String& text);

/** A whole number read from the start of the text: leading blanks, an optional sign, decimal
    digits up to the first other character; 0 without digits. */
int parseLeadingInteger (const juce::String& text);
} // namespace Mavrel::LayoutKeys
