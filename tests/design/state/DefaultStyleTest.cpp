/*
 * Tests for createDefaultStyle. Each call must yield a fresh, parentless tree with equal content.
 * That content must match a fixed XML text of the built-in classes and types, with numbers stored
 * as ints.
 */
#include "design/state/DefaultStyle.h"

#include <gtest/gtest.h>

namespace
{
TEST (DefaultStyle, EveryCallBuildsANewUnattachedTree)
{
    auto first = Mavrel::createDefaultStyle();
    const auto second = Mavrel::createDefaultStyle();

    EXPECT_TRUE (first.isEquivalentTo (second));
    // The content is equivalent but the objects differ: ValueTree's == compares identity, not
    // content.
    EXPECT_NE (first, second);
    EXPECT_FALSE (first.getParent().isValid());

    // Changing the first copy must not reach the second, whose first "Types" child keeps a border
    // of 0.
    first.getChildWithName ("Types").getChild (0).setProperty ("border", 9, nullptr);
    EXPECT_EQ (second.getChildWithName ("Types").getChild (0)["border"], juce::var (0));
}

TEST (DefaultStyle, HoldsTheBuiltInClassesAndTypes)
{
    const auto expected = R"(<Style name="default">
  <Nodes/>
  <Classes>
    <plot-view border="2" background-color="black" border-color="silver" display="contents"/>
    <nomargin margin="0" padding="0" border="0"/>
    <group margin="5" padding="5" border="2" flex-direction="column"/>
    <transparent background-color="transparentblack"/>
  </Classes>
  <Types>
    <Slider border="0" slider-textbox="textbox-below"/>
    <ToggleButton border="0" max-height="50" caption-size="0" text="Active"/>
    <TextButton border="0" max-height="50" caption-size="0"/>
    <ComboBox border="0" max-height="50" caption-size="0"/>
    <Plot border="0" margin="0" padding="0" background-color="00000000" radius="0"/>
    <XYDragComponent border="0" margin="0" padding="0" background-color="00000000" radius="0"/>
  </Types>
</Style>
)";
    const auto style = Mavrel::createDefaultStyle();
    // Leaving out the header, using "\n" line ends and a wide wrap length make the output
    // comparable to the literal text above.
    auto format = juce::XmlElement::TextFormat().withoutHeader();
    format.newLineChars = "\n";
    format.lineWrapLength = 1000;
    EXPECT_EQ (style.createXml()->toString (format), juce::String (expected));
    EXPECT_TRUE (style.getChildWithName ("Types").getChildWithName ("Plot")["border"].isInt())
        << "numbers are whole numbers";
}
} // namespace
