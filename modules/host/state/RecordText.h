#pragma once

#include "modules/dsp/ModuleRecords.h"

#include <juce_core/juce_core.h>

namespace Tessavon::FxRack
{
/** A module record's zero-terminated text as a string: bytes below 128 as they are, bytes from 128
    up as Latin-1 characters. */
inline juce::String readRecordText (const CppFx::RecordText& text)
{
    juce::juce_wchar characters[CppFx::recordTextSize + 1] = {};
    int length = 0;

    while (length < CppFx::recordTextSize && text[length] != 0)
    {
        characters[length] = (juce::juce_wchar) (unsigned char) text[length];
        ++length;
    }

    return juce::String (juce::CharPointer_UTF32 (characters));
}
} // namespace Tessavon::FxRack
