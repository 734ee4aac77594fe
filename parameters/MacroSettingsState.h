#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
class MacroParameter;

/** A macro's saved settings node: its names, type and type settings, value, identity, and the
    link of its name parameter to the macro that drives it.

    Stored nodes are outside input: every value read is checked, and one that is missing, not
    finite or out of range takes its fallback. Message thread only. */
class MacroSettingsState
{
public:
    static void write (const MacroParameter& macro, juce::ValueTree& node);
    static void restore (MacroParameter& macro, const juce::ValueTree& node);

    static void readKnobSettings (MacroParameter& macro, const juce::ValueTree& node);
    static void readListSettings (MacroParameter& macro, const juce::ValueTree& node);
    static void readButtonSettings (MacroParameter& macro, const juce::ValueTree& node);

private:
    static void restoreNameLink (MacroParameter& macro, const juce::ValueTree& node);
    static void writeTypeSettings (const MacroParameter& macro, juce::ValueTree& node);
};

/** Writes the macro's node as the child of the parent named by its parameter id, appending the
    child when missing; "MacroValue" holds the value only while the macro is not added to the
    plug-in. Does nothing for a null macro or an invalid parent without that child. */
void writeMacroParameterState (juce::ValueTree& parent, const MacroParameter* macro);
} // namespace Tessavon
