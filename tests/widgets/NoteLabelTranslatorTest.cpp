/*
 * Tests a slider label translator that turns note numbers 0 to 127 into names such as C3 and reads
 * them back. C3 is 60, and each octave adds 12. Reading accepts sharps, flats and either letter
 * case.
 */
#include "widgets/NoteLabelTranslator.h"

#include <gtest/gtest.h>

TEST (NoteLabelTranslator, NamesAndNumbersConvertBothWays)
{
    QZ::SliderLabel::NoteLabelTranslator translator;
    // Each name maps as (octave + 2) × 12 + pitch class. For example, C#-1 is (−1 + 2) × 12 + 1 =
    // 13, and G8 is (8 + 2) × 12 + 7 = 127, the top of the range.
    const std::pair<const char*, int> notes[] = {{"C-2", 0}, {"C#-1", 13}, {"C3", 60}, {"G8", 127}};

    for (const auto& [name, number] : notes)
    {
        EXPECT_EQ (translator.getTextFromValue (number), name);
        EXPECT_EQ (translator.getValueFromText (name), number) << name;
    }

    EXPECT_EQ (translator.getTextFromValue (60.7), "C3") << "truncated";
    EXPECT_EQ (translator.getTextFromValue (-1), "");
    EXPECT_EQ (translator.getTextFromValue (128), "");
}

TEST (NoteLabelTranslator, ReadsEverySpellingOfTheTableCaseIncluded)
{
    QZ::SliderLabel::NoteLabelTranslator translator;
    const std::pair<const char*, int> texts[] = {
        {"Db3", 61},  {"db3", 61}, {"DB3", 61},
        {"dB3", 61},  {"c#3", 61}, {"Cb3", 59}, // not in the table: pitch class -1
        {"C", 24},                              // no octave digit reads as octave 0
        {"bb-1", 22},
    };

    for (const auto& [text, number] : texts)
        EXPECT_EQ (translator.getValueFromText (text), number) << text;

    EXPECT_EQ (translator.getAllowedCharacters(), "0123456789ABCDEFGabcdefg#b");
    EXPECT_EQ (translator.getMaximumTextLength(), 3);
    // clone() must return a new object of the same derived type; the dynamic_cast yields null for
    // any other type.
    EXPECT_NE (dynamic_cast<QZ::SliderLabel::NoteLabelTranslator*> (translator.clone().get()), nullptr);
}
