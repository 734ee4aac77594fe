/*
 * Defines the state-name lists declared in the header. Each is a function-local static, built on
 * its first call with C++'s thread-safe initialization and kept until the program ends, so callers
 * may hold the reference. The four-entry lists share one suffix order: none, Over, Down, Disabled.
 */
#include "common/CanvasVocabulary.h"

namespace Tessavon::CanvasTexts
{
const juce::StringArray& backgroundStates()
{
    static const juce::StringArray names{"Background", "Background Over", "Background Down", "Background Disabled"};
    return names;
}

const juce::StringArray& handleStates()
{
    static const juce::StringArray names{"Handle", "Handle Over", "Handle Down", "Handle Disabled"};
    return names;
}

const juce::StringArray& onStates()
{
    static const juce::StringArray names{"On", "On Over", "On Down", "On Disabled"};
    return names;
}

const juce::StringArray& offStates()
{
    static const juce::StringArray names{"Off", "Off Over", "Off Down", "Off Disabled"};
    return names;
}

const juce::StringArray& plainStates()
{
    static const juce::StringArray names{"Normal", "Over", "Down", "Disabled"};
    return names;
}

const juce::StringArray& maskStates()
{
    static const juce::StringArray names{"Mask"};
    return names;
}
} // namespace Tessavon::CanvasTexts
