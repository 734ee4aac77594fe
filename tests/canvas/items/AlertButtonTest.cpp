/*
 * Tests the alert button item by painting it into an image and reading pixels. It checks for a
 * one-pixel rounded border, no fill while normal, and a caption centred in its area. Colours come
 * from node keys, and the whole button is drawn at 45 % alpha when disabled. It also checks the
 * item's inspector entries and how the caption area and font behave at very small sizes.
 * ButtonScene builds the item from a node of the given size, and paint() draws it straight into a
 * transparent image without a parent.
 */
#include "canvas/items/AlertButtonComponent.h"
#include "canvas/state/BuiltInAssets.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace AlertButtonTests
{
namespace
{
using Tessavon::Pellomir::AlertButtonComponent;

struct ButtonScene : KestraTest::CanvasItemFixture
{
    // The size keys are set before build(), so the item is created at that size. EXPECT_NE reports
    // it when the built item is not an AlertButtonComponent.
    AlertButtonComponent& make (const juce::NamedValueSet& keys, int width = 80, int height = 30)
    {
        node = addNode ("AlertButton", keys);
        node.setProperty ("pos-width", width, nullptr);
        node.setProperty ("pos-height", height, nullptr);
        build();
        auto* item = dynamic_cast<AlertButtonComponent*> (canvasItemFor (node));
        EXPECT_NE (item, nullptr);
        return *item;
    }

    static juce::Image paint (AlertButtonComponent& item)
    {
        // The final true clears the image to transparent, so any pixel with alpha was drawn by the
        // item's paint.
        juce::Image image (juce::Image::ARGB, item.getWidth(), item.getHeight(), true);
        juce::Graphics g (image);
        item.paint (g);
        return image;
    }

    juce::ValueTree node;
};

/** The pixels of the area whose colour is the caption's. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    // Only exact matches are counted, so each counted pixel is painted fully in the given colour.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;

    return count;
}

/** The columns holding pixels with any alpha between the caption's rows. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Range<int> rows)
{
    // The scan skips two columns at each side, keeping the one-pixel border out of the caption's
    // ink.
    int first = image.getWidth(), last = -1;

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        for (int x = 2; x < image.getWidth() - 2; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }

    // The end is exclusive, hence last + 1.
    return {first, last + 1};
}

//==============================================================================
TEST (AlertButton, ANewButtonDrawsABorderAndACentredCaptionWithoutFill)
{
    ButtonScene scene;
    auto& item = scene.make ({{"text", "Cancel"}});
    const auto image = ButtonScene::paint (item);

    // This pixel sits on the left edge at mid-height. The next column and an inner pixel are
    // transparent, and the corner pixel is too because the border is rounded.
    EXPECT_EQ (image.getPixelAt (0, 15), juce::Colour (0xffb3a8a8)) << "1-pixel border";
    EXPECT_EQ (image.getPixelAt (1, 15).getAlpha(), 0) << "no wider than one pixel";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    EXPECT_EQ (image.getPixelAt (5, 15).getAlpha(), 0) << "no fill while normal";

    // 10, 2, 60 x 26 is the caption area of an 80 x 30 button, and some text pixels there are in
    // the caption colour.
    EXPECT_GT (countPixels (image, {10, 2, 60, 26}, juce::Colour (0xffccc4c4)), 0);

    // Centred in the caption area, measured with the font the item uses.
    const auto font = item.getCaptionFont (80, 30);
    const auto width = font.getStringWidthFloat ("Cancel");
    const auto ink = inkColumns (image, {8, 22});
    // The ink's middle must lie within 1.5 px of 40, half of 80, and its span may be at most the
    // string width plus 2.
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2.0, 40.0, 1.5);
    EXPECT_LE (ink.getLength(), (int) std::ceil (width) + 2);
}

TEST (AlertButton, KeysOfTheNodeReplaceTheColoursAndZeroRemovesFillOrBorder)
{
    struct Case
    {
        const char* key;
        const char* value;
        juce::Point<int> pixel;
        juce::uint32 expected;
    };

    // Each row sets one key and reads one pixel. "0" removes the border, a colour with or without
    // "#" replaces it, and the normal background fills the inside. The over background does not
    // show on a button that is not hovered.
    for (const auto& c : {Case{"AlertButtonBorderColourNormal", "0", {0, 15}, 0x00000000},
                          Case{"AlertButtonBorderColourNormal", "#ff112233", {0, 15}, 0xff112233},
                          Case{"AlertButtonBackgroundColourNormal", "ff445566", {5, 15}, 0xff445566},
                          Case{"AlertButtonBackgroundColourOver", "ff445566", {5, 15}, 0x00000000}})
    {
        ButtonScene scene;
        auto& item = scene.make ({{c.key, c.value}});
        EXPECT_EQ (ButtonScene::paint (item).getPixelAt (c.pixel.x, c.pixel.y).getARGB(), c.expected)
            << c.key << " " << c.value;
    }
}

TEST (AlertButton, ADisabledButtonDrawsAtFortyFivePercent)
{
    ButtonScene scene;
    auto& item = scene.make ({});
    item.setEnabled (false);
    // Both results equal the product rounded to nearest: 255 x 0.45 = 114.75 gives 115, and 128 x
    // 0.45 = 57.6 gives 58.
    EXPECT_EQ (ButtonScene::paint (item).getPixelAt (0, 15).getAlpha(), 115) << "255 x 0.45";

    // The key is changed on the node after the item exists, and the next paint already uses it.
    scene.node.setProperty ("AlertButtonBackgroundColourNormal", "80ffffff", nullptr);
    EXPECT_EQ (ButtonScene::paint (item).getPixelAt (5, 15).getAlpha(), 58) << "128 x 0.45";
}

TEST (AlertButton, TheInspectorListsCaptionFontAndTheColoursInUse)
{
    ButtonScene scene;
    // Keys that are set show their stored values as entry defaults ("0", "ff0000"). Keys that are
    // not set show the item's own colours, such as the border colour read earlier.
    auto& item = scene.make ({{"AlertButtonBackgroundColourNormal", "0"}, {"AlertButtonTextColourDown", "ff0000"}});
    const auto properties = item.getSettableProperties();

    ASSERT_FALSE (properties.empty());
    EXPECT_EQ (properties.front().name.toString(), "text");
    EXPECT_EQ (properties.front().displayName, "Display Text");

    const auto find = [&properties] (const juce::String& name) -> const Mavrel::SettableProperty*
    {
        for (const auto& p : properties)
            if (p.name.toString() == name)
                return &p;
        return nullptr;
    };

    // Neither the common tooltip entry nor allCaps is offered, while the font size sits in the
    // "Text" group.
    EXPECT_EQ (find ("tooltip"), nullptr) << "none of the common item entries";
    EXPECT_EQ (find ("allCaps"), nullptr);
    ASSERT_NE (find ("FontSize"), nullptr);
    EXPECT_EQ (find ("FontSize")->group, "Text");

    struct Case
    {
        const char* key;
        const char* shown;
        const char* label;
    };

    for (const auto& c : {Case{"AlertButtonBackgroundColourOver", "14ffffff", "Background Colour Over"},
                          Case{"AlertButtonBackgroundColourNormal", "0", "Background Colour Normal"},
                          Case{"AlertButtonTextColourDown", "ff0000", "Text Colour Down"},
                          Case{"AlertButtonBorderColourNormal", "ffb3a8a8", "Border Colour Normal"}})
    {
        const auto* entry = find (c.key);
        ASSERT_NE (entry, nullptr) << c.key;
        EXPECT_EQ (entry->defaultValue.toString(), c.shown) << c.key;
        EXPECT_EQ (entry->displayName, c.label) << c.key;
        EXPECT_EQ (entry->group, "Colours") << c.key;
        EXPECT_EQ (entry->type, Mavrel::SettableProperty::colour) << c.key;
    }
}

TEST (AlertButton, SmallButtonsKeepTheirCaptionAreaAndFontInRange)
{
    // The caption area is the button less 10 px on each side and 2 px at top and bottom, clamped
    // at zero. For 10 x 30 the width is 10 - 20, clamped to 0; for 80 x 3 the height is 3 - 4,
    // clamped to 0.
    EXPECT_EQ (AlertButtonComponent::getCaptionArea (10, 30), juce::Rectangle<int> (10, 2, 0, 26));
    EXPECT_EQ (AlertButtonComponent::getCaptionArea (80, 3), juce::Rectangle<int> (10, 2, 60, 0));

    ButtonScene scene;
    // The built-in regular font is stored as an asset so its hash can serve as the node's Font
    // key.
    const auto regular =
        Tessavon::Pellomir::BuiltInAssets::createAsset (scene.state, "RobotoRegular_ttf", 0)->getContentHash();
    // An opaque green background with no border makes any fill visible in the 80 x 1 image.
    auto& item = scene.make ({{"Font", regular},
                              {"FontSize", 0.5},
                              {"AlertButtonBackgroundColourNormal", "ff00ff00"},
                              {"AlertButtonBorderColourNormal", "0"}},
                             80, 1);
    ASSERT_TRUE (KestraTest::flushMessages());

    // FontSize 0.5 is treated as a fraction of the height when there is height, giving 20 at 41
    // px. At a height of 1 the caption area is empty, and 0.5 is used as the size itself.
    EXPECT_EQ (item.getCaptionFont (80, 41).getHeight(), 20.0f) << "a fraction of the height";
    EXPECT_EQ (item.getCaptionFont (80, 1).getHeight(), 0.5f) << "no height: the size itself";

    const auto image = ButtonScene::paint (item);
    EXPECT_EQ (image.getPixelAt (40, 0).getAlpha(), 0) << "a box of height 0 fills nothing";
}
} // namespace
} // namespace AlertButtonTests
