/*
 * Holds a fixed table of category names, each with five colours, and looks up a row by name. The
 * table is a function-local static, built on first use with C++'s thread-safe initialization, and
 * lives until the program ends, so references into it stay valid. The lookup always returns a row,
 * since an unknown name falls back to the first.
 */
#include "common/CategoryColours.h"

namespace Tessavon
{
const std::vector<CategoryColours>& categoryColours()
{
    // Rows are searched in this order and the first row is the fallback, so adding a row at the
    // front changes what unknown names get. Several rows repeat the same five colours; only their
    // names keep them apart.
    static const std::vector<CategoryColours> rows{
        {"Delay & Reverb",
         {juce::Colour (0xff3071d8U), juce::Colour (0xff0e69fbU), juce::Colour (0xff4a77bfU),
          juce::Colour (0xff3071d8U), juce::Colour (0xff0e69fbU)}},
        {"Saturation & Crunch",
         {juce::Colour (0xffef6b22U), juce::Colour (0xfffc5810U), juce::Colour (0xffd07543U),
          juce::Colour (0xffef6b22U), juce::Colour (0xfffc5810U)}},
        {"Dynamics",
         {juce::Colour (0xffd6b93eU), juce::Colour (0xfffbd119U), juce::Colour (0xffbfac54U),
          juce::Colour (0xffd6b93eU), juce::Colour (0xfffbd119U)}},
        {"Filters & EQ",
         {juce::Colour (0xff387511U), juce::Colour (0xff3a9300U), juce::Colour (0xff3a651fU),
          juce::Colour (0xff387511U), juce::Colour (0xff3a9300U)}},
        {"EQ Kit",
         {juce::Colour (0xff4a7c57U), juce::Colour (0xff579e68U), juce::Colour (0xff4a7c57U),
          juce::Colour (0xff579e68U), juce::Colour (0xff6dbf7fU)}},
        {"Modulation UNUSED",
         {juce::Colour (0xffda76ddU), juce::Colour (0xfff655fcU), juce::Colour (0xffca84cdU),
          juce::Colour (0xffda76ddU), juce::Colour (0xfff655fcU)}},
        {"Move & Modulate",
         {juce::Colour (0xffff7b7bU), juce::Colour (0xffff6464U), juce::Colour (0xffeb8e8eU),
          juce::Colour (0xffff7b7bU), juce::Colour (0xffff6464U)}},
        {"Texture",
         {juce::Colour (0xff00cca7U), juce::Colour (0xff00f7c8U), juce::Colour (0xff1fad93U),
          juce::Colour (0xff00cca7U), juce::Colour (0xff00f7c8U)}},
        {"Pitch & Time",
         {juce::Colour (0xff8fb5ddU), juce::Colour (0xff6fb3fcU), juce::Colour (0xff9ab4d0U),
          juce::Colour (0xff8fb5ddU), juce::Colour (0xff6fb3fcU)}},
        {"Routing",
         {juce::Colour (0xffe28eb9U), juce::Colour (0xfffc73baU), juce::Colour (0xffd59ab9U),
          juce::Colour (0xffe28eb9U), juce::Colour (0xfffc73baU)}},
        {"Spatial & Stereo",
         {juce::Colour (0xff4dac4cU), juce::Colour (0xff32ce2eU), juce::Colour (0xff619a60U),
          juce::Colour (0xff4dac4cU), juce::Colour (0xff32ce2eU)}},
        {"Time UNUSED",
         {juce::Colour (0xff377eb0U), juce::Colour (0xff0685e0U), juce::Colour (0xff4a77bfU),
          juce::Colour (0xff377eb0U), juce::Colour (0xff0685e0U)}},
        {"Utility",
         {juce::Colour (0xffe28eb9U), juce::Colour (0xfffc73baU), juce::Colour (0xffd59ab9U),
          juce::Colour (0xffe28eb9U), juce::Colour (0xfffc73baU)}},
        {"System",
         {juce::Colour (0xffe28eb9U), juce::Colour (0xfffc73baU), juce::Colour (0xffd59ab9U),
          juce::Colour (0xffe28eb9U), juce::Colour (0xfffc73baU)}}};
    return rows;
}

const CategoryColours& findCategoryColours (const juce::String& categoryName)
{
    const auto& rows = categoryColours();

    // This is exact juce::String equality, case included: "dynamics" does not match "Dynamics" and
    // falls through to the first row.
    for (const auto& row : rows)
        if (row.name == categoryName)
            return row;

    // An empty or unknown name returns the "Delay & Reverb" row. front() needs a table that is not
    // empty, which the fixed rows above guarantee.
    return rows.front();
}
} // namespace Tessavon
