#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Tessavon::FxRack
{
/** The colours of a module category: the module editor, its look-and-feels and its step
    sequencer each keep their own copy. Value type. */
struct CategoryColourScheme
{
    juce::String category;
    std::array<juce::Colour, 5> colours;

    /** The row of the category table whose name equals the category exactly (letter case
        included); the first row, "Delay & Reverb", name and all, for any other text. */
    static CategoryColourScheme forCategory (const juce::String& category);

    /** The fourteen rows of the table, in search order. */
    static const std::array<CategoryColourScheme, 14>& table();
};
} // namespace Tessavon::FxRack
