#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon
{
/** What a macro needs of the rack that owns it. */
class MacroRackContext
{
public:
    virtual ~MacroRackContext() = default;

    /** The first node of the stored design whose property equals the value, or an invalid tree. */
    virtual juce::ValueTree findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const = 0;
};
} // namespace Tessavon
