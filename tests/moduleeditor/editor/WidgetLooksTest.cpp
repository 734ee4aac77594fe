/*
 * Tests the editor's look-and-feel classes by painting through them into ARGB images and checking
 * pixel colour and alpha. DrawableButtonLAF is checked for choosing one of eight pictures by
 * enablement, toggle state, hover, press and a "holdOnlyMomentaryRender" property, for its outline
 * fallback and for how it places a picture. SliderLAF's rotary look is checked for arc modes,
 * hover colour and disabled fading. The horizontal and vertical linear looks are checked for fill,
 * mask, proportions and thumb placement, and ListLAF for its popup background. sameHue compares
 * colours within 3 per channel and ignores alpha.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/ListLAF.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "moduleeditor/editor/VerticalSliderLAF.h"

#include <gtest/gtest.h>

namespace WidgetLooksTest
{
using namespace KestraTest;
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::SliderLAF;

// Pure red and pure green, so sameHue tells the idle arc from the hovered one.
const juce::Colour arcColour (0xffff0000), hoveredArcColour (0xff00ff00);

/** A drawable parsed from SVG text. */
std::unique_ptr<juce::Drawable> svg (const juce::String& text)
{
    // The SVG text is parsed from its UTF-8 bytes.
    return juce::Drawable::createFromImageData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A rectangle filling the whole 10 x 10 view box in one colour. */
std::unique_ptr<juce::Drawable> solid (juce::Colour colour)
{
    // Every pixel of the picture has one colour, so a single sampled pixel identifies which
    // picture was drawn. The hex is written without alpha.
    return svg ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\" width=\"10\" height=\"10\">"
                "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#"
                + colour.toDisplayString (false) + "\"/></svg>");
}

juce::Image paintButton (juce::LookAndFeel& look, juce::ToggleButton& button, bool highlighted = false,
                         bool down = false)
{
    // A cleared image the size of the button. The look draws into it directly, without painting
    // the component.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    look.drawToggleButton (g, button, highlighted, down);
    return image;
}

bool sameHue (juce::Colour a, juce::Colour b)
{
    // Each colour channel may differ by at most 3, and alpha is ignored.
    return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
           && std::abs (a.getBlue() - b.getBlue()) <= 3;
}

//==============================================================================
/** A drawable button look with eight solid pictures in eight colours, counting its overlays. */
struct EightStates : DrawableButtonLAF
{
    // Distinct red levels, in the same order as the eight constructor pictures.
    static inline const juce::uint32 colours[8] = {0xff100000, 0xff200000, 0xff300000, 0xff400000,
                                                   0xff500000, 0xff600000, 0xff700000, 0xff800000};

    EightStates()
        : DrawableButtonLAF (solid (juce::Colour (colours[0])), solid (juce::Colour (colours[1])),
                             solid (juce::Colour (colours[2])), solid (juce::Colour (colours[3])),
                             solid (juce::Colour (colours[4])), solid (juce::Colour (colours[5])),
                             solid (juce::Colour (colours[6])), solid (juce::Colour (colours[7])))
    {
    }

    // Records the bounds of each overlay call so tests can count and check them.
    void drawToggleButtonOverlay (juce::Graphics&, juce::ToggleButton&, juce::Rectangle<float> bounds, bool,
                                  bool) override
    {
        overlayBounds.add (bounds);
    }

    juce::Array<juce::Rectangle<float>> overlayBounds;
};

TEST (WidgetLooks, AToggleShowsThePictureOfItsStateAndHoldOnlyKeepsItsIdleOne)
{
    // Enumerators follow the constructor order, so a Picture value indexes EightStates::colours.
    enum Picture
    {
        offDisabled,
        offNormal,
        offOver,
        offDown,
        onDisabled,
        onNormal,
        onOver,
        onDown
    };

    // A disabled button shows its disabled picture whatever else is set. With hold set, an on
    // button shows onNormal even when hovered or pressed, and an off button ignores the press but
    // still shows offOver when hovered. For example, {enabled, hold, off, highlighted, down} gives
    // offOver.
    const struct
    {
        bool enabled, hold, on, highlighted, down;
        Picture shown;
    } cases[] = {
        {true, false, false, false, false, offNormal},  {true, false, false, true, false, offOver},
        {true, false, false, true, true, offDown},      {true, false, true, false, false, onNormal},
        {true, false, true, true, false, onOver},       {true, false, true, false, true, onDown},
        {false, false, false, true, true, offDisabled}, {false, true, true, false, false, onDisabled},
        {true, true, true, true, true, onNormal},       {true, true, true, false, true, onNormal},
        {true, true, false, false, true, offNormal},    {true, true, false, true, true, offOver},
    };

    EightStates look;
    juce::ToggleButton button ("switch");
    button.setSize (20, 20);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.shown));
        button.setEnabled (c.enabled);
        button.getProperties().set ("holdOnlyMomentaryRender", c.hold);
        button.setToggleState (c.on, juce::dontSendNotification);

        const auto image = paintButton (look, button, c.highlighted, c.down);
        // The centre pixel tells which solid picture was painted.
        EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (EightStates::colours[c.shown]));
        // The overlay is drawn over the full 20 x 20 button on every paint.
        EXPECT_EQ (look.overlayBounds.getLast(), (juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 20.0f)));
    }

    // Exactly one overlay per paint.
    EXPECT_EQ (look.overlayBounds.size(), (int) std::size (cases));
}

TEST (WidgetLooks, AMissingIdlePictureIsDrawnAsAnOutlineWithTheNameAndNothingOverIt)
{
    struct Counting : DrawableButtonLAF
    {
        // All eight pictures are missing, so the idle picture is missing too.
        Counting()
            : DrawableButtonLAF (nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
        {
        }

        void drawToggleButtonOverlay (juce::Graphics&, juce::ToggleButton&, juce::Rectangle<float>, bool, bool) override
        {
            ++overlays;
        }

        int overlays = 0;
    } look;

    juce::ToggleButton button ("Bypass");
    button.setSize (100, 40);

    // The outline is white, fully opaque when on and at alpha 128 when off.
    for (const auto& [on, alpha] : {std::pair<bool, int>{true, 255}, {false, 128}})
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = paintButton (look, button);

        // Points on the left, right and top edges of the 100 x 40 button.
        for (const auto& edge : {juce::Point<int> (0, 20), juce::Point<int> (99, 20), juce::Point<int> (50, 0)})
        {
            EXPECT_EQ (image.getPixelAt (edge.x, edge.y).getAlpha(), alpha);
            EXPECT_TRUE (sameHue (image.getPixelAt (edge.x, edge.y), juce::Colours::white));
        }

        // The name, in the middle; the rest stays clear.
        EXPECT_GT (
            countPixels (image.getClippedImage ({20, 10, 60, 20}), [] (juce::Colour c) { return c.getAlpha() > 0; }),
            0);
        // A point inside the outline but away from the name stays transparent.
        EXPECT_EQ (image.getPixelAt (10, 5).getAlpha(), 0);
    }

    // No overlay is drawn over the outline fallback.
    EXPECT_EQ (look.overlays, 0);

    // With the name switched off as well, nothing at all is drawn.
    look.drawNameWhenMissing = false;
    EXPECT_EQ (countPixels (paintButton (look, button), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
}

TEST (WidgetLooks, APictureIsPlacedByItsViewBoxNeverEnlargedAndCentred)
{
    // A 29 x 18 view box whose only shape sits in its top-left corner, 10 x 6.
    auto corner = []
    {
        return svg ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 29 18\" width=\"29\" "
                    "height=\"18\"><rect x=\"0\" y=\"0\" width=\"10\" height=\"6\" fill=\"#ffffff\"/></svg>");
    };
    // Only the idle picture is given.
    DrawableButtonLAF look (nullptr, corner(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    juce::ToggleButton button;
    const auto opaque = [] (const juce::Image& image, int x, int y)
    { return image.getPixelAt (x, y).getAlpha() == 255; };
    const auto clear = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() == 0; };

    // 58 x 36: drawn at 29 x 18 from (14.5, 9), so the shape covers (14.5, 9) to (24.5, 15).
    button.setSize (58, 36);
    const auto large = paintButton (look, button);
    EXPECT_TRUE (opaque (large, 15, 9));
    EXPECT_TRUE (opaque (large, 23, 14));
    EXPECT_TRUE (clear (large, 13, 10));
    EXPECT_TRUE (clear (large, 25, 10));
    EXPECT_TRUE (clear (large, 16, 15));

    // 20 x 9: half size from x 2.75, so the shape covers (2.75, 0) to (7.75, 3).
    button.setSize (20, 9);
    const auto small = paintButton (look, button);
    EXPECT_TRUE (opaque (small, 3, 0));
    EXPECT_TRUE (opaque (small, 6, 2));
    EXPECT_TRUE (clear (small, 1, 1));
    EXPECT_TRUE (clear (small, 8, 1));
    EXPECT_TRUE (clear (small, 4, 3));
    // Pixel column 2 spans x 2 to 3 and the shape starts at 2.75, so a quarter of the pixel is
    // covered: about 0.25 × 255 = 64.
    EXPECT_NEAR (small.getPixelAt (2, 1).getAlpha(), 64, 3);

    // Without a disabled picture a disabled button shows its idle picture stretched, at half opacity.
    button.setEnabled (false);
    const auto faded = paintButton (look, button);
    // Stretched to 20 x 9, the 10 x 6 shape fills roughly x 0 to 6.9 and y 0 to 3. Pixel (1, 1) is
    // therefore inside it at half opacity, while (15, 7) lies outside.
    EXPECT_NEAR (faded.getPixelAt (1, 1).getAlpha(), 128, 2);
    EXPECT_TRUE (clear (faded, 15, 7));
}

//==============================================================================
/** A knob look over the editor's mask, without background and handle, in two plain colours. */
struct KnobFixture
{
    // fromStart draws the arc from the start of travel, and centreFill draws it from the middle.
    // With neither, no arc is drawn.
    explicit KnobFixture (bool fromStart, bool centreFill)
        : mask (Tessavon::FxRack::ModuleEditorArt::create ("KnobMask_svg"))
        , look (nullptr, mask.get(), arcColour, hoveredArcColour, juce::Colours::transparentBlack, fromStart,
                centreFill, nullptr)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // The rotary travel runs from 3.9 to 8.7 radians, and the handle stops at the ends.
        slider.setRotaryParameters (3.9f, 8.7f, true);
        slider.setRange (0.0, 1.0);
        slider.setSize (84, 84);
        slider.setLookAndFeel (&look);
    }

    // Detaches the look before the members are destroyed.
    ~KnobFixture() { slider.setLookAndFeel (nullptr); }

    juce::Image paintAt (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        // The snapshot clears to transparent first, at scale 1.
        return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    }

    int arcPixels (double value, juce::Colour colour = arcColour)
    {
        // Arc pixels are those with alpha above 100 and a colour within 3 per channel of the given
        // one.
        return countPixels (paintAt (value),
                            [colour] (juce::Colour c) { return c.getAlpha() > 100 && sameHue (c, colour); });
    }

    // Declared before look, which is built from mask.get().
    const std::unique_ptr<juce::Drawable> mask;
    SliderLAF::Rotary look;
    QZ::ThreadSafeSlider slider{"knob"};
};

TEST (WidgetLooks, AKnobShowsNoArcAtItsStartNorACentreFilledOneAtItsMiddle)
{
    KnobFixture fromStart (true, false);
    EXPECT_EQ (fromStart.arcPixels (0.0), 0);
    const auto half = fromStart.arcPixels (0.5);
    EXPECT_GT (half, 50);
    // A full arc must be clearly longer than a half one.
    EXPECT_GT (fromStart.arcPixels (1.0), half + 50);

    KnobFixture fromCentre (false, true);
    EXPECT_EQ (fromCentre.arcPixels (0.5), 0);
    // A centre-filled arc is symmetric, so equal distances either side of 0.5 give arcs of about
    // the same size.
    EXPECT_NEAR (fromCentre.arcPixels (0.75), fromCentre.arcPixels (0.25), 10);
    EXPECT_GT (fromCentre.arcPixels (0.75), 20);

    KnobFixture neither (false, false);
    EXPECT_EQ (neither.arcPixels (0.8), 0);

    // The arc keeps to the mask's ring: nothing near the centre, nothing in the gap at the bottom.
    const auto full = fromStart.paintAt (1.0);
    // (42, 42) is the centre of the 84 x 84 knob, and (42, 78) lies in the bottom gap between
    // start and end.
    EXPECT_EQ (full.getPixelAt (42, 42).getAlpha(), 0);
    EXPECT_EQ (full.getPixelAt (42, 78).getAlpha(), 0);
}

TEST (WidgetLooks, AKnobFollowsTheMouseAndFadesItsBackgroundWhenDisabled)
{
    KnobFixture knob (true, false);
    // While hovered the arc is drawn only in hoveredArcColour.
    knob.slider.hovered = true;
    EXPECT_EQ (knob.arcPixels (0.7), 0);
    EXPECT_GT (knob.arcPixels (0.7, hoveredArcColour), 50);
    knob.slider.hovered = false;

    // The module knob: its own background and handle; disabled, the background at half opacity,
    // the arc transparent, the handle opaque.
    auto info = describedElement ("drive", ModuleUiElementInfo::slider, 0);
    const CategoryColourScheme colours{
        "Test",
        {arcColour, hoveredArcColour, juce::Colours::blue, juce::Colours::blue, juce::Colours::blue}};
    SliderLAF look (info, colours);
    knob.slider.setLookAndFeel (&look);
    knob.slider.setEnabled (false);
    const auto disabled = knob.paintAt (1.0);
    // A top-edge pixel of the background, at half opacity while disabled.
    EXPECT_NEAR (disabled.getPixelAt (42, 2).getAlpha(), 128, 3);
    EXPECT_EQ (countPixels (disabled, [] (juce::Colour c) { return sameHue (c, arcColour); }), 0);
    // The handle turns to the end of the travel; unturned, its middle lies (0.5, -8.5) units from the
    // centre of the 42-unit drawing, here drawn twice as large.
    const auto handleAt =
        juce::Point<float> (42.0f, 42.0f) + juce::Point<float> (1.0f, -17.0f).rotatedAboutOrigin (8.7f);
    const auto isHandle = [] (juce::Colour c) { return c.getAlpha() == 255 && sameHue (c, juce::Colour (0xff998d8d)); };
    EXPECT_GT (
        countPixels (disabled.getClippedImage (juce::Rectangle<int> (5, 5).withCentre (handleAt.toInt())), isHandle),
        0);
    // The area above the centre, where the unturned handle would sit, holds no handle pixels.
    EXPECT_EQ (countPixels (disabled.getClippedImage ({30, 0, 24, 30}), isHandle), 0);

    knob.slider.setEnabled (true);
    EXPECT_GT (knob.arcPixels (1.0), 50);
    // Restores the fixture's own look before the local look goes out of scope.
    knob.slider.setLookAndFeel (&knob.look);
}

/** A linear slider over a plain bar mask, its thumb and track left out. */
struct LinearFixture
{
    template <typename Look>
    static std::unique_ptr<HorizontalSliderLAF> make (const char* track, const char* mask)
    {
        // The result converts to unique_ptr<HorizontalSliderLAF>, so Look must derive from it. No
        // thumb picture is passed.
        auto look = std::make_unique<Look> (Tessavon::FxRack::ModuleEditorArt::create (track),
                                            Tessavon::FxRack::ModuleEditorArt::create (mask), arcColour, nullptr);
        // The track spans the full length rather than being inset by half a thumb.
        look->insetTrackByHalfThumb = false;
        return look;
    }

    static juce::Image paint (juce::Slider& slider)
    {
        return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    }
};

TEST (WidgetLooks, ALinearFillRunsToTheValueAndBrightensUnderTheMouse)
{
    const auto look =
        LinearFixture::make<HorizontalSliderLAF> ("SliderTrackHorizontal_svg", "SliderMaskHorizontal_svg");
    QZ::ThreadSafeSlider slider ("width");
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setSize (198, 26);
    slider.setLookAndFeel (look.get());

    // Over the track the fill is the fill colour at alpha 178, or opaque under the mouse.
    const juce::Colour track (0xff2b3840);
    const auto idle = LinearFixture::paint (slider);
    // At value 0.5 the fill reaches about x 99 of 198, so x 40 is filled: the fill colour at alpha
    // 178 over the track colour. x 150 shows the bare track.
    EXPECT_TRUE (sameHue (idle.getPixelAt (40, 13), track.overlaidWith (arcColour.withAlpha ((juce::uint8) 178))));
    EXPECT_EQ (idle.getPixelAt (150, 13), track);
    // The mask keeps the fill off the rest of the slider.
    EXPECT_EQ (idle.getPixelAt (40, 4).getAlpha(), 0);

    slider.hovered = true;
    // Hovered, the fill is the opaque fill colour.
    EXPECT_EQ (LinearFixture::paint (slider).getPixelAt (40, 13), arcColour);
    slider.hovered = false;

    // A rotary style still draws the linear slider.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    const auto rotary = LinearFixture::paint (slider);
    EXPECT_EQ (rotary.getPixelAt (40, 13), idle.getPixelAt (40, 13));
    EXPECT_EQ (rotary.getPixelAt (150, 13), idle.getPixelAt (150, 13));
    slider.setLookAndFeel (nullptr);

    // Upright, the fill runs from the bottom edge up to the thumb's centre (158 at a fifth).
    VerticalSliderLAF upright (Tessavon::FxRack::ModuleEditorArt::create ("SliderTrackVertical_svg"),
                               Tessavon::FxRack::ModuleEditorArt::create ("SliderMaskVertical_svg"), arcColour,
                               Tessavon::FxRack::ModuleEditorArt::create ("SliderThumb_svg"));
    upright.insetTrackByHalfThumb = false;
    // A rotary style is given the linear drawing, so both snapshots match pixel for pixel.
    upright.insetX = 0.1f;
    slider.setValue (0.2, juce::dontSendNotification);
    slider.setSize (26, 198);
    int centre = 0;
    // At value 0.2 the centre sits at 198 × (1 - 0.2) = 158.4 from the top, and the integer centre
    // is 158.
    EXPECT_FLOAT_EQ (upright.getThumbBounds (slider, centre).getCentreY(), 158.4f);
    EXPECT_EQ (centre, 158);
    slider.setLookAndFeel (&upright);
    const auto vertical = LinearFixture::paint (slider);
    // y 185 lies below the thumb centre, so it is filled. y 100 lies above it and shows the track,
    // and x 3 is outside the mask.
    EXPECT_TRUE (sameHue (vertical.getPixelAt (13, 185), track.overlaidWith (arcColour.withAlpha ((juce::uint8) 178))));
    EXPECT_EQ (vertical.getPixelAt (13, 100), track);
    EXPECT_EQ (vertical.getPixelAt (3, 185).getAlpha(), 0);
    slider.setLookAndFeel (nullptr);
}

TEST (WidgetLooks, LinearLooksKeepTheirTrackProportionsAndPlaceTheirThumbs)
{
    const auto horizontal =
        LinearFixture::make<HorizontalSliderLAF> ("SliderTrackHorizontal_svg", "SliderMaskHorizontal_svg");
    const auto vertical = LinearFixture::make<VerticalSliderLAF> ("SliderTrackVertical_svg", "SliderMaskVertical_svg");
    // Each linear look sizes itself to keep its track picture's proportions. For example, width
    // 396 gives height 52.
    EXPECT_EQ (horizontal->getHeightForWidth (396), 52);
    EXPECT_EQ (vertical->getWidthForHeight (99), 13);

    const HorizontalSliderLAF bare (nullptr, nullptr, arcColour, nullptr);
    // Without pictures the size passes through unchanged.
    EXPECT_EQ (bare.getHeightForWidth (396), 396);
    EXPECT_EQ (bare.getWidthForHeight (99), 99);

    // Without a thumb picture the vertical thumb is empty and the horizontal one a tenth of the height wide.
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);
    slider.setSize (100, 20);
    // Seeded with -7 to show whether getThumbBounds writes the centre. The vertical look without a
    // thumb leaves it untouched.
    int centre = -7;
    EXPECT_TRUE (vertical->getThumbBounds (slider, centre).isEmpty());
    EXPECT_EQ (centre, -7);
    const auto thumb = horizontal->getThumbBounds (slider, centre);
    // 0.25 of width 100 puts the centre at 25. The thumb width is 0.1 × 20 - 1 = 1.
    EXPECT_EQ (centre, 25);
    EXPECT_FLOAT_EQ (thumb.getWidth(), 0.1f * 20.0f - 1.0f);
}

//==============================================================================
TEST (WidgetLooks, PopupMenusOfAListReachItsDelegate)
{
    auto info = describedElement ("mode", ModuleUiElementInfo::list, 0);
    Tessavon::FxRack::ListLAF look (info, CategoryColourScheme::forCategory ("Dynamics"));
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    look.drawPopupMenuBackgroundWithOptions (g, 40, 20, juce::PopupMenu::Options());
    // The popup background is filled with one colour taken from the "Dynamics" scheme.
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colour (0xff334a55));
}
} // namespace WidgetLooksTest
