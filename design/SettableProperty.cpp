/*
 * Builds property records: a constructor for the core fields, and static helpers that each take a
 * record by value and return it with its group and display name, menu filler or value function
 * replaced.
 */
#include "design/SettableProperty.h"

namespace Mavrel
{
SettableProperty::SettableProperty (juce::ValueTree nodeToUse, juce::Identifier nameToUse, PropertyType typeToUse,
                                    juce::var defaultValueToUse, MenuFiller menuFillerToUse)
    : node (std::move (nodeToUse))
    , name (std::move (nameToUse))
    , type (typeToUse)
    , defaultValue (std::move (defaultValueToUse))
    , menuFiller (std::move (menuFillerToUse))
{
}

SettableProperty SettableProperty::inGroup (juce::ValueTree node, juce::Identifier name, PropertyType type,
                                            juce::var defaultValue, juce::String group, juce::String displayName)
{
    // The menu filler is left empty; withMenu can add one to the returned record.
    SettableProperty property (std::move (node), std::move (name), type, std::move (defaultValue), {});
    property.group = std::move (group);
    property.displayName = std::move (displayName);
    return property;
}

SettableProperty SettableProperty::withMenu (SettableProperty property, MenuFiller menuFiller)
{
    property.menuFiller = std::move (menuFiller);
    return property;
}

SettableProperty SettableProperty::withValueFunction (SettableProperty property,
                                                      std::function<void (const juce::var&)> function, bool callBefore,
                                                      bool callAfter)
{
    // The braces fill CustomValueFunction's members in order; the trailing false turns off the
    // fourth flag, which the header describes as asynchronous calling.
    property.customValueFunction = {std::move (function), callBefore, callAfter, false};
    return property;
}

SettableProperty SettableProperty::withCustomValueFunction (SettableProperty property, CustomValueFunction function)
{
    property.customValueFunction = std::move (function);
    return property;
}
} // namespace Mavrel
