#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tessavon::Pellomir
{
/** The list-type choice of a list group. */
struct ListHelper
{
    /** Adds the four list types ("Dropdown Menu", "Radio Group", "Cycle Button", "Stepped Knob /
        Slider") as items 1 to 4 and stores the value of item n, "0" to "3", in the box's property
        "ID_n". Does not clear the box first. */
    static std::function<void (juce::ComboBox&)> createListTypeMenuLambda();
};
} // namespace Tessavon::Pellomir
