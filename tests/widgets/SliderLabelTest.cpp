/*
 * Tests the label that shows and edits a slider's value. It covers how the value text follows the
 * slider's interval, the suffix and the plus-sign setting, which characters the editor accepts,
 * and how committed or translated text sets the slider. It also covers how mouse presses, wheel
 * moves, hover and state drawing are shared between the label and the slider. LabelFixture sets
 * the slider's range inside the label's initialiser, so the label sees the final range when it is
 * constructed. The allowed characters and maximum length depend on this.
 */
#include "widgets/SliderLabel.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "widgets/NoteLabelTranslator.h"

#include <gtest/gtest.h>

using namespace KestraTest;

namespace
{
struct LabelFixture
{
    // The slider member is built first with the given name. Then withRange sets its range just
    // before the label is constructed from it.
    LabelFixture (double minimum, double maximum, double interval, const juce::String& name = "Gain")
        : slider (name)
        , label (withRange (slider, minimum, maximum, interval), false, nullptr)
    {
    }

    // Returns the same slider so that the range can be set inside a member initialiser list.
    static QZ::ThreadSafeSlider& withRange (QZ::ThreadSafeSlider& s, double minimum, double maximum, double interval)
    {
        s.setRange (minimum, maximum, interval);
        return s;
    }

    // Declared before the label. Members are initialised in declaration order, so the slider
    // already exists when the label is built from it.
    QZ::ThreadSafeSlider slider;
    QZ::SliderLabel label;
};

// The text shown for minus infinity, given as UTF-8 bytes so that the source stays ASCII.
const juce::String minusInfinity = juce::String::fromUTF8 ("-\xe2\x88\x9e");
} // namespace

TEST (SliderLabel, ValueTextFollowsTheSlidersInterval)
{
    struct Case
    {
        double minimum, maximum, interval, value;
        const char* suffix;
        bool plusSign;
        juce::String expected;
    };
    // The number of decimals follows the interval: 1 gives none, 0.1 gives one ("2.0"), 0.25 gives
    // two, and an interval of 0 gives six ("0.333333"). With a "dB" suffix and a fractional
    // interval, the range minimum shows minus infinity. A tiny negative value shows "0.0" with no
    // minus sign. The plus sign is added to positive values only.
    const Case cases[] = {
        {-100, 100, 1, 5, "", false, "5"},
        {-100, 100, 1, 5, "", true, "+5"},
        {-100, 100, 1, -70, "dB", false, "-70"}, // minus infinity needs a fractional interval
        {0, 10, 0.1, 0.5, "", false, "0.5"},
        {0, 10, 0.1, 2, "", false, "2.0"},
        {0, 10, 0.1, 0.3, "", false, "0.3"}, // snapped to 0.30000000000000004
        {0, 10, 0.25, 1.75, "", false, "1.75"},
        {0, 1, 0, 1.0 / 3.0, "", false, "0.333333"},
        {-64, 12, 0.1, -64, "dB", false, minusInfinity},
        {-64, 12, 0.1, -63.9, "dB", true, "-63.9"},
        {-24, 24, 0.1, -0.04, "", false, "0.0"}, // snapped to a tiny negative value
        {0, 10, 0.1, 2.5, "", true, "+2.5"},
    };

    for (const auto& c : cases)
    {
        LabelFixture f (c.minimum, c.maximum, c.interval);
        f.label.suffix = c.suffix;
        f.label.showPlusSign = c.plusSign;
        f.slider.setValue (c.value, juce::dontSendNotification);
        // The expected strings hold no suffix, so the value text never includes it.
        EXPECT_EQ (f.label.getValueText(), c.expected) << "interval " << c.interval << ", value " << c.value;
    }
}

TEST (SliderLabel, ValueLeftATinyDistanceFromZeroByRoundingShowsZero)
{
    // A range that does not snap, as a value arriving from elsewhere after rounding.
    LabelFixture f (-20.0, 20.0, 0.1);
    // The snap function returns its input unchanged, so the slider keeps the tiny value (as
    // asserted below). Only the label's own rounding can turn it into "0.0".
    juce::NormalisableRange<double> range (
        -20.0, 20.0, [] (double start, double end, double p) { return start + p * (end - start); },
        [] (double start, double end, double v) { return (v - start) / (end - start); },
        [] (double, double, double v) { return v; });
    range.interval = 0.1;
    f.slider.setNormalisableRange (range);
    f.slider.setValue (3.5527e-15, juce::dontSendNotification);

    ASSERT_EQ (f.slider.getValue(), 3.5527e-15);
    EXPECT_EQ (f.label.getValueText(), "0.0");
}

TEST (SliderLabel, OffAtTheMinimumKeepsPartOfTheSuffixWidthButDrawsNoSuffix)
{
    LabelFixture f (0.0, 10.0, 0.1);
    f.slider.showOffAtMinimum = true;
    f.label.suffix = "dB";
    f.label.drawOutline = false;
    f.label.valueJustification = juce::Justification::centredRight;
    f.label.setBounds (0, 0, 200, 40);

    // The suffix width is measured with the value font at 60 % of the label's 40 px height.
    const auto suffixWidth = f.label.valueFont.withHeight (40.0f * 0.6f).getStringWidthFloat ("dB");
    // Scans columns from right to left and returns the first one with any non-transparent pixel,
    // or -1 for a blank image.
    const auto rightmostLitColumn = [&]
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        f.label.paint (g);
        for (int x = 199; x >= 0; --x)
            for (int y = 0; y < 40; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return x;
        return -1;
    };

    f.slider.setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (f.label.getValueText(), "Off");
    // "Off" stops about 0.6 of the suffix width short of the right edge, within 2 px, although no
    // suffix is drawn.
    EXPECT_NEAR (rightmostLitColumn(), 200.0f - 0.6f * suffixWidth, 2.0f);

    f.slider.setValue (5.0, juce::dontSendNotification);
    EXPECT_EQ (f.label.getValueText(), "5.0");
    EXPECT_NEAR (rightmostLitColumn(), 199, 2) << "the suffix is drawn at the right edge";
}

TEST (SliderLabel, EditorInputIsRestrictedByRangeSyncNameOrTranslator)
{
    struct Case
    {
        double minimum, maximum, interval;
        const char* name;
        const char* characters;
        int length;
    };
    // A range below zero allows a minus sign, and any fractional interval allows both decimal
    // marks. "-24.0" fits the five-character limit. A name containing "sync" in any letter case
    // switches to sync input: some digits, T, D and "/".
    const Case cases[] = {
        {-24, 24, 0.1, "Gain", "0123456789.,-", 5},
        {0, 100, 0.01, "Mix", "0123456789.,", 4},
        {0, 100, 1, "Ratio", "0123456789", 3},
        {0, 8, 1, "Rate SyNc", "123468TtDd/", 5},
    };

    for (const auto& c : cases)
    {
        LabelFixture f (c.minimum, c.maximum, c.interval, c.name);
        EXPECT_EQ (f.label.allowedCharacters, c.characters) << c.name;
        EXPECT_EQ (f.label.maxTextLength, c.length) << c.name;
    }

    QZ::ThreadSafeSlider slider ("Note");
    QZ::SliderLabel label (slider, false, std::make_unique<QZ::SliderLabel::NoteLabelTranslator>());
    // The note translator replaces the numeric rules with note letters, "#" and "b", limited to
    // three characters.
    EXPECT_EQ (label.allowedCharacters, "0123456789ABCDEFGabcdefg#b");
    EXPECT_EQ (label.maxTextLength, 3);
}

TEST (SliderLabel, CommittedTextSetsTheSlider)
{
    struct Case
    {
        juce::String text;
        double expected;
    };
    // "1,5" shows that a comma counts as a decimal mark. The minus-infinity text commits the range
    // minimum of -64. Unreadable text commits 0.0.
    const Case cases[] = {
        {"1,5", 1.5},
        {"-3.4", -3.4}, // rounded to single precision, then snapped by the slider
        {minusInfinity, -64.0},
        {"loud", 0.0},
    };

    for (const auto& c : cases)
    {
        LabelFixture f (-64.0, 12.0, 0.1);
        f.label.suffix = "dB";
        f.slider.setValue (6.0, juce::dontSendNotification);
        // Sending the change synchronously commits the text before the check.
        f.label.setText (c.text, juce::sendNotificationSync);
        EXPECT_NEAR (f.slider.getValue(), c.expected, 1e-6) << c.text;
    }
}

TEST (SliderLabel, TranslatorApplyConvertsTheTextBeforeItIsCommitted)
{
    QZ::ThreadSafeSlider slider ("Note");
    slider.setRange (0.0, 127.0, 1.0);
    QZ::SliderLabel label (slider, false, std::make_unique<QZ::SliderLabel::NoteLabelTranslator>());

    label.setText ("Db3", juce::dontSendNotification);
    // Hiding the editor runs the translator, which turns the note name into 61 before committing.
    // The label text becomes the number, while the value text spells the note back with a sharp.
    label.onEditorHide();

    EXPECT_EQ (slider.getValue(), 61.0);
    EXPECT_EQ (label.getText(), "61");
    EXPECT_EQ (label.getValueText(), "C#3");
}

TEST (SliderLabel, MouseGesturesReachTheSliderUnlessSwitchedOff)
{
    struct Case
    {
        const char* name;
        bool forward, keepValue, enabled;
        bool moves, flagsAndObservers;
    };
    // When forwarded, the press drags the slider towards its minimum. "Keep value" forwards the
    // press flags and observers but does not move the slider. A label that does not forward still
    // sets both flags and calls its observers. A disabled label does none of these things.
    const Case cases[] = {
        {"forwarded", true, false, true, true, true},
        {"value kept", true, true, true, false, true},
        {"not forwarded", false, false, true, false, true},
        {"disabled", true, false, false, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        LabelFixture f (0.0, 100.0, 1.0);
        parent.addChildComponent (f.slider);
        parent.addChildComponent (f.label);
        f.slider.setBounds (0, 0, 200, 30);
        f.label.setBounds (0, 40, 200, 30);
        f.slider.setValue (50.0, juce::dontSendNotification);
        f.label.forwardMouseToSlider = c.forward;
        f.label.keepValueOnMouseDown = c.keepValue;
        f.label.setEnabled (c.enabled);
        int presses = 0;
        // The observer is called on both press and release, so two calls are expected when it is
        // reached.
        f.label.pressObservers.add ([&] (bool, juce::ModifierKeys) { ++presses; });

        // At the label's left end, which lies over the slider's left end.
        f.label.mouseDown (mouseEvent (f.label, {5.0f, 15.0f}, leftButton));
        EXPECT_EQ (f.label.pressed.load(), c.flagsAndObservers);
        EXPECT_EQ (f.slider.pressed.load(), c.flagsAndObservers);
        EXPECT_EQ (f.slider.getValue() < 10.0, c.moves);
        f.label.mouseUp (mouseEvent (f.label, {5.0f, 15.0f}, leftButton));
        // The release clears the label's flag in every case, including the disabled one.
        EXPECT_FALSE (f.label.pressed);
        EXPECT_EQ (presses, c.flagsAndObservers ? 2 : 0);

        f.slider.setValue (50.0, juce::dontSendNotification);
        f.label.mouseWheelMove (mouseEvent (f.label, {5.0f, 15.0f}), wheelStep());
        EXPECT_EQ (f.slider.getValue() > 50.0, c.enabled) << "the wheel is passed on whether or not the mouse is";
    }
}

TEST (SliderLabel, HoverOnTheLabelMarksBothAndHoverOnTheSliderRefreshesTheText)
{
    LabelFixture f (0.0, 100.0, 1.0);
    f.slider.setValue (10.0, juce::dontSendNotification);
    // Calls the slider listener directly, so the label text starts at "10" without sending a
    // notification.
    f.label.sliderValueChanged (&f.slider);
    std::vector<bool> hovers;
    f.label.hoverObservers.add ([&] (bool isOver) { hovers.push_back (isOver); });

    // Entering the label marks both the label and the slider as hovered. Its observers see true
    // and then false.
    f.label.mouseEnter (mouseEventAtCentre (f.label));
    EXPECT_TRUE (f.label.hovered);
    EXPECT_TRUE (f.slider.hovered);
    f.label.mouseExit (mouseEventAtCentre (f.label));
    EXPECT_FALSE (f.slider.hovered);
    EXPECT_EQ (hovers, (std::vector<bool>{true, false}));

    // Changes made without notification show while the mouse is over the slider.
    f.slider.mouseEnter (mouseEventAtCentre (f.slider));
    f.slider.setValue (20.0, juce::dontSendNotification);
    // The value was set without notification, so only the label's refresh while the slider is
    // hovered can show "20". The refresh is polled for up to 2000 ms.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return f.label.getText() == "20"; }, 2000));

    f.slider.mouseExit (mouseEventAtCentre (f.slider));
    f.slider.setValue (30.0, juce::dontSendNotification);
    pumpMessagesFor (100); // three ticks of the hover refresh, none of which may show the change
    EXPECT_EQ (f.label.getText(), "20");
}

// The label adds exactly one hover observer to the slider and must take it away when it is
// destroyed. The later hover and value change then reach no label, and the test passes by getting
// to the end.
TEST (SliderLabel, ALabelDestroyedBeforeItsSliderIsNotReachedByLaterHovers)
{
    QZ::ThreadSafeSlider slider ("Gain");
    {
        QZ::SliderLabel label (slider, false, nullptr);
        EXPECT_EQ (slider.hoverObservers.size(), 1);
    }

    slider.mouseEnter (mouseEventAtCentre (slider));
    slider.mouseExit (mouseEventAtCentre (slider));
    slider.setValue (3.0); // the label left the slider's listeners
    SUCCEED();
}

TEST (SliderLabel, VisualStateAndColourFollowHoverPressAndEnablement)
{
    struct Case
    {
        bool showStates, enabled, hovered, pressed;
        int state, colour;
    };
    // State 0 means disabled or states switched off, 1 is normal, 2 is hovered and 3 is pressed; a
    // press wins even without hover. Colour 0 is normal, 1 is hovered, and 2 is disabled or states
    // off; a press alone does not change the colour.
    const Case cases[] = {
        {true, true, false, false, 1, 0}, {true, true, true, false, 2, 1}, {true, true, true, true, 3, 1},
        {true, true, false, true, 3, 0},  {true, false, true, true, 0, 2}, {false, true, true, true, 0, 2},
    };
    const juce::Colour stateFills[] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                       juce::Colours::yellow};

    for (const auto& c : cases)
    {
        LabelFixture f (0.0, 1.0, 0.1);
        f.label.setBounds (0, 0, 60, 20);
        for (size_t i = 0; i < 4; ++i)
        {
            f.label.stateImages[i] = juce::Image (juce::Image::ARGB, 6, 2, true);
            // Each state image is filled with its own colour, so the pixel at (1, 1) shows which
            // image was drawn.
            f.label.stateImages[i].clear (f.label.stateImages[i].getBounds(), stateFills[i]);
        }
        f.label.showInteractionStates = c.showStates;
        f.label.setEnabled (c.enabled);
        f.label.hovered = c.hovered;
        f.label.pressed = c.pressed;

        EXPECT_EQ (f.label.getVisualState(), c.state);
        EXPECT_EQ (f.label.getColourIndex(), c.colour);

        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        f.label.paint (g);
        EXPECT_EQ (image.getPixelAt (1, 1), stateFills[c.state]) << "state image " << c.state;
    }
}

TEST (SliderLabel, NameTakesTheLeftOfTheLabelAndTheValueTheRest)
{
    LabelFixture f (0.0, 100.0, 1.0, "Threshold");
    f.slider.setValue (42.0, juce::dontSendNotification);
    f.label.setBounds (0, 0, 200, 40);
    f.label.drawOutline = false;
    f.label.showName = true;
    f.label.nameWidth = 0.4f;
    f.label.nameColour = juce::Colours::red;
    f.label.nameJustification = juce::Justification::centredRight;
    f.label.valueJustification = juce::Justification::centredLeft;
    // The label is enabled and neither hovered nor pressed, so the value is drawn in the first
    // state colour.
    f.label.stateColours[0] = juce::Colours::lime;

    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    f.label.paint (g);

    // The name, right-justified, ends 1 % of the width before the value area, which starts at
    // 40 % of the width.
    int lastNameColumn = -1, firstValueColumn = 200;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Strongly red pixels belong to the name, and strongly green ones to the lime value.
            // The alpha limit ignores faint edge pixels.
            if (pixel.getAlpha() > 128 && pixel.getRed() > 128 && pixel.getGreen() < 64)
                lastNameColumn = x;
            if (pixel.getAlpha() > 128 && pixel.getGreen() > 128 && pixel.getRed() < 64)
                firstValueColumn = juce::jmin (firstValueColumn, x);
        }

    // 40 % of 200 px is 80, and 1 % is 2 px, so the name ends near column 78 and the value starts
    // from 80.
    EXPECT_LE (lastNameColumn, 78);
    EXPECT_GE (lastNameColumn, 72);
    EXPECT_GE (firstValueColumn, 80);
    EXPECT_LE (firstValueColumn, 83);
}
