/*
 * Builds one node of a design tree: a ValueTree of the given type that carries the rectangle as
 * its four pos- properties and any extra properties, appended to the parent and returned.
 */
#include "DesignNode.h"

namespace KestraTools
{
juce::ValueTree appendDesignNode (juce::ValueTree& parent, const juce::Identifier& type, juce::Rectangle<int> bounds,
                                  const juce::NamedValueSet& properties)
{
    juce::ValueTree node (type);
    node.setProperty ("pos-x", bounds.getX(), nullptr);
    node.setProperty ("pos-y", bounds.getY(), nullptr);
    node.setProperty ("pos-width", bounds.getWidth(), nullptr);
    node.setProperty ("pos-height", bounds.getHeight(), nullptr);

    // Extra properties are set after the bounds, so one of them named like a bounds key replaces
    // the rectangle's value.
    for (const auto& property : properties)
        node.setProperty (property.name, property.value, nullptr);

    parent.appendChild (node, nullptr);
    return node;
}
} // namespace KestraTools
