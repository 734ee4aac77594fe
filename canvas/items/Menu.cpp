/*
 * Builds menu fillers that mark a combo box for selected-id use, add each item with a nonzero id,
 * and show the default id's text while nothing is selected.
 */
#include "canvas/items/Menu.h"

#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir::Menu
{
Mavrel::SettableProperty::MenuFiller createLambda (std::vector<std::pair<juce::String, int>> items, int defaultId)
{
    return [items = std::move (items), defaultId] (juce::ComboBox& comboBox)
    {
        comboBox.getProperties().set (DesignIds::useSelectedItemIdInComboboxLambda, true);

        for (const auto& [text, id] : items)
        {
            if (id == defaultId)
                comboBox.setTextWhenNothingSelected (text);

            // Id 0 can't be a combo box item.
            if (id != 0)
                comboBox.addItem (text, id);
        }
    };
}
} // namespace Tessavon::Pellomir::Menu
