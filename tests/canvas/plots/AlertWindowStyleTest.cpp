/*
 * Tests how an alert window style is built from a node's properties. The style comes either from
 * flat Alert keys on the node or, when the node holds an AlertWindowTemplateXml that parses, from
 * an XML template whose root and role nodes carry the settings. StyleScene builds styles through
 * the fixture's builder and creates built-in assets, whose content hashes the nodes use to name
 * fonts and pictures. templateText writes the template that a valid case needs. The tests cover
 * defaults, colour parsing, fallback on bad templates, fonts, per-role button colours and the
 * lifetime of the warning icon factory.
 */
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "canvas/state/BuiltInAssets.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/canvas/plots/AlertTestSupport.h"

#include <gtest/gtest.h>

namespace AlertWindowStyleTests
{
namespace
{
namespace Alert = Tessavon::Pellomir::AlertWindowStyleProperties;
using Tessavon::FxRack::AlertWindowStyle;
using Tessavon::Pellomir::BuiltInAssets;

struct StyleScene : KestraTest::CanvasItemFixture
{
    AlertWindowStyle styleOf (const juce::NamedValueSet& keys)
    {
        // The keys sit on a fresh ItemGroup node that is never added to the state; only the
        // builder comes from the fixture.
        return Alert::createAlertWindowStyle (*builder, KestraTest::nodeWithKeys ("ItemGroup", keys));
    }

    juce::String hashOf (const char* builtInResource)
    {
        // Creates the built-in asset in the scene's state and returns its content hash; nodes name
        // the asset by that text, as the Font and Assets keys below do.
        return BuiltInAssets::createAsset (state, builtInResource, 0)->getContentHash();
    }
};

/** A template whose dialog root and role nodes carry the keys. */
juce::String templateText (const juce::NamedValueSet& rootKeys, const juce::Array<juce::ValueTree>& roleNodes = {})
{
    auto root = KestraTest::nodeWithKeys ("View", rootKeys);
    // Marks this View as the dialog root; the role nodes hang below it, and the whole is wrapped
    // as magic, then View, then root.
    root.setProperty ("AlertWindowRole", "AlertWindowRoot", nullptr);

    for (const auto& node : roleNodes)
        root.appendChild (node, nullptr);

    juce::ValueTree view ("View");
    view.appendChild (root, nullptr);
    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);
    return magic.toXmlString();
}

//==============================================================================
TEST (AlertWindowStyle, ANodeWithoutAlertKeysGivesTheDefaultStyle)
{
    StyleScene scene;
    EXPECT_EQ (KestraTest::describeAlertStyle (scene.styleOf ({})),
               KestraTest::describeAlertStyle (AlertWindowStyle()));
    // Only the border size should differ from a default style, so the flat key leaves every other
    // field, the corner radius included, at its default.
    AlertWindowStyle thicker;
    thicker.borderSize = 3.5f;
    EXPECT_EQ (KestraTest::describeAlertStyle (scene.styleOf ({{"AlertBorderSize", "3.5"}})),
               KestraTest::describeAlertStyle (thicker))
        << "the flat form keeps the corner radius";
}

TEST (AlertWindowStyle, FlatBackgroundSetsBothEndsOnlyWithAnAlphaByte)
{
    StyleScene scene;

    struct Case
    {
        const char* text;
        juce::uint32 top, bottom;
    };

    // Eight hex digits, with or without a leading #, set both ends to that colour; six digits or
    // an empty text leave both ends at 0xff181818 and 0xff101010.
    for (const auto& c : {Case{"ff336699", 0xff336699, 0xff336699}, Case{"#80336699", 0x80336699, 0x80336699},
                          Case{"336699", 0xff181818, 0xff101010}, Case{"", 0xff181818, 0xff101010}})
    {
        const auto style = scene.styleOf ({{"AlertBackgroundColour", c.text}});
        EXPECT_EQ (style.backgroundTopColour.getARGB(), c.top) << c.text;
        EXPECT_EQ (style.backgroundBottomColour.getARGB(), c.bottom) << c.text;
    }
}

TEST (AlertWindowStyle, TemplatesThatAreNotPlainMagicDocumentsFallBackToTheFlatKeys)
{
    StyleScene scene;
    juce::String deep;

    // Three hundred unclosed nested elements; this text, like the other three, must be rejected as
    // a template.
    for (int i = 0; i < 300; ++i)
        deep << "<a>";

    const juce::String texts[] = {
        "not xml at all",
        "<other><View/></other>",
        "<!DOCTYPE magic [<!ENTITY e \"x\">]><magic><View/></magic>",
        "<magic><View>" + deep + "</View></magic>",
    };

    for (const auto& text : texts)
    {
        // The border size of 5 must still apply and the background must stay at its default, which
        // shows that the flat keys were read.
        const auto style = scene.styleOf ({{"AlertWindowTemplateXml", text}, {"AlertBorderSize", 5}});
        EXPECT_EQ (style.borderSize, 5.0f) << text.substring (0, 40);
        EXPECT_EQ (style.backgroundTopColour.getARGB(), 0xff181818u) << text.substring (0, 40);
    }
}

TEST (AlertWindowStyle, AValidTemplateMakesTheFlatKeysIrrelevant)
{
    StyleScene scene;
    const auto style = scene.styleOf (
        {{"AlertWindowTemplateXml", templateText ({})}, {"AlertBorderColour", "ff00ff00"}, {"AlertBorderSize", 5}});

    // A template root without keys gives the template's own results, border 0xfff50021 and size 2,
    // and ignores the flat keys set on the node.
    EXPECT_EQ (style.borderColour.getARGB(), 0xfff50021u);
    EXPECT_EQ (style.borderSize, 2.0f);
    EXPECT_EQ (style.backgroundTopColour.getARGB(), 0xff101010u) << "a root without colour takes the bottom one";
    EXPECT_EQ (style.backgroundBottomColour.getARGB(), 0xff101010u);

    // Root keys set the background, border colour, border size and corner radius.
    const auto styled = scene.styleOf (
        {{"AlertWindowTemplateXml",
          templateText (
              {{"background-color", "ff223344"}, {"border-color", "ff00ff00"}, {"border", 3}, {"radius", 6}})}});
    EXPECT_EQ (styled.backgroundTopColour.getARGB(), 0xff223344u);
    EXPECT_EQ (styled.borderColour.getARGB(), 0xff00ff00u);
    EXPECT_EQ (styled.borderSize, 3.0f);
    EXPECT_EQ (styled.cornerRadius, 6.0f);
}

TEST (AlertWindowStyle, FontsTakeTheirSizeAndFaceFromTheRoleNodes)
{
    StyleScene scene;
    // The message font names the bold asset by content hash; the button names an asset that does
    // not exist.
    const auto bold = scene.hashOf ("RobotoBold_ttf");
    const auto style = scene.styleOf (
        {{"AlertWindowTemplateXml",
          templateText ({}, {juce::ValueTree ("Text", {{"AlertWindowRole", "AlertWindowTitle"}, {"FontSize", 20}}),
                             juce::ValueTree ("Text", {{"AlertWindowRole", "AlertWindowMessage"}, {"Font", bold}}),
                             juce::ValueTree ("Button", {{"AlertWindowRole", "AlertWindowPrimaryButton"},
                                                         {"Font", "no such asset"},
                                                         {"FontSize", 15}})})}});
    const AlertWindowStyle defaults;

    // The title sets only a size, so its face stays the default one.
    EXPECT_EQ (style.titleFont.getTypefaceName(), defaults.titleFont.getTypefaceName());
    EXPECT_EQ (style.titleFont.getTypefaceStyle(), defaults.titleFont.getTypefaceStyle());
    EXPECT_EQ (style.titleFont.getHeight(), 20.0f);

    EXPECT_EQ (style.messageFont.getTypefaceStyle(), "Bold") << "the asset's face";
    // An unknown asset leaves the face at its default, while FontSize still applies.
    EXPECT_EQ (style.buttonFont.getTypefaceStyle(), defaults.buttonFont.getTypefaceStyle()) << "no such asset";
    EXPECT_EQ (style.buttonFont.getHeight(), 15.0f);
}

TEST (AlertWindowStyle, ButtonColourKeysChangeTheirOwnRoleOnly)
{
    StyleScene scene;
    // The secondary button role maps to index 1 of buttonColours; the keys name three of its nine
    // colours.
    const auto style = scene.styleOf (
        {{"AlertWindowTemplateXml",
          templateText ({}, {juce::ValueTree ("AlertButton", {{"AlertWindowRole", "AlertWindowSecondaryButton"},
                                                              {"AlertButtonBackgroundColourNormal", "0"},
                                                              {"AlertButtonBackgroundColourOver", "0"},
                                                              {"AlertButtonTextColourDown", "11223344"}})})}});
    const AlertWindowStyle defaults;

    // The text 0 parses to a fully transparent colour, equal to a default juce::Colour.
    EXPECT_EQ (style.buttonColours[1].backgroundColourNormal, juce::Colour());
    EXPECT_EQ (style.buttonColours[1].backgroundColourOver, juce::Colour());
    EXPECT_EQ (style.buttonColours[1].textColourDown.getARGB(), 0x11223344u) << "any alpha";
    // Indexes 2 and 0 keep their defaults, so the keys changed only their own role.
    EXPECT_EQ (style.buttonColours[2].backgroundColourOver, defaults.buttonColours[2].backgroundColourOver);
    EXPECT_EQ (style.buttonColours[0].backgroundColourNormal, defaults.buttonColours[0].backgroundColourNormal);
}

TEST (AlertWindowStyle, TheWarningIconFactoryCopiesADrawableWhileTheBuilderLives)
{
    StyleScene scene;
    const auto iconStyle = [&scene] (const juce::String& assetName)
    {
        return scene.styleOf (
            {{"AlertWindowTemplateXml",
              templateText ({}, {juce::ValueTree ("Image", {{"AlertWindowRole", "AlertWindowWarningIcon"},
                                                            {"Assets:NormalImageA", assetName}})})}});
    };

    // An empty asset name leaves the factory unset.
    EXPECT_FALSE (iconStyle ({}).createWarningIcon) << "an empty name sets no factory";

    const auto font = iconStyle (scene.hashOf ("RobotoRegular_ttf"));
    ASSERT_TRUE (font.createWarningIcon);
    // A font asset has a content hash but no drawable, so the factory exists and returns null.
    EXPECT_EQ (font.createWarningIcon(), nullptr) << "an asset without a drawable";

    const auto picture = iconStyle (scene.hashOf ("Button_Default_Off_Normal_svg"));
    ASSERT_TRUE (picture.createWarningIcon);
    const auto first = picture.createWarningIcon();
    ASSERT_NE (first, nullptr);
    // Each call yields a distinct object, so every caller owns its own icon.
    EXPECT_NE (first.get(), picture.createWarningIcon().get()) << "a new copy on every call";

    // Once the builder is gone, the factory still runs but returns null.
    scene.builder.reset();
    EXPECT_EQ (picture.createWarningIcon(), nullptr) << "the style outlives the editor";
}
} // namespace
} // namespace AlertWindowStyleTests
