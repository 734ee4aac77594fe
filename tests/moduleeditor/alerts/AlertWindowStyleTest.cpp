/*
 * Checks that a default-constructed AlertWindowStyle holds fixed background, border, corner, icon,
 * font and per-role button settings. Colours are compared as packed ARGB numbers rather than as
 * Colour objects.
 */
#include "moduleeditor/AlertWindowStyle.h"

#include <gtest/gtest.h>

namespace Tessavon::FxRack
{
namespace
{
// Flattens one role's nine colours into a single array so one comparison checks a whole role. The
// order is background, border, then text, each as normal, over and down.
std::array<juce::uint32, 9> argbOf (const AlertButtonColours& c)
{
    return {c.backgroundColourNormal.getARGB(), c.backgroundColourOver.getARGB(), c.backgroundColourDown.getARGB(),
            c.borderColourNormal.getARGB(),     c.borderColourOver.getARGB(),     c.borderColourDown.getARGB(),
            c.textColourNormal.getARGB(),       c.textColourOver.getARGB(),       c.textColourDown.getARGB()};
}

TEST (AlertWindowStyleTest, DefaultsAreTheBuiltInLook)
{
    const AlertWindowStyle style;

    EXPECT_EQ (style.backgroundTopColour.getARGB(), 0xff181818u);
    EXPECT_EQ (style.backgroundBottomColour.getARGB(), 0xff101010u);
    EXPECT_EQ (style.borderColour.getARGB(), 0xfff50021u);
    EXPECT_FLOAT_EQ (style.borderSize, 2.0f);
    EXPECT_FLOAT_EQ (style.cornerRadius, 16.0f);
    EXPECT_FALSE (style.createWarningIcon);

    using Row = std::array<juce::uint32, 9>;
    // An ARGB value of 0 has zero alpha, so the primary role draws no border at all. Its text
    // colour is the same in all three states.
    const Row primary{0xffccc4c4, 0xffded7d7, 0xffb3a8a8, 0, 0, 0, 0xff272222, 0xff272222, 0xff272222};
    // Secondary and tertiary share this outlined set. Its background is fully transparent when
    // normal, and its border colour does not change with state.
    const Row outlined{0,          0x14ffffff, 0x24ffffff, 0xffb3a8a8, 0xffb3a8a8,
                       0xffb3a8a8, 0xffccc4c4, 0xffccc4c4, 0xffccc4c4};
    EXPECT_EQ (argbOf (style.getButtonColours (AlertButtonRole::primary)), primary);
    EXPECT_EQ (argbOf (style.getButtonColours (AlertButtonRole::secondary)), outlined);
    EXPECT_EQ (argbOf (style.getButtonColours (AlertButtonRole::tertiary)), outlined);
    // The array is also read directly, so slot 1 must hold the outlined set and not only what
    // getButtonColours returns for a role.
    EXPECT_EQ (argbOf (style.buttonColours[1]), outlined);
}

TEST (AlertWindowStyleTest, FontsAreTheBuiltInRobotoFaces)
{
    const AlertWindowStyle style;

    struct Case
    {
        const juce::Font& font;
        const char* typefaceStyle;
        float height;
    };
    // Each Case holds a reference into style, which lives until the end of the test. The style
    // name is read from the typeface the font actually resolves to.
    for (const auto& c : {Case{style.titleFont, "Bold", 12.0f}, Case{style.messageFont, "Regular", 11.0f},
                          Case{style.buttonFont, "Regular", 12.0f}})
    {
        // Two cases share "Regular"; when one of them fails, the expected height shows which font
        // it was.
        SCOPED_TRACE (c.typefaceStyle);
        EXPECT_EQ (c.font.getTypefaceName(), "Roboto");
        EXPECT_EQ (c.font.getTypefacePtr()->getStyle(), c.typefaceStyle);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
    }
}

} // namespace
} // namespace Tessavon::FxRack
