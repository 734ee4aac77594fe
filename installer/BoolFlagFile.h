#pragma once

#include <juce_core/juce_core.h>

// The OpenGL flag files: "1" or "0" and nothing else.

/** Replaces the file's whole content by "1" or "0", through a temporary file beside it, creating
    its folders first. An empty path writes nothing; failures are ignored. */
void writeBoolFlagFile (const juce::File& file, bool value);

/** The file's text read as a decimal integer the way C's atol reads it (0 without a leading
    number), true when not 0. */
bool readBoolFlagFile (const juce::File& file);

/** Reads an existing flag file; a missing one (or a folder in its place) is written with the
    default first, which is then the answer. */
bool readOrCreateBoolFlagFile (const juce::File& file, bool defaultValue);
