/*
 * Creates the inspector row for one settable property, choosing the editor component by the
 * property's type. Text, number, toggle and action properties get their matching editors. Colour,
 * gradient and choice properties are handed copies of the property record. A multi-list property
 * that covers fewer than two nodes gets a list editor filled from its menu filler; one that covers
 * several nodes falls back to a text editor. Any other type gets no row.
 */
#include "design/MagicGUIBuilder.h"
#include "design/MultiListPropertyComponent.h"
#include "design/ReadableName.h"
#include "design/StyleActionPropertyComponent.h"
#include "design/StyleBoolPropertyComponent.h"
#include "design/StyleChoicePropertyComponent.h"
#include "design/StyleColourPropertyComponent.h"
#include "design/StyleGradientPropertyComponent.h"
#include "design/StyleTextPropertyComponent.h"

namespace Mavrel
{
namespace
{
// Height in pixels of each row of the multi-list editor.
constexpr int multiListRowHeight = 25;

std::unique_ptr<juce::PropertyComponent> createMultiList (const SettableProperty& property, juce::ValueTree& node)
{
    // The filler is run on a throwaway combo box only to collect its item texts in menu order; the
    // item ids are dropped, and without a filler the list is empty.
    juce::StringArray choices;
    if (property.menuFiller)
    {
        juce::ComboBox scratch;
        property.menuFiller (scratch);
        for (int i = 0; i < scratch.getNumItems(); ++i)
            choices.add (scratch.getItemText (i));
    }

    const auto name =
        property.displayName.isNotEmpty() ? property.displayName : makeReadableName (property.name.toString());

    // Bound to the node's property without undo, with the chosen entries joined by single spaces.
    return std::make_unique<MultiListPropertyComponent> (node.getPropertyAsValue (property.name, nullptr), name,
                                                         choices, " ", multiListRowHeight);
}
} // namespace

std::unique_ptr<juce::PropertyComponent>
MagicGUIBuilder::createStylePropertyComponent (const SettableProperty& property, juce::ValueTree& node)
{
    switch (property.type)
    {
        case SettableProperty::text:
        case SettableProperty::number:
            return std::make_unique<StyleTextPropertyComponent> (*this, property, node);

        case SettableProperty::colour:
            return std::make_unique<StyleColourPropertyComponent> (*this, SettableProperty (property), node);

        case SettableProperty::gradient:
            return std::make_unique<StyleGradientPropertyComponent> (*this, SettableProperty (property), node);

        case SettableProperty::toggle:
            return std::make_unique<StyleBoolPropertyComponent> (*this, property, node);

        case SettableProperty::choice:
        case SettableProperty::multiChoice:
        {
            const SettableProperty copy (property);
            return std::make_unique<StyleChoicePropertyComponent> (*this, copy, node, copy.menuFiller,
                                                                   property.type == SettableProperty::multiChoice);
        }

        case SettableProperty::multiList:
            // A multi-list that spans two or more nodes is edited as plain text instead.
            if (property.nodes.size() < 2)
                return createMultiList (property, node);
            return std::make_unique<StyleTextPropertyComponent> (*this, property, node);

        case SettableProperty::action:
            return std::make_unique<StyleActionPropertyComponent> (*this, property, node);

        // Types without an editor give no row.
        default:
            return {};
    }
}
} // namespace Mavrel
