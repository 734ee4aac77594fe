#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::Pellomir
{
/** The characters a value of a parameter may be typed with: digits, "-" when the range reaches
    below 0, and "." unless the parameter is discrete. */
class InputRestrictions : public juce::TextEditor::InputFilter
{
public:
    InputRestrictions (float minimum, float maximum, bool isDiscrete);

    /** The input without the characters that are not allowed. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    const float minimum;
    const float maximum;
    const bool isDiscrete;
    const juce::String allowedCharacters;
};
} // namespace Tessavon::Pellomir
