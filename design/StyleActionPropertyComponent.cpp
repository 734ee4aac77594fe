/*
 * Builds the action row's button. A click runs the property's custom value function with true,
 * then, on a later message-loop turn, either updates the builder's selected node or refreshes the
 * row.
 */
#include "design/StyleActionPropertyComponent.h"

#include "design/MagicGUIBuilder.h"

namespace Mavrel
{
StyleActionPropertyComponent::StyleActionPropertyComponent (MagicGUIBuilder& builderToUse,
                                                            const SettableProperty& record, juce::ValueTree& nodeToEdit)
    : StylePropertyComponent (builderToUse, record, nodeToEdit)
{
    auto newButton = std::make_unique<juce::TextButton> (getDisplayName());
    button = newButton.get();

    button->onClick = [row = SafePointer<StyleActionPropertyComponent> (this)]
    {
        if (row == nullptr)
            return;

        // The function is copied first because running it may delete the row; the later
        // SafePointer check covers that case.
        const auto function = row->customValueFunction;
        function.process (true, {});

        juce::MessageManager::callAsync (
            [row]
            {
                if (row == nullptr)
                    return;

                if ((row->flags & SettableProperty::refreshSelectionAfterEdit) != 0)
                    row->builder.updateSelectedNode (false);
                else
                    row->refresh();
            });
    };

    addAndMakeVisible (*button);
    editor = std::move (newButton);
}
} // namespace Mavrel
