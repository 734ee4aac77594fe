#pragma once

#include <juce_core/juce_core.h>

namespace ZibPresetMenu
{
/** The order of the preset browser's files: their full paths in natural order, ignoring case, as
    juce::String::compareNatural gives it. */
class NaturalPathOrder
{
public:
    /** Sorts the files into that order. */
    static void sort (juce::Array<juce::File>& files);

    /** Whether path a comes before path b in that order. */
    static bool comesBefore (const juce::String& a, const juce::String& b);
};
} // namespace ZibPresetMenu
