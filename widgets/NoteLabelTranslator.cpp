#include "widgets/NoteLabelTranslator.h"

#include "common/NoteNames.h"

#include <cstdlib>

namespace QZ
{
juce::String SliderLabel::NoteLabelTranslator::getTextFromValue (double value)
{
    if (!(value > -1.0 && value < 128.0))
        return {};

    // The first twelve names of the shared table are the sharp spellings, C to B.
    const auto note = (int) value;
    return Tessavon::noteNames()[note % 12] + juce::String (note / 12 - 2);
}

double SliderLabel::NoteLabelTranslator::getValueFromText (const juce::String& text)
{
    // The octave is the last character, or the last two when there is a minus sign, read as
    // atoi reads it (0 without digits); the note is what comes before the octave's digits.
    const auto octavePart = text.getLastCharacters (text.contains ("-") ? 2 : 1);
    const auto octave = std::atoi (octavePart.toRawUTF8());
    const auto notePart = text.upToFirstOccurrenceOf (juce::String (octave), false, false);
    return Tessavon::findPitchClass (notePart) + 12 * octave + 24;
}

juce::String SliderLabel::NoteLabelTranslator::getAllowedCharacters()
{
    return "0123456789ABCDEFGabcdefg#b";
}

int SliderLabel::NoteLabelTranslator::getMaximumTextLength()
{
    return 3;
}

std::unique_ptr<SliderLabel::Translator> SliderLabel::NoteLabelTranslator::clone()
{
    return std::make_unique<NoteLabelTranslator>();
}
} // namespace QZ
