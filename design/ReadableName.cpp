/*
 * Turns an identifier into a label: separator characters become spaces, a space is inserted at
 * camel-case boundaries, and each resulting word is capitalised unless all its letters are already
 * capitals.
 */
#include "design/ReadableName.h"

namespace Mavrel
{
namespace
{
using Chars = juce::CharacterFunctions;

bool isUpperCaseChar (juce::juce_wchar c)
{
    // A character counts as upper case when lowering it changes it, so characters without case are
    // never upper case.
    return Chars::toLowerCase (c) != c;
}

juce::String capitalised (const juce::String& word)
{
    bool hasLetter = false;
    bool allUpper = true;
    for (auto p = word.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (Chars::isLetter (*p))
        {
            hasLetter = true;
            allUpper = allUpper && isUpperCaseChar (*p);
        }
    }

    // All-capital words such as "XY" stay as they are; a word without letters goes on to the loop
    // below, which leaves it unchanged.
    if (hasLetter && allUpper)
        return word;

    juce::String result;
    bool firstLetter = true;
    for (auto p = word.getCharPointer(); !p.isEmpty(); ++p)
    {
        auto c = *p;
        if (Chars::isLetter (c))
        {
            c = firstLetter ? Chars::toUpperCase (c) : Chars::toLowerCase (c);
            firstLetter = false;
        }
        result << juce::String::charToString (c);
    }
    return result;
}
} // namespace

juce::String makeReadableName (const juce::String& name)
{
    const auto separated = name.replaceCharacters ("_-:./", "     ");

    juce::Array<juce::juce_wchar> chars;
    for (auto p = separated.getCharPointer(); !p.isEmpty(); ++p)
        chars.add (*p);

    juce::String spaced;
    for (int i = 0; i < chars.size(); ++i)
    {
        const auto c = chars[i];
        if (i > 0 && isUpperCaseChar (c))
        {
            const auto before = chars[i - 1];
            const auto after = i + 1 < chars.size() ? chars[i + 1] : 0;
            // A break goes before a capital that follows a lower-case letter or a digit, or that
            // ends a run of capitals before a lower-case letter: in "XYDrag" the break comes
            // before "D", giving "XY Drag".
            const auto wordBreak = Chars::isLowerCase (before) || Chars::isDigit (before)
                                   || (Chars::isUpperCase (before) && Chars::isLowerCase (after));

            if (wordBreak && before != ' ')
                spaced << ' ';
        }
        spaced << juce::String::charToString (c);
    }

    juce::StringArray words;
    words.addTokens (spaced, " ", "");

    juce::StringArray result;
    for (const auto& word : words)
        if (!word.trim().isEmpty())
            result.add (capitalised (word));

    return result.joinIntoString (" ");
}
} // namespace Mavrel
