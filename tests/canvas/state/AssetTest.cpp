/*
 * Checks the Asset type from outside: how raw bytes are sorted into a picture, a font, a PDF
 * document or nothing, and the main colour, layout and content hash that follow. It also covers
 * centred drawing, turned copies for the other layout, and holder counting by undo actions. It
 * then drives a CanvasState's asset store, where equal bytes are stored once and the font asset is
 * picked by name. It ends with the hook of ReferenceCountedObject. Every asset here is built
 * through KestraTest::assetOf, so it starts outside any store.
 */
#include "tests/canvas/state/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::Asset;
using Tessavon::Pellomir::CanvasState;

TEST (Asset, DecodesBytesIntoDrawingsFontsAndDocuments)
{
    const juce::String circle = "<circle cx=\"20\" cy=\"20\" r=\"20\" style=\"fill:#eca72c\"/>";
    const juce::String noColour = "<rect width=\"89\" height=\"120\" fill=\"#123456\"/>";

    // One row per input: what the bytes should become, plus the colour, layout and outline flag
    // expected of the result.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // Layout handed to the constructor. With 0, a picture takes its layout from its aspect
        // ratio; a font, a document or garbage keeps the value given, as the TrueType (0 → 0) and
        // garbage (2 → 2) rows show.
        int layoutIn;
        juce::uint32 colour;
        int layout;
        bool drawable, font, pdf, shaped;
    };

    // Worked rows: the 6 x 4 PNG is wider than tall, so it is horizontal. The 89 x 120 SVG is
    // taller than wide, so it is vertical. The 100 x 10 rectangle passed in as vertical stays
    // vertical, and it takes 0xff336699 from rectangleSvg's default style fill:#336699.
    const Case cases[] = {
        {"PNG", KestraTest::pngBytes (6, 4), 0, 0, Asset::horizontal, true, false, false, false},
        {"SVG, first fill eca72c, circle", KestraTest::svgBytes ("40", "40", circle), 0, 0xffeca72c, Asset::horizontal,
         true, false, false, true},
        {"SVG without fill:#, 89 x 120", KestraTest::svgBytes ("89", "120", noColour), 0, 0x000000ff, Asset::vertical,
         true, false, false, false},
        {"SVG 33 x 33", KestraTest::rectangleSvg (33, 33, "fill:#fff;stroke:#000"), 0, 0x000fffff, Asset::horizontal,
         true, false, false, false},
        {"wide SVG passed in as vertical", KestraTest::rectangleSvg (100, 10), Asset::vertical, 0xff336699,
         Asset::vertical, true, false, false, false},
        {"TrueType", KestraTest::builtInBytes ("RobotoThin_ttf"), 0, 0, 0, false, true, false, false},
        {"PDF", KestraTest::bytesOf ("%PDF-1.4 not much of a document"), 0, 0, 0, false, false, true, false},
        {"garbage", KestraTest::bytesOf ("neither picture, font nor document"), 2, 0, 2, false, false, false, false},
    };

    for (const auto& c : cases)
    {
        const auto asset = KestraTest::assetOf (c.bytes, "name", c.layoutIn);
        EXPECT_EQ (asset->getDrawable() != nullptr, c.drawable) << c.what;
        EXPECT_EQ (asset->isFont(), c.font) << c.what;
        EXPECT_EQ (asset->isPdf(), c.pdf) << c.what;
        EXPECT_EQ (asset->getMainColour().getARGB(), c.colour) << c.what;
        EXPECT_EQ (asset->getLayout(), c.layout) << c.what;
        EXPECT_EQ (asset->hasShapedOutline(), c.shaped) << c.what;

        // Only a picture, a font or a document counts as content, so only those must carry the
        // digest of their bytes and keep those bytes in their data.
        const auto hasContent = c.drawable || c.font || c.pdf;
        EXPECT_EQ (asset->hasContent(), hasContent) << c.what;
        // An asset without content has an empty hash rather than the digest of its bytes.
        EXPECT_EQ (asset->getContentHash(),
                   hasContent ? CanvasState::assetDigest (c.bytes.getData(), c.bytes.getSize()) : juce::String())
            << c.what;
        EXPECT_EQ (asset->getData() != nullptr && asset->getData()->bytes == c.bytes, hasContent) << c.what;
    }

    // The digest is 128 characters even for zero bytes, and written in lowercase hexadecimal.
    EXPECT_EQ (CanvasState::assetDigest ("", 0).length(), 128);
    EXPECT_TRUE (CanvasState::assetDigest ("abc", 3).containsOnly ("0123456789abcdef"));
}

TEST (Asset, DrawsCentredKeepingItsAspectRatio)
{
    // The 10 x 20 picture drawn into a 40 x 40 box is scaled to 20 x 40 and centred, so it covers
    // x 10 to 30 and the whole height.
    const auto tall = KestraTest::assetOf (KestraTest::rectangleSvg (10, 20, "fill:#ff0000"));
    // The PDF is drawn over the same box afterwards; the transparent pixels checked below show it
    // paints nothing there.
    const auto pdf = KestraTest::assetOf (KestraTest::bytesOf ("%PDF"));
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        tall->drawWithin (g, {0.0f, 0.0f, 40.0f, 40.0f});
        pdf->drawWithin (g, {0.0f, 0.0f, 40.0f, 40.0f});
    }

    // (20, 20) and (12, 2) lie inside the centred 20-wide band, while (5, 20) and (35, 20) lie in
    // the empty margins on either side.
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (12, 2), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0) << "the picture is 20 wide, centred";
    EXPECT_EQ (image.getPixelAt (35, 20).getAlpha(), 0);
}

TEST (Asset, OrientationCopiesTurnTheDrawing)
{
    // 10 x 40 gives a vertical asset; 30 x 10 gives a horizontal one.
    const auto tall = KestraTest::assetOf (KestraTest::rectangleSvg (10, 40));
    const auto wide = KestraTest::assetOf (KestraTest::rectangleSvg (30, 10));
    ASSERT_EQ (tall->getLayout(), Asset::vertical);

    // Asking for the layout an asset already has returns that same object, not a copy.
    EXPECT_EQ (wide->withHorizontalLayout(), wide);
    EXPECT_EQ (tall->withVerticalLayout(), tall);

    const auto turned = tall->withHorizontalLayout();
    EXPECT_NE (turned, tall);
    EXPECT_EQ (turned->getLayout(), Asset::horizontal);
    // The turn moves the origin to x = 40, the tall picture's height, and the turned bounds are 40
    // wide.
    EXPECT_NEAR (juce::Point<float>().transformedBy (turned->getTransform()).x, 40.0f, 1.0e-4f);
    EXPECT_NEAR (turned->getBounds().getWidth(), 40.0f, 1.0e-3f);
    // The turned copy is a new asset that keeps the same data object.
    EXPECT_EQ (turned->getData(), tall->getData()) << "copies share the bytes";

    // Going the other way, the 30 x 10 picture's origin lands at y = 30 and its height becomes 30.
    const auto upright = wide->withVerticalLayout();
    EXPECT_NEAR (juce::Point<float>().transformedBy (upright->getTransform()).y, 30.0f, 1.0e-4f);
    EXPECT_NEAR (upright->getBounds().getHeight(), 30.0f, 1.0e-3f);

    const auto pdf = KestraTest::assetOf (KestraTest::bytesOf ("%PDF"));
    // A document has no picture to turn, so its copy keeps an identity transform and, as the next
    // check shows, is no longer a PDF.
    EXPECT_TRUE (pdf->withVerticalLayout()->getTransform().isIdentity()) << "no layout: no turn";
    EXPECT_FALSE (pdf->withVerticalLayout()->isPdf()) << "a copy is never a document";
}

TEST (Asset, UndoActionsAreCountedAsHolders)
{
    struct HoldingAction : public Asset::UndoableAction
    {
        // holdAsset registers the action as a holder and also takes a reference, so the count goes
        // from 1 (the test's pointer) to 2.
        explicit HoldingAction (const Asset::Ptr& asset) { holdAsset (asset); }
        bool perform() override { return true; }
        bool undo() override { return true; }
    };

    const auto asset = KestraTest::assetOf (KestraTest::rectangleSvg (4, 4));
    auto action = std::make_unique<HoldingAction> (asset);
    EXPECT_EQ (asset->getNumHolders(), 1);
    EXPECT_EQ (asset->getReferenceCount(), 2);
    // Destroying the action releases both its holder entry and its reference.
    action.reset();
    EXPECT_EQ (asset->getNumHolders(), 0);
    EXPECT_EQ (asset->getReferenceCount(), 1);
}

// Shows the store's rules: equal bytes are stored once under the first name given, bytes that are
// no content are refused, and a blank made for an unknown name is left out of the store.
TEST (AssetStore, StoresEqualBytesOnceAndHandsOutBlanksUnstored)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    const auto bytes = KestraTest::rectangleSvg (8, 8);
    const auto totalBefore = state.getAssetStore()->getTotalBytes();

    const auto first = state.addAsset (KestraTest::assetOf (bytes, "first"));
    // Same bytes under another name: the store returns the first asset and keeps the name "first",
    // and the total grows by one copy of the bytes only.
    const auto second = state.addAsset (KestraTest::assetOf (bytes, "second"));
    EXPECT_EQ (second, first);
    EXPECT_EQ (second->getName(), "first");
    EXPECT_EQ (state.getAssetStore()->getTotalBytes(), totalBefore + (juce::int64) bytes.getSize());

    // Junk has no content, so addAsset returns null and the byte total stays as it was.
    EXPECT_EQ (state.addAsset (KestraTest::assetOf (KestraTest::bytesOf ("junk"))), nullptr);
    EXPECT_EQ (state.getAssetStore()->getTotalBytes(), totalBefore + (juce::int64) bytes.getSize());

    // With creation allowed, an empty name still gives null, while an unknown name gives a new
    // blank asset.
    EXPECT_EQ (state.getAsset ({}, true), nullptr);
    const auto blank = state.getAsset ("not stored", true);
    ASSERT_NE (blank, nullptr);
    EXPECT_FALSE (blank->hasContent());
    // The store keeps no reference to a blank, so each request below gets a different object.
    EXPECT_EQ (blank->getReferenceCount(), 1) << "the caller's alone";
    EXPECT_NE (state.getAsset ("not stored", true), blank);
    // Without creation, an unknown name gives null.
    EXPECT_EQ (state.getAsset ("not stored", false), nullptr);
    // getAssetForValue finds a stored asset by its content hash; an empty value finds nothing.
    EXPECT_EQ (state.getAssetForValue (first->getContentHash()), first);
    EXPECT_EQ (state.getAssetForValue ({}), nullptr);
}

// The font asset is the first stored font named exactly "Roboto Regular", and the built-in
// RobotoRegular_ttf when no stored font has that name.
TEST (AssetStore, FontAssetIsTheFirstRegularFontStored)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    state.loadDesignState ({}, {false, true}); // no fonts at all

    const auto fallback = state.getFontAsset();
    ASSERT_NE (fallback, nullptr);
    EXPECT_EQ (fallback->getName(), "RobotoRegular_ttf");
    EXPECT_TRUE (fallback->isDefault());

    state.loadDesignState ({}, {false, true});
    state.addAsset (KestraTest::assetOf (KestraTest::builtInBytes ("RobotoBold_ttf"), "Inter Bold"));
    // "roboto regular" differs only in case, so it does not count and the built-in fallback is
    // still returned.
    state.addAsset (KestraTest::assetOf (KestraTest::builtInBytes ("RobotoLight_ttf"), "roboto regular"));
    EXPECT_EQ (state.getFontAsset()->getName(), "RobotoRegular_ttf") << "the test is case-sensitive";

    state.loadDesignState ({}, {false, true});
    state.addAsset (KestraTest::assetOf (KestraTest::builtInBytes ("RobotoBold_ttf"), "Inter Bold"));
    // The bytes are those of a thin font; the match goes by name alone, so this asset becomes the
    // font asset.
    state.addAsset (KestraTest::assetOf (KestraTest::builtInBytes ("RobotoThin_ttf"), "Roboto Regular"));
    EXPECT_EQ (state.getFontAsset()->getName(), "Roboto Regular");
}
} // namespace

namespace
{
// The hook is called with the new count when a reference is taken and when the count falls to
// zero; other decrements are not reported.
TEST (ReferenceCountedObject, TheHookHearsIncrementsAndTheDropToZero)
{
    struct Counted : public Tessavon::Pellomir::ReferenceCountedObject
    {
        explicit Counted (juce::Array<int>& log)
            : heard (log)
        {
        }
        void referenceCountChanged (int newCount) override { heard.add (newCount); }
        juce::Array<int>& heard;
    };

    juce::Array<int> heard;
    {
        juce::ReferenceCountedObjectPtr<Counted> first (new Counted (heard));
        auto second = first;
        // Assigning a pointer to the object it already holds changes no count, so nothing is
        // logged.
        second = first; // the same object: no change
        // This drop from 2 to 1 is not reported; leaving the scope then drops the count to 0,
        // which is. The log is therefore 1, 2, 0.
        second = nullptr;
    }
    EXPECT_EQ (heard, juce::Array<int> ({1, 2, 0}));
}
} // namespace
