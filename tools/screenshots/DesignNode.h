#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace KestraTools
{
/** Appends to parent a design node of the type at the bounds ("pos-x", "pos-y", "pos-width",
    "pos-height"), with the properties after them, and returns it. */
juce::ValueTree appendDesignNode (juce::ValueTree& parent, const juce::Identifier& type, juce::Rectangle<int> bounds,
                                  const juce::NamedValueSet& properties = {});
} // namespace KestraTools
