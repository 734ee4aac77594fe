/*
 * These tests drive QuenbryLookAndFeel with slider and list items built on the canvas fixture and
 * check its layout values, pixels and options. SliderScene makes a 100 x 40 horizontal slider with
 * a red fill colour, a 200 x 20 track picture, a rectangular mask and an optional thumb; paint()
 * renders it to an image, and the tests probe row 20 of that image. ListScene makes a 120 x 40
 * List with pop-up colours, and paintEntry draws one pop-up entry. Further tests pin down the tick
 * size, the custom cursor override, the font height and the pop-up direction.
 */
#include "canvas/QuenbryLookAndFeel.h"
#include "canvas/items/ListComponent.h"
#include "canvas/items/SliderComponentBase.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Tessavon::Pellomir::Asset;
using Tessavon::Pellomir::ListComponent;
using Tessavon::Pellomir::QuenbryLookAndFeel;
using Tessavon::Pellomir::SliderComponentBase;

// This matches the track picture's "fill:#336699", so an unfilled pixel must show exactly this
// colour.
const auto trackColour = juce::Colour (0xff336699);

// The slider's fill is ff0000, which passes this check, while the track colour (red 0x33, blue
// 0x99) fails it.
bool isFillColour (juce::Colour pixel)
{
    return pixel.getRed() > 200 && pixel.getBlue() < 60;
}

/** A horizontal slider item of 100 x 40 whose track picture is 200 x 20 (no thumb unless given),
    with a rectangular mask, drawn by the canvas look. */
struct SliderScene : KestraTest::CanvasItemFixture
{
    explicit SliderScene (juce::Point<int> thumbSize = {})
    {
        item = std::make_unique<SliderComponentBase> (*builder, addNode ("Slider", {{"Fill Colour", "ffff0000"}}));
        auto assets = item->getLinearAssets();
        assets->setAsset ("NormalImageA", KestraTest::assetOf (KestraTest::rectangleSvg (200, 20, "fill:#336699")));
        // The default thumb and mask pictures are removed, so with thumbSize left at zero the
        // slider has no thumb.
        assets->setDefaultAsset ("NormalImageB", nullptr);
        assets->setDefaultAsset ("Mask", nullptr);
        assets->setAsset ("Mask", KestraTest::assetOf (KestraTest::pngBytes (200, 20)));

        if (thumbSize.x > 0)
            assets->setAsset ("NormalImageB", KestraTest::assetOf (
                                                  KestraTest::rectangleSvg (thumbSize.x, thumbSize.y, "fill:#00ff00")));

        // The look is attached before configureStyle and the final bounds are set, so both are
        // worked out under this look.
        item->setLookAndFeel (&look);
        item->setBounds (0, 0, 100, 40);
        slider().setSliderStyle (juce::Slider::LinearHorizontal);
        slider().setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider().setRange (0.0, 1.0);
        item->configureStyle();
        slider().setBounds (0, 0, 100, 40);
    }

    // The look is detached in the destructor body, which runs before any member, including look,
    // is destroyed.
    ~SliderScene() { item->setLookAndFeel (nullptr); }

    juce::Slider& slider() { return item->getSlider(); }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (image);
        slider().paintEntireComponent (g, false);
        return image;
    }

    QuenbryLookAndFeel look{*builder};
    std::unique_ptr<SliderComponentBase> item;
};

TEST (CanvasLook, ATrackOfTwiceTheWidthLaysTheSliderOutAtHalfScale)
{
    // At half scale the 200 x 20 track becomes 100 x 10, centred at y 15. The 20-wide thumb scales
    // to 10 wide, and half of that, 5 pixels, comes off each end, leaving (5, 15, 90, 10).
    SliderScene scene ({20, 16});

    const auto layout = scene.look.getSliderLayout (scene.slider());
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (5, 15, 90, 10));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    EXPECT_EQ (scene.look.getSliderThumbRadius (scene.slider()), 10);
}

TEST (CanvasLook, EachFillTypeFillsItsStretchOfTheTrack)
{
    struct Case
    {
        int fillType;
        double value, fillValue;
        std::vector<int> filled, empty;
    };

    // With no thumb the track spans the whole width, so x maps straight onto the value. Type 1
    // fills from the left to x 50, and type 2 fills from there to the right. Type 3 fills outward
    // from the middle: at 0.75 it fills 50 to 75 and at 0.5 nothing. Type 4 fills between
    // FillValue 0.25 and the value 0.75, covering x 25 to 75. Types 0 and 7 draw no fill.
    const Case cases[] = {
        {1, 0.5, 0.0, {10, 40}, {60, 90}},      {2, 0.5, 0.0, {60, 90}, {10, 40}},
        {3, 0.75, 0.0, {55, 70}, {10, 40, 90}}, {3, 0.5, 0.0, {}, {10, 40, 49, 51, 60, 90}},
        {4, 0.75, 0.25, {30, 70}, {10, 90}},    {0, 0.75, 0.0, {}, {10, 50, 70}},
        {7, 0.75, 0.0, {}, {10, 50, 70}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("fill type " + std::to_string (c.fillType) + " at " + std::to_string (c.value));
        SliderScene scene;
        // Wrapping the config node in a ValueTree shares its data, so the property lands on the
        // item's own node.
        juce::ValueTree (scene.item->getConfigNode()).setProperty ("FillType", c.fillType, nullptr);
        juce::ValueTree (scene.item->getConfigNode()).setProperty ("FillValue", c.fillValue, nullptr);
        scene.slider().setValue (c.value, juce::dontSendNotification);

        const auto image = scene.paint();

        for (const auto x : c.filled)
            EXPECT_TRUE (isFillColour (image.getPixelAt (x, 20))) << "x " << x;

        for (const auto x : c.empty)
        {
            EXPECT_FALSE (isFillColour (image.getPixelAt (x, 20))) << "x " << x;
            // Unfilled points must show the exact track colour, proving the track itself covers
            // them.
            EXPECT_EQ (image.getPixelAt (x, 20).getARGB(), trackColour.getARGB()) << "x " << x;
        }
    }
}

TEST (CanvasLook, MissingOrEmptyPicturesDrawWithoutAnyInsetOrThumb)
{
    for (const auto empty : {false, true})
    {
        SCOPED_TRACE (empty ? "empty pictures" : "no pictures");
        SliderScene scene;
        auto assets = scene.item->getAssetSet();

        for (const auto* part : {"NormalImageA", "NormalImageB", "Mask"})
        {
            assets->setDefaultAsset (part, nullptr);
            // The no-pictures pass sets null assets, and the empty pass sets blank ones; both
            // clear the defaults first.
            assets->setAsset (part, empty ? Asset::createBlank() : nullptr);
        }

        juce::ValueTree (scene.item->getConfigNode()).setProperty ("FillType", 1, nullptr);

        // Without usable pictures the slider fills its whole bounds, with no thumb radius and no
        // mask path.
        EXPECT_EQ (scene.look.getSliderLayout (scene.slider()).sliderBounds, juce::Rectangle<int> (0, 0, 100, 40));
        EXPECT_EQ (scene.look.getSliderThumbRadius (scene.slider()), 0);
        EXPECT_TRUE (scene.look.getMaskPath (scene.slider(), {0, 0, 100, 40}).isEmpty());

        scene.slider().setSliderStyle (juce::Slider::Rotary);
        // These paints check only that rotary and vertical styles draw to completion without any
        // pictures.
        scene.paint();
        scene.slider().setSliderStyle (juce::Slider::LinearVertical);
        scene.paint();
    }
}

TEST (CanvasLook, TheTickIsADotOfAtMostEightPixels)
{
    KestraTest::CanvasItemFixture fixture;
    QuenbryLookAndFeel look (*fixture.builder);

    // The tick size is capped at 8 pixels, and smaller sizes are kept as given.
    EXPECT_EQ (look.getTickShape (20.0f).getBounds(), juce::Rectangle<float> (0, 0, 8, 8));
    EXPECT_EQ (look.getTickShape (6.0f).getBounds(), juce::Rectangle<float> (0, 0, 6, 6));
}

TEST (CanvasLook, ACustomCursorCoversEveryComponentUntilCleared)
{
    KestraTest::CanvasItemFixture fixture;
    QuenbryLookAndFeel look (*fixture.builder);
    juce::Component component;
    component.setMouseCursor (juce::MouseCursor::IBeamCursor);

    look.setCustomCursor (juce::MouseCursor::CrosshairCursor);
    // The custom cursor overrides the component's own I-beam; clearing it brings the component's
    // cursor back.
    EXPECT_EQ (look.getMouseCursorFor (component), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    look.clearCustomCursor();
    EXPECT_EQ (look.getMouseCursorFor (component), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
}

/** A List item of 120 x 40 with its pop-up colours, drawn by the canvas look. */
struct ListScene : KestraTest::CanvasItemFixture
{
    ListScene()
    {
        auto node = addNode ("List", {{"PopupMenuBackgroundColour", "ff101010"},
                                      {"SelectedItemBackgroundColour", "ff2080ff"},
                                      {"PopupMenuTextColour", "ffffffff"}});
        list = std::make_unique<ListComponent> (*builder, node);
        // Each colour key is pushed through update so the list takes up the values stored on its
        // node.
        for (const auto* key : {"PopupMenuBackgroundColour", "SelectedItemBackgroundColour", "PopupMenuTextColour"})
            list->update (key);
        list->setBounds (0, 0, 120, 40);
        list->getComboBox().setBounds (0, 0, 120, 40);
    }

    juce::Image paintEntry (bool ticked, bool highlighted)
    {
        juce::PopupMenu::Item entry ("Entry");
        entry.isTicked = ticked;
        juce::Image image (juce::Image::ARGB, 120, 20, true);
        juce::Graphics g (image);
        look.drawPopupMenuItemWithOptions (g, {0, 0, 120, 20}, highlighted, entry,
                                           juce::PopupMenu::Options().withTargetComponent (&list->getComboBox()));
        return image;
    }

    QuenbryLookAndFeel look{*builder};
    std::unique_ptr<ListComponent> list;
};

TEST (CanvasLook, PopUpEntriesOfAListShowTheSelectionAndTheHighlight)
{
    ListScene scene;

    // A ticked entry fills with the selection colour whether or not it is highlighted. A
    // highlighted unticked entry uses the same colour at alpha 0x80, with a tolerance of 2 for
    // rounding when that half-transparent pixel is read back. An entry that is neither stays
    // transparent.
    EXPECT_EQ (scene.paintEntry (true, false).getPixelAt (1, 1).getARGB(), 0xff2080ffu);
    EXPECT_EQ (scene.paintEntry (true, true).getPixelAt (1, 1).getARGB(), 0xff2080ffu);
    const auto highlighted = scene.paintEntry (false, true).getPixelAt (1, 1);
    EXPECT_EQ (highlighted.getAlpha(), 0x80);
    EXPECT_NEAR (highlighted.getRed(), 0x20, 2);
    EXPECT_NEAR (highlighted.getBlue(), 0xff, 2);
    EXPECT_EQ (scene.paintEntry (false, false).getPixelAt (1, 1).getAlpha(), 0);

    juce::Image background (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (background);
    scene.look.drawPopupMenuBackgroundWithOptions (
        g, 50, 50, juce::PopupMenu::Options().withTargetComponent (&scene.list->getComboBox()));
    // The pop-up background takes PopupMenuBackgroundColour from the target list.
    EXPECT_EQ (background.getPixelAt (25, 25).getARGB(), 0xff101010u);
}

TEST (CanvasLook, TheListFontSizeIsAFractionOfTheItemUpToOne)
{
    // The built-in box picture (81.5 x 22.71) fitted into 120 x 40 leaves the text 34 pixels.
    for (const auto& [size, expected] : {std::pair (0.5, 17.0f), std::pair (14.0, 14.0f)})
    {
        // A size of 0.5 is a fraction of the 34-pixel text height, giving 17, while 14 is used as
        // a pixel height.
        SCOPED_TRACE (size);
        ListScene scene;
        ASSERT_EQ (scene.list->getClientBounds().getHeight(), 34);
        juce::ValueTree node (scene.list->getConfigNode());
        // The state's font asset is set and both keys are handled, so the box font has an asset
        // before its height is read.
        node.setProperty ("Font", scene.state.getFontAsset()->getContentHash(), nullptr);
        node.setProperty ("FontSize", size, nullptr);
        scene.list->getBoxFont().handlePropertyChange ("Font");
        scene.list->getBoxFont().handlePropertyChange ("FontSize");
        ASSERT_NE (scene.list->getBoxFont().getFontAsset(), nullptr);

        EXPECT_FLOAT_EQ (scene.look.getComboBoxFont (scene.list->getComboBox()).getHeight(), expected);
    }
}

TEST (CanvasLook, ThePreferredPopUpDirectionComesFromTheList)
{
    struct Case
    {
        int direction;
        std::optional<juce::PopupMenu::Options::PopupDirection> expected;
    };

    using Direction = juce::PopupMenu::Options::PopupDirection;
    // Direction 0 sets no preference, so the expected value falls back to whatever a plain
    // LookAndFeel_V4 chooses; 1 means upwards and 2 downwards.
    const Case cases[] = {{0, std::nullopt}, {1, Direction::upwards}, {2, Direction::downwards}};

    for (const auto& c : cases)
    {
        ListScene scene;
        juce::ValueTree (scene.list->getConfigNode()).setProperty ("PreferredPopupDirection", c.direction, nullptr);
        juce::Label label;
        const auto options = scene.look.getOptionsForComboBoxPopupMenu (scene.list->getComboBox(), label);
        // The plain look's options for the same combo box give the baseline for the case without a
        // preference.
        const auto plain = juce::LookAndFeel_V4().getOptionsForComboBoxPopupMenu (scene.list->getComboBox(), label);

        EXPECT_EQ (options.getPreferredPopupDirection(), c.expected.value_or (plain.getPreferredPopupDirection()));
    }
}
} // namespace
