#pragma once

#include "widgets/SliderLabel.h"

namespace QZ
{
/** Shows a slider value as a MIDI note name with octave (C3 is note 60, C-2 note 0) and reads a
    typed name back: any of the 72 spellings of the shared note-name table, case included, followed
    by the octave. Values outside 0 ... 127 show an empty text. */
class SliderLabel::NoteLabelTranslator : public SliderLabel::Translator
{
public:
    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
    juce::String getAllowedCharacters() override;
    int getMaximumTextLength() override;
    std::unique_ptr<Translator> clone() override;
};
} // namespace QZ
