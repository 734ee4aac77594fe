#pragma once

#include "design/CustomValueFunction.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Mavrel
{
/** One editable property of a design item: the node and property name it concerns, the kind of
    value, its default, how a choice list is filled, and what the property inspector shows.
    A plain value: copies share the node (a handle to the same tree) and copy both functions. */
struct SettableProperty
{
    enum PropertyType : int
    {
        text = 0,
        number = 1,
        colour = 2,
        toggle = 3,
        choice = 4,
        gradient = 5,
        asset = 7,
        multiList = 8,
        font = 9,
        parameter = 10,
        action = 11,
        multiChoice = 12
    };

    /** Fills the choice list of a choice or multi-choice property. */
    using MenuFiller = std::function<void (juce::ComboBox&)>;

    /** Bits of `flags`. */
    static constexpr int defaultFlags = 3;
    static constexpr int lookUpWithInheritance = 4;
    static constexpr int refreshSelectionAfterEdit = 8;

    SettableProperty (juce::ValueTree node, juce::Identifier name, PropertyType type, juce::var defaultValue,
                      MenuFiller menuFiller);

    /** A record without menu, in the inspector group, shown under the display name (derived from
        the name when empty). */
    static SettableProperty inGroup (juce::ValueTree node, juce::Identifier name, PropertyType type,
                                     juce::var defaultValue, juce::String group, juce::String displayName = {});

    /** A copy whose menu filler is the given one. */
    static SettableProperty withMenu (SettableProperty property, MenuFiller menuFiller);

    /** A copy that runs the given function on edits, with the two flags and never asynchronously. */
    static SettableProperty withValueFunction (SettableProperty property,
                                               std::function<void (const juce::var&)> function, bool callBefore,
                                               bool callAfter);

    /** A copy that carries the given function with all of its flags. */
    static SettableProperty withCustomValueFunction (SettableProperty property, CustomValueFunction function);

    juce::ValueTree node;
    juce::Array<juce::ValueTree> nodes;
    juce::Identifier name;
    int type = text;
    juce::var defaultValue;
    MenuFiller menuFiller;
    juce::StringArray texts;
    juce::String group;
    juce::String description;
    juce::String displayName;
    juce::String tooltip;
    int flags = defaultFlags;
    juce::var auxiliaryValue;
    bool enabled = true;
    CustomValueFunction customValueFunction;
};
} // namespace Mavrel
