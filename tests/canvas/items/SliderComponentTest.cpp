/*
 * Exercises the slider canvas item made by the builder. It checks how the item's bounds pick a
 * linear or rotary style and asset set, and how its settable properties follow that choice. It
 * also covers how the drag weight and angle keys map onto the juce::Slider, how filmstrip pictures
 * are counted and framed, and how the item binds to a macro. SliderScene builds one item through
 * the fixture's builder and parents it. Each test then writes keys into the item's node and reads
 * the slider back right away, so node changes must reach the item synchronously.
 */
#include "canvas/items/SliderComponent.h"
#include "canvas/items/SliderListSliderComponent.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SliderComponentTests
{
namespace
{
using Tessavon::Pellomir::GuiItem;
using Tessavon::Pellomir::SliderComponentBase;
using Style = juce::Slider::SliderStyle;

/** A slider item made by the builder's factory for a node of the design's root. */
struct SliderScene : KestraTest::CanvasItemFixture
{
    explicit SliderScene (const juce::NamedValueSet& keys = {}, const juce::Identifier& type = "Slider")
        : node (addNode (type, keys))
    {
        made = builder->createGuiItem (node);
        // The item stays owned by made; item is only a typed view of it.
        item = dynamic_cast<SliderComponentBase*> (made.get());
        parent.addAndMakeVisible (*item);
    }

    juce::Slider& slider() { return item->getSlider(); }

    // Names of the properties the item offers in its current shape and settings.
    juce::StringArray propertyNames() const
    {
        juce::StringArray names;
        for (const auto& property : item->getSettableProperties())
            names.add (property.name.toString());
        return names;
    }

    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
    SliderComponentBase* item = nullptr;
};

/** A PNG strip of `frames` frames of w x h, frame i filled with red level 20 i. */
juce::MemoryBlock stripBytes (int frames, int w, int h, bool sideBySide)
{
    // Side by side, the image is frames * w wide, otherwise frames * h tall. For example, 10
    // frames of 64 x 64 give 640 x 64 or 64 x 640.
    juce::Image image (juce::Image::ARGB, sideBySide ? frames * w : w, sideBySide ? h : frames * h, true);

    for (int i = 0; i < frames; ++i)
        image.clear ({sideBySide ? i * w : 0, sideBySide ? 0 : i * h, w, h},
                     juce::Colour ((juce::uint8) (20 * i), 0, 0xff, (juce::uint8) 0xff));

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Encoded as PNG, so the stored asset bytes are an ordinary bitmap file.
    juce::PNGImageFormat().writeImageToStream (image, out);
    return block;
}

//==============================================================================
TEST (SliderItem, TakesItsOrientationFromItsShape)
{
    // The cases pin the border. A shape up to twice as wide as high stays rotary (200 x 100),
    // while 300 x 100 turns horizontal and 100 x 201 turns vertical.
    const std::tuple<int, int, Style, bool> cases[] = {
        {300, 100, juce::Slider::LinearHorizontal, true},
        {100, 300, juce::Slider::LinearVertical, true},
        {150, 100, juce::Slider::RotaryHorizontalVerticalDrag, false},
        {200, 100, juce::Slider::RotaryHorizontalVerticalDrag, false},
        {100, 201, juce::Slider::LinearVertical, true},
    };

    // One scene serves all cases, so each resize must switch the style in both directions.
    SliderScene scene;

    for (const auto& [w, h, style, linear] : cases)
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        scene.item->setBounds (0, 0, w, h);
        EXPECT_EQ (scene.slider().getBounds(), juce::Rectangle<int> (0, 0, w, h));
        EXPECT_EQ (scene.slider().getSliderStyle(), style);
        // The asset set switches together with the style.
        EXPECT_EQ (scene.item->getAssetSet(), linear ? scene.item->getLinearAssets() : scene.item->getRotaryAssets());
    }
}

TEST (SliderItem, ItsPropertyListFollowsTheOrientationAndASelectedOneRefreshesTheInspector)
{
    struct SelectionCounter : Mavrel::MagicGUIBuilder::Listener
    {
        // Counts each selection change the builder announces to its listeners.
        void selectionChanged (const juce::ValueTree&) override { ++calls; }
        int calls = 0;
    };

    SliderScene scene;
    SelectionCounter counter;
    scene.builder->addListener (&counter);
    scene.builder->selectNodes ({scene.node});
    scene.item->setBounds (0, 0, 150, 100);
    // Pending messages are delivered first, so callsBefore already includes whatever selecting and
    // the first resize announced.
    EXPECT_TRUE (KestraTest::flushMessages());
    const auto callsBefore = counter.calls;

    const auto rotary = scene.propertyNames();
    EXPECT_TRUE (rotary.contains ("Assets Rotary:NormalImageA"));
    EXPECT_TRUE (rotary.contains ("StartAngle"));
    EXPECT_TRUE (rotary.contains ("EndAngle"));
    EXPECT_TRUE (rotary.contains ("DragSensitivity"));
    EXPECT_FALSE (rotary.contains ("Assets Linear:NormalImageA"));
    EXPECT_TRUE (rotary.contains ("parameter") && rotary.contains ("FillType") && rotary.contains ("FillValue"));

    // Going from rotary to linear must announce exactly one more change while the node is
    // selected.
    scene.item->setBounds (0, 0, 300, 100);
    EXPECT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (counter.calls, callsBefore + 1);

    const auto linear = scene.propertyNames();
    EXPECT_TRUE (linear.contains ("Assets Linear:Mask"));
    EXPECT_FALSE (linear.contains ("Assets Rotary:NormalImageA"));
    EXPECT_FALSE (linear.contains ("StartAngle"));
    EXPECT_FALSE (linear.contains ("DragSensitivity"));

    // A filmstrip slider shows no pictures: a linear one none of these, a rotary one the weight.
    scene.node.setProperty ("UseFilmstrips", true, nullptr);
    EXPECT_FALSE (scene.propertyNames().contains ("Assets Linear:Mask"));
    scene.item->setBounds (0, 0, 150, 100);
    // A rotary filmstrip keeps the drag weight but loses the angles.
    EXPECT_EQ (scene.propertyNames().contains ("DragSensitivity"), true);
    EXPECT_EQ (scene.propertyNames().contains ("StartAngle"), false);

    // Without a parent node every slider key is listed.
    scene.builder->removeListener (&counter);
    // loose only supplies a builder for an item constructed directly, outside the factory.
    SliderScene loose;
    auto orphan = juce::ValueTree ("Slider");
    // orphan has no parent node. This is the case that lists both asset families and the angles
    // whatever the shape.
    SliderComponentBase alone (*loose.builder, orphan);
    alone.setBounds (0, 0, 300, 100);
    juce::StringArray all;
    for (const auto& property : alone.getSettableProperties())
        all.add (property.name.toString());
    EXPECT_TRUE (all.contains ("Assets Rotary:Mask") && all.contains ("Assets Linear:Mask")
                 && all.contains ("EndAngle"));
}

TEST (SliderItem, TheDragWeightIsASkewedDistanceOf25To4000Pixels)
{
    // Weights are clamped to 0 to 100 first: -5 reads as 25 pixels like 0, and 130 as 4000 like
    // 100. Between them the distance grows steeply, with 50 giving 250.
    const std::pair<double, int> cases[] = {{-5.0, 25},   {0.0, 25},     {25.0, 38},   {50.0, 250},
                                            {75.0, 1232}, {100.0, 4000}, {130.0, 4000}};

    SliderScene scene;

    for (const auto& [weight, pixels] : cases)
    {
        SCOPED_TRACE (weight);
        scene.node.setProperty ("DragSensitivity", weight, nullptr);
        EXPECT_EQ (scene.slider().getMouseDragSensitivity(), pixels);
    }

    // A weight that is not finite counts as missing: the property's default of 50.
    scene.node.setProperty ("DragSensitivity", std::numeric_limits<double>::quiet_NaN(), nullptr);
    EXPECT_EQ (scene.slider().getMouseDragSensitivity(), 250);
}

TEST (SliderItem, AnglesBecomeARotaryRangeFromTheStartWithinOneTurn)
{
    struct Case
    {
        double start, end;
        float expectedStart, expectedEnd;
    };

    // Degrees to radians, pi / 180.
    const auto degrees = [] (float d) { return d * 0.017453292f; };
    // The start is wrapped into one turn, and the end is then placed at or after it. -138 becomes
    // 222 degrees (3.8746 rad), and 138, lying below it, becomes 498 (8.6917). 0 to -10 ends at
    // 350. -400 wraps by two turns to 320, with the end again at 498. Equal angles stay equal
    // rather than spanning a full turn.
    const Case cases[] = {
        {-138.0, 138.0, 3.8746f, 8.6917f},
        {0.0, -10.0, 0.0f, degrees (350.0f)},
        {-400.0, 138.0, degrees (320.0f), degrees (498.0f)},
        {90.0, 90.0, degrees (90.0f), degrees (90.0f)},
    };

    SliderScene scene;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " / " + juce::String (c.end));
        scene.node.setProperty ("StartAngle", c.start, nullptr);
        scene.node.setProperty ("EndAngle", c.end, nullptr);
        const auto range = scene.slider().getRotaryParameters();
        EXPECT_NEAR (range.startAngleRadians, c.expectedStart, 1.0e-4);
        EXPECT_NEAR (range.endAngleRadians, c.expectedEnd, 1.0e-4);
        // Every range stops at its end instead of wrapping past it.
        EXPECT_TRUE (range.stopAtEnd);
    }

    // Crafted angles come back at once, within a turn, and NaN reads the property's default.
    for (const auto start : {-1.0e30, 1.0e300, -1.0e300, std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE (start);
        scene.node.setProperty ("StartAngle", start, nullptr);
        const auto range = scene.slider().getRotaryParameters();
        EXPECT_GE (range.startAngleRadians, 0.0f);
        EXPECT_LT (range.startAngleRadians, 6.2832f);
        EXPECT_TRUE (std::isfinite (range.endAngleRadians));
        EXPECT_GE (range.endAngleRadians, range.startAngleRadians);
    }

    // The last loop pass wrote NaN, so the start reads the property's default, which lands on the
    // same 3.8746 as the -138 case.
    EXPECT_NEAR (scene.slider().getRotaryParameters().startAngleRadians, 3.8746f, 1.0e-4);
}

TEST (SliderItem, AFilmstripShowsTheFrameOfTheValueAndCountsSquareFramesByItself)
{
    SliderScene scene;
    const auto strip = scene.state.storeAsset (KestraTest::assetOf (stripBytes (10, 64, 64, true), "strip"));
    scene.item->setBounds (0, 0, 64, 64);
    // The node names the strip by its content hash, the key the asset store hands back.
    scene.node.setProperty ("Filmstrip", strip->getContentHash(), nullptr);
    scene.node.setProperty ("UseFilmstrips", true, nullptr);
    // Both a picture and the switch are set before the item reports using a filmstrip.
    ASSERT_TRUE (scene.item->usesFilmstrip());
    // No count was given, so the ten comes from the square frames of the 640 x 64 strip.
    EXPECT_EQ (scene.item->getNumFilmstripFrames(), 10);

    const auto shownFrame = [&scene]
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        scene.slider().paintEntireComponent (g, false);
        // Paints the slider into an off-screen image and reads the centre pixel's red, divided by
        // 20 back into the frame index stripBytes coloured.
        return juce::roundToInt (image.getPixelAt (32, 32).getRed() / 20.0f);
    };

    scene.slider().setRange (0.0, 1.0);
    scene.slider().setValue (0.45, juce::dontSendNotification);
    // A value of 0.45 over ten frames shows frame 4.
    EXPECT_EQ (shownFrame(), 4);

    scene.node.setProperty ("FlipFilmstrip", true, nullptr);
    // Flipping mirrors the index: 9 - 4 = 5.
    EXPECT_EQ (shownFrame(), 5);

    // Without the switch the slider draws normally again.
    scene.node.setProperty ("UseFilmstrips", false, nullptr);
    // With the switch off, the slider reports no filmstrip frame, -1.
    EXPECT_EQ (scene.item->getSlider().getFilmStripFrame(), -1);

    // Square frames are counted whichever way the strip runs, and a single square is one frame.
    const std::tuple<int, int, int, int> counts[] = {{10, 64, 64, true}, {10, 64, 64, false}, {1, 64, 64, true}};
    const int expected[] = {10, 10, 1};

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& [frames, w, h, sideBySide] = counts[i];
        const auto asset = scene.state.storeAsset (KestraTest::assetOf (stripBytes (frames, w, h, sideBySide)));
        scene.node.setProperty ("Filmstrip", asset->getContentHash(), nullptr);
        EXPECT_EQ (scene.item->getNumFilmstripFrames(), expected[i]) << i;
    }

    // A count given wins; a vector drawable is no filmstrip.
    scene.node.setProperty ("NumImagesInFilmstrip", 3, nullptr);
    // The given count of three wins, even though the last stored strip holds a single square
    // frame.
    EXPECT_EQ (scene.item->getNumFilmstripFrames(), 3);
    const auto vector = scene.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (640, 64)));
    scene.node.setProperty ("Filmstrip", vector->getContentHash(), nullptr);
    scene.node.setProperty ("UseFilmstrips", true, nullptr);
    // The switch is on and a picture is named, yet a vector asset does not count as a filmstrip.
    EXPECT_FALSE (scene.item->usesFilmstrip());
}

TEST (SliderItem, AListSliderWantsAListAndAKnobSliderAKnob)
{
    // MacroParameter_00 is the fixture's knob macro, the one the drag test below reaches as
    // scene.knobMacro.
    SliderScene knob ({{"parameter", "MacroParameter_00"}});
    EXPECT_EQ (knob.item->getWarningOverlay(), nullptr);
    ASSERT_NE (knob.item->getAttachment(), nullptr);

    SliderScene list ({{"parameter", "MacroParameter_00"}}, "SliderListSlider");
    // A list slider bound to a knob macro warns of the type mismatch.
    ASSERT_NE (list.item->getWarningOverlay(), nullptr);
    EXPECT_EQ (list.item->getWarningOverlay()->getText(), "Parameter type mismatch");
    // It still attaches, so the control works while the warning is shown.
    EXPECT_NE (list.item->getAttachment(), nullptr);

    SliderScene missing ({{"parameter", "nothing"}});
    EXPECT_EQ (missing.item->getAttachment(), nullptr);
    // An unknown id gives no attachment and a warning of its own.
    EXPECT_EQ (missing.item->getWarningOverlay()->getText(), "Parameter missing");

    // Unbinding drops the attachment.
    knob.node.setProperty ("parameter", "", nullptr);
    EXPECT_EQ (knob.item->getAttachment(), nullptr);
}

TEST (SliderItem, ADragMovesTheBoundMacroInOneGestureAndTheMacroMovesTheKnob)
{
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
        int begun = 0, ended = 0;
    };

    // A weight of 50 makes the full drag distance 250 pixels, as in the weight table above.
    SliderScene scene ({{"parameter", "MacroParameter_00"}, {"DragSensitivity", 50}});
    scene.item->setBounds (0, 0, 40, 40);
    auto& macro = *scene.knobMacro;
    macro.setValueNotifyingHost (0.3f);
    EXPECT_TRUE (KestraTest::flushMessages());
    // After pending messages are delivered, the macro's 0.3 shows as the same proportion of the
    // slider's length.
    EXPECT_NEAR (scene.slider().valueToProportionOfLength (scene.slider().getValue()), 0.3, 1.0e-4);

    Gestures gestures;
    macro.addListener (&gestures);
    const juce::Point<float> centre (20.0f, 20.0f);
    // The events go straight to the slider's handlers, so no real mouse or window is involved.
    scene.slider().mouseDown (KestraTest::mouseEvent (scene.slider(), centre, KestraTest::leftButton));
    scene.slider().mouseDrag (
        KestraTest::mouseEvent (scene.slider(), centre.translated (0.0f, -50.0f), KestraTest::leftButton, 1, true));
    scene.slider().mouseUp (
        KestraTest::mouseEvent (scene.slider(), centre.translated (0.0f, -50.0f), KestraTest::leftButton, 1, true));
    macro.removeListener (&gestures);

    EXPECT_NEAR (macro.getValue(), 0.5f, 0.01f);
    // Down, drag and up form one gesture: a single begin and a single end reach the parameter's
    // listeners.
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
}
} // namespace
} // namespace SliderComponentTests
