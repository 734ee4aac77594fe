#include "presets/NaturalPathOrder.h"

#include <algorithm>

namespace ZibPresetMenu
{
void NaturalPathOrder::sort (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return comesBefore (a.getFullPathName(), b.getFullPathName()); });
}

// Up to the last separator two paths share from their start, compareNatural finds them equal and
// steps through both alike, so the comparison begins at that separator: compared whole, the paths
// of deeply nested folders cost a natural step for each of their characters in every comparison of
// the sort.
bool NaturalPathOrder::comesBefore (const juce::String& a, const juce::String& b)
{
    const auto* textA = a.toRawUTF8();
    const auto* textB = b.toRawUTF8();
    const auto separator = (char) juce::File::getSeparatorChar();
    size_t start = 0;

    for (size_t i = 0; textA[i] != 0 && textA[i] == textB[i]; ++i)
        if (textA[i] == separator)
            start = i;

    if (start == 0)
        return a.compareNatural (b, false) < 0;

    return juce::String (juce::CharPointer_UTF8 (textA + start))
               .compareNatural (juce::StringRef (juce::CharPointer_UTF8 (textB + start)), false)
           < 0;
}
} // namespace ZibPresetMenu
