/*
 * Tests how the stylesheet turns a node's "background-image" key into an image. The key must hold
 * the content hash of a stored raster asset. An SVG drawing, an unknown hash, a non-string value,
 * or a value set only on a style class all give a null image.
 */
#include "canvas/Stylesheet.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace
{
TEST (CanvasStylesheet, BackgroundImagesComeFromStoredRasterAssets)
{
    KestraTest::CanvasItemFixture fixture;
    auto& stylesheet = fixture.builder->getStylesheet();
    // Two assets are stored at the same 6 x 4 size, one raster and one SVG, so their content
    // hashes can serve as key values.
    const auto png = fixture.state.storeAsset (KestraTest::assetOf (KestraTest::pngBytes (6, 4), "picture"));
    const auto svg = fixture.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (6, 4), "drawing"));

    auto node = fixture.addNode ("Plain");
    EXPECT_TRUE (stylesheet.getBackgroundImage (node).isNull()) << "no property";

    node.setProperty ("background-image", png->getContentHash(), nullptr);
    const auto image = stylesheet.getBackgroundImage (node);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (6, 4));
    EXPECT_EQ (image.getPixelAt (3, 2), juce::Colours::orange);

    node.setProperty ("background-image", svg->getContentHash(), nullptr);
    EXPECT_TRUE (stylesheet.getBackgroundImage (node).isNull()) << "a drawing is no background image";

    const auto storedCount = fixture.state.getAssetStore()->getNumAssets();
    // This is a hash that no stored asset has. The asset count taken just before shows that the
    // failed lookup stores nothing new.
    node.setProperty ("background-image", juce::String::repeatedString ("0f", 64), nullptr);
    EXPECT_TRUE (stylesheet.getBackgroundImage (node).isNull()) << "no stored asset under the hash";
    EXPECT_EQ (fixture.state.getAssetStore()->getNumAssets(), storedCount) << "the lookup creates nothing";

    node.setProperty ("background-image", 17, nullptr);
    EXPECT_TRUE (stylesheet.getBackgroundImage (node).isNull());

    // The class "big" gets the valid hash in the current style, so only a lookup through the
    // node's class could find an image.
    auto big = stylesheet.getCurrentStyle()
                   .getOrCreateChildWithName ("Classes", nullptr)
                   .getOrCreateChildWithName ("big", nullptr);
    big.setProperty ("background-image", png->getContentHash(), nullptr);
    node.removeProperty ("background-image", nullptr);
    node.setProperty ("class", "big", nullptr);
    EXPECT_TRUE (stylesheet.getBackgroundImage (node).isNull()) << "only the node's own value counts";
}
} // namespace
