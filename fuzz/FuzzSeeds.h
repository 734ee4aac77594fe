#pragma once

#include <juce_core/juce_core.h>

#include <string_view>
#include <vector>

namespace Tessavon::Fuzz
{
/** Well-formed inputs of a target, built from the code that writes them: where fuzzing starts. */
std::vector<juce::MemoryBlock> makeSeeds (std::string_view targetName);

/** The inputs that once crashed, hung or misled a reader, built here so that they stay readable;
    crashers found by fuzzing are kept as hex text in fuzz/crashers instead. */
std::vector<juce::MemoryBlock> makeRegressionInputs (std::string_view targetName);

/** Bytes written as hex digits (white space ignored); empty when the text holds anything else. */
juce::MemoryBlock fromHex (const juce::String& text);
} // namespace Tessavon::Fuzz
