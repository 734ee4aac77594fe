#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

namespace Tessavon::Tools
{
// Writes a generated source file, leaving it untouched when its text is already the same so that
// nothing built from it is rebuilt. Says why on the error stream and returns false when it cannot.
inline bool writeGeneratedSource (const juce::File& output, const juce::String& text)
{
    if (output.existsAsFile() && output.loadFileAsString() == text)
        return true;

    if (output.getParentDirectory().createDirectory() && output.replaceWithText (text, false, false, "\n"))
        return true;

    std::cerr << output.getFullPathName() << ": cannot be written\n";
    return false;
}
} // namespace Tessavon::Tools
