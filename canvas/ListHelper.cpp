/*
 * Fills the list-type combo box with item IDs one above the stored values. Each ID_n property maps
 * an ID back to its value, so item 1 stands for 0 and item 4 for 3.
 */
#include "canvas/ListHelper.h"

namespace Tessavon::Pellomir
{
std::function<void (juce::ComboBox&)> ListHelper::createListTypeMenuLambda()
{
    return [] (juce::ComboBox& comboBox)
    {
        static const char* const names[] = {"Dropdown Menu", "Radio Group", "Cycle Button", "Stepped Knob / Slider"};

        for (int value = 0; value < (int) std::size (names); ++value)
        {
            const auto itemId = value + 1;
            comboBox.addItem (names[value], itemId);
            comboBox.getProperties().set ("ID_" + juce::String (itemId), juce::String (value));
        }
    };
}
} // namespace Tessavon::Pellomir
