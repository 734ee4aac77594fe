/*
 * Stores a boolean as a file holding "1" or "0". Writing replaces the content, reading parses a
 * leading integer, and reading a missing file first writes the default.
 */
#include "installer/BoolFlagFile.h"

#include <cstdlib>

void writeBoolFlagFile (const juce::File& file, bool value)
{
    if (file == juce::File())
        return;

    if (!file.existsAsFile())
        file.create();

    file.replaceWithText (value ? "1" : "0");
}

bool readBoolFlagFile (const juce::File& file)
{
    return std::atol (file.loadFileAsString().toRawUTF8()) != 0;
}

bool readOrCreateBoolFlagFile (const juce::File& file, bool defaultValue)
{
    // An empty path also answers with the default, and the write then does nothing.
    if (file == juce::File() || !file.existsAsFile())
    {
        writeBoolFlagFile (file, defaultValue);
        return defaultValue;
    }

    return readBoolFlagFile (file);
}
