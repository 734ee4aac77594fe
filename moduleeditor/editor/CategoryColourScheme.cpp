/*
 * Holds the fixed category colour table and looks rows up in it by name. The table is built once,
 * on the first call to table(), as a function-local static, and is then shared by reference.
 * forCategory copies out a row.
 */
#include "moduleeditor/editor/CategoryColourScheme.h"

namespace Tessavon::FxRack
{
namespace
{
CategoryColourScheme makeRow (const char* category, juce::uint32 c0, juce::uint32 c1, juce::uint32 c2, juce::uint32 c3,
                              juce::uint32 c4)
{
    // Rows are written as 24-bit RGB; ORing in the top byte makes each colour fully opaque, so
    // 0x3071d8 becomes 0xff3071d8.
    const auto opaque = [] (juce::uint32 rgb) { return juce::Colour (0xff000000u | rgb); };
    return {category, {opaque (c0), opaque (c1), opaque (c2), opaque (c3), opaque (c4)}};
}
} // namespace

const std::array<CategoryColourScheme, 14>& CategoryColourScheme::table()
{
    // The order is the search order: forCategory takes the first name that matches and falls back
    // to row 0. Some rows share all five colours, but rows are matched by name only.
    static const std::array<CategoryColourScheme, 14> rows{
        makeRow ("Delay & Reverb", 0x3071d8, 0x0e69fb, 0x4a77bf, 0x3071d8, 0x0e69fb),
        makeRow ("Saturation & Crunch", 0xef6b22, 0xfc5810, 0xd07543, 0xef6b22, 0xfc5810),
        makeRow ("Dynamics", 0xd6b93e, 0xfbd119, 0xbfac54, 0xd6b93e, 0xfbd119),
        makeRow ("Filters & EQ", 0x387511, 0x3a9300, 0x3a651f, 0x387511, 0x3a9300),
        makeRow ("EQ Kit", 0x4a7c57, 0x579e68, 0x4a7c57, 0x579e68, 0x6dbf7f),
        makeRow ("Modulation UNUSED", 0xda76dd, 0xf655fc, 0xca84cd, 0xda76dd, 0xf655fc),
        makeRow ("Move & Modulate", 0xff7b7b, 0xff6464, 0xeb8e8e, 0xff7b7b, 0xff6464),
        makeRow ("Texture", 0x00cca7, 0x00f7c8, 0x1fad93, 0x00cca7, 0x00f7c8),
        makeRow ("Pitch & Time", 0x8fb5dd, 0x6fb3fc, 0x9ab4d0, 0x8fb5dd, 0x6fb3fc),
        makeRow ("Routing", 0xe28eb9, 0xfc73ba, 0xd59ab9, 0xe28eb9, 0xfc73ba),
        makeRow ("Spatial & Stereo", 0x4dac4c, 0x32ce2e, 0x619a60, 0x4dac4c, 0x32ce2e),
        makeRow ("Time UNUSED", 0x377eb0, 0x0685e0, 0x4a77bf, 0x377eb0, 0x0685e0),
        makeRow ("Utility", 0xe28eb9, 0xfc73ba, 0xd59ab9, 0xe28eb9, 0xfc73ba),
        makeRow ("System", 0xe28eb9, 0xfc73ba, 0xd59ab9, 0xe28eb9, 0xfc73ba),
    };
    return rows;
}

CategoryColourScheme CategoryColourScheme::forCategory (const juce::String& category)
{
    // This is a linear, case-sensitive comparison. The fallback copy carries row 0's own name, not
    // the text that was asked for.
    for (const auto& row : table())
        if (row.category == category)
            return row;

    return table().front();
}
} // namespace Tessavon::FxRack
