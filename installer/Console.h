#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** The installer's standard output: one message per line, each followed by a line end and a flush.
    Any thread; lines are never interleaved. */
class Console
{
public:
    static void printLine (const juce::String& text);
};
} // namespace ZibWorks
