#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace Tessavon
{
/** A module category's name and the five colours that the module editor draws it with. */
struct CategoryColours
{
    juce::String name;
    std::array<juce::Colour, 5> colours;
};

/** The 14 category rows, "Delay & Reverb" first. */
const std::vector<CategoryColours>& categoryColours();

/** The row whose name equals the category name exactly, or row 0 when none does. */
const CategoryColours& findCategoryColours (const juce::String& categoryName);
} // namespace Tessavon
