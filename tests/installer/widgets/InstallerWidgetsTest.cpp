/*
 * Paint tests for the installer's widgets. Each test builds a widget, renders it to an image and
 * finds pixels by colour predicates, then checks their positions and opacities against expected
 * numbers. The helpers here supply a solid red drawable that can be found once set as an icon,
 * loose colour classifiers, and a reference rendering that shows where a label's text should
 * start. LogText is also checked through its line list and countRows, the disclaimer through its
 * click callback, and ShortenedPath through the strings fit returns.
 */
#include "../ImageProbe.h"
#include "installer/InstallerResources.h"
#include "installer/widgets/CheckmarkWithText.h"
#include "installer/widgets/ClickableLicenseDisclaimer.h"
#include "installer/widgets/InstallButton.h"
#include "installer/widgets/LogText.h"
#include "installer/widgets/ShortenedPath.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace InstallerWidgetsTest
{
const juce::Colour blue{0xff0b53f6};
const juce::Colour red{0xffff0000};

// Solid red, so isRed can locate the icon after drawing whatever the button's own icon looks like.
std::unique_ptr<juce::Drawable> redSquare (int side)
{
    juce::Image square (juce::Image::ARGB, side, side, true);
    square.clear (square.getBounds(), red);
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (square);
    return drawable;
}

// Loose bounds accept antialiased pixels whose channels drift a little from pure red.
bool isRed (juce::Colour c)
{
    return c.getAlpha() > 0 && c.getRed() > 200 && c.getGreen() < 40 && c.getBlue() < 40;
}

// Alpha above 60 skips the faintest edge pixels, so the first lit column is found the same way in
// the widget's image and in the reference.
bool isWhitish (juce::Colour c)
{
    return c.getAlpha() > 60 && c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240;
}

/** The label's first lit column when drawn as the box draws it, from x 55 of a parent. */
int referenceLabelStart (const juce::String& label, int height)
{
    // Text is drawn from x 55 over 440 pixels of a 495-wide image, matching the parent used in the
    // checkbox test; the font is 95 percent of the row height, e.g. 19 for a 20-pixel row.
    juce::Image image (juce::Image::ARGB, 495, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (getRobotoMediumFont().withHeight (0.95f * (float) height));
    g.drawText (label, juce::Rectangle<float> (55.0f, 0.0f, 440.0f, (float) height), juce::Justification::centredLeft,
                true);
    return KestraTest::findPixels (image, isWhitish).getX();
}
} // namespace InstallerWidgetsTest

using namespace InstallerWidgetsTest;

TEST (InstallButton, DisabledDrawsEverythingAtHalfOpacityWithTheIconCentredAtSixteenPercent)
{
    // Checked before any icon is replaced, so a freshly built button must already carry an icon.
    EXPECT_NE (InstallButton().shieldIcon, nullptr);

    const struct
    {
        const char* name;
        bool selfEnabled, parentEnabled;
        int alpha;
    } cases[] = {{"enabled", true, true, 255}, {"disabled", false, true, 128}, {"parent disabled", true, false, 128}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        InstallButton button;
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 246, 51);
        button.shieldIcon = redSquare (10);
        button.setEnabled (c.selfEnabled);
        parent.setEnabled (c.parentEnabled);

        const auto image = KestraTest::paintComponent (button);

        // Outline, text and icon, each at the button's opacity.
        EXPECT_TRUE (KestraTest::near (image.getPixelAt (0, 25), blue.withAlpha ((juce::uint8) c.alpha)));
        // Within the box {90, 10, 66, 31}, the brightest alpha must equal the case's opacity
        // within 1.
        EXPECT_NEAR (KestraTest::maxAlpha (image, {90, 10, 66, 31}), c.alpha, 1);

        const auto icon = KestraTest::findPixels (image, isRed);
        EXPECT_NEAR (icon.getWidth(), 10, 1); // placed at a fraction of a pixel
        // 246 * 0.16 = 39.36, so the icon's centre must lie within half a pixel of that; 25.5 is
        // the vertical middle of the 51-high button.
        EXPECT_NEAR (icon.toFloat().getCentreX(), 246 * 0.16f, 0.5f);
        EXPECT_NEAR (icon.toFloat().getCentreY(), 25.5f, 0.5f);
        EXPECT_NEAR (KestraTest::maxAlpha (image, icon), c.alpha, 1);
    }
}

TEST (CheckmarkWithText, ADisabledBoxShowsTheGreyDashAndTheLabelStartsAtXFiftyFive)
{
    const struct
    {
        const char* name;
        bool enabled, ticked;
        juce::Colour atCentre;
    } cases[] = {{"disabled and ticked", false, true, juce::Colour (0xffd3d3d3)},
                 {"enabled and ticked", true, true, blue},
                 {"enabled", true, false, juce::Colours::transparentBlack}};

    // Two positions show that the label starts at the same parent column wherever the box itself
    // begins.
    for (const auto x : {25, 40})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at x " + juce::String (x));
            juce::Component parent;
            parent.setSize (495, 40);
            CheckmarkWithText box ("I agree");
            parent.addAndMakeVisible (box);
            // Width 495 - 25 - x keeps the right edge at 470: width 445 at x 25, 430 at x 40.
            box.setBounds (x, 10, 495 - 25 - x, 20);
            box.setToggleState (c.ticked, juce::dontSendNotification);
            box.setEnabled (c.enabled);

            const auto image = KestraTest::paintComponent (parent);
            // Sampled ten pixels in from the box's left edge, at its vertical middle (10 + 20 /
            // 2).
            EXPECT_TRUE (KestraTest::near (image.getPixelAt (x + 10, 20), c.atCentre));

            if (!c.enabled)
            {
                // No pixel anywhere may be strongly blue, that is, with blue more than 100 above
                // red.
                EXPECT_TRUE (
                    KestraTest::findPixels (image, [] (juce::Colour p) { return p.getBlue() > p.getRed() + 100; })
                        .isEmpty());
            }

            const auto label = KestraTest::findPixels (image, isWhitish);
            EXPECT_EQ (label.getX(), referenceLabelStart ("I agree", 20));
        }
    }
}

TEST (LogText, KeepsTheNewestLinesThatFitAndAWrappedLineCountsItsRows)
{
    LogText log;
    log.setSize (385, 329);

    // The test expects fifteen one-row lines to be the most the view keeps.
    for (int i = 1; i <= 15; ++i)
        log.addLine ("line " + juce::String (i));

    KestraTest::paintComponent (log);
    EXPECT_EQ (log.getLines().size(), 15);

    log.addLine ("line 16");
    KestraTest::paintComponent (log);
    ASSERT_EQ (log.getLines().size(), 15);
    EXPECT_EQ (log.getLines()[0], "line 2");
    EXPECT_EQ (log.getLines()[14], "line 16");

    // A line between one and two view widths: two rows, so two more of the oldest go.
    juce::String longLine;

    // Numbered words are added until countRows reports two rows at width 385, so the line is just
    // over one view width whatever the font's metrics are.
    while (LogText::countRows (longLine, 385) < 2)
        longLine << "word" << longLine.length() << " ";

    EXPECT_EQ (LogText::countRows (longLine, 385), 2);
    // An empty string takes no rows, and a single character in a 14-pixel width still takes one.
    EXPECT_EQ (LogText::countRows ({}, 385), 0);
    EXPECT_EQ (LogText::countRows ("x", 14), 1);

    log.addLine (longLine);
    const auto image = KestraTest::paintComponent (log);
    ASSERT_EQ (log.getLines().size(), 14);
    EXPECT_EQ (log.getLines()[0], "line 4");

    // Its rows stand at the bottom: baselines 283 and 303.
    const auto lit = [] (juce::Colour p) { return p.getAlpha() > 40; };
    // Each 16-high band must hold lit pixels: 270 to 286 around baseline 283, and 290 to 306
    // around 303.
    EXPECT_FALSE (KestraTest::findPixels (image, lit, {7, 270, 370, 16}).isEmpty());
    EXPECT_FALSE (KestraTest::findPixels (image, lit, {7, 290, 370, 16}).isEmpty());
}

TEST (ClickableLicenseDisclaimer, TheUnderlineSpansTheLinkWordsAndAClickAnywhereRunsTheCallback)
{
    int clicks = 0;
    ClickableLicenseDisclaimer line ("KESTRA LT", [&clicks] { ++clicks; });
    line.setSize (385, 40);
    EXPECT_EQ (line.getText(), "You must agree to the License terms and conditions before you can install KESTRA LT.");

    // The underline is what the line draws beyond its text.
    juce::Image textOnly (juce::Image::ARGB, 385, 40, true);
    {
        juce::Graphics g (textOnly);
        g.setFont (getRobotoLightFont().withHeight (15.0f));
        g.setColour (juce::Colour (0xfffdfefe));
        // Same font, colour and top as the widget's text, so subtracting this leaves only what the
        // widget draws in addition.
        g.drawMultiLineText (line.getText(), 0, 13, 385, juce::Justification::topLeft);
    }

    const auto drawn = KestraTest::paintComponent (line);
    juce::Image difference (juce::Image::ARGB, 385, 40, true);

    // A pixel counts as extra only when its alpha exceeds the text-only alpha by more than 40,
    // which absorbs small rendering differences.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 385; ++x)
            if (drawn.getPixelAt (x, y).getAlpha() > textOnly.getPixelAt (x, y).getAlpha() + 40)
                difference.setPixelAt (x, y, juce::Colours::white);

    const auto font = getRobotoLightFont().withHeight (15.0f);
    // The link begins after the width of the words before it and ends after its own words; the
    // underline must match both ends within 1.5 pixels.
    const auto x0 = font.getStringWidthFloat ("You must agree to the ");
    const auto x1 = x0 + font.getStringWidthFloat ("License terms and conditions");
    const auto underline = KestraTest::findPixels (difference, [] (juce::Colour p) { return p.getAlpha() > 0; });
    EXPECT_NEAR (underline.getX(), x0, 1.5f);
    EXPECT_NEAR (underline.getRight(), x1, 1.5f);
    EXPECT_LE (underline.getHeight(), 2);
    EXPECT_GT (underline.getY(), 13);

    // Points near two corners and the middle, so every one of the three clicks must reach the
    // callback.
    for (const auto position : {juce::Point<float> (1, 1), juce::Point<float> (380, 35), juce::Point<float> (200, 20)})
        line.mouseUp (KestraTest::mouseEvent (line, position, KestraTest::leftButton));

    EXPECT_EQ (clicks, 3);

    // An empty callback must be tolerated: this click only has to complete without failing.
    ClickableLicenseDisclaimer withoutCallback ("KESTRA LT", {});
    withoutCallback.setSize (385, 40);
    withoutCallback.mouseUp (KestraTest::mouseEventAtCentre (withoutCallback, KestraTest::leftButton));
}

TEST (ShortenedPath, ALongPathLosesItsMiddleAndKeepsItsLastPart)
{
    const auto font = getRobotoLightFont().withHeight (15.0f);
    const juce::String bundle{"/tmp/a-long-sandbox-folder/home/user/.vst3/Brenmoor - KESTRA LT.vst3"};
    const auto ellipsis = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    // At 1000 pixels the whole path fits and comes back unchanged.
    EXPECT_EQ (ShortenedPath::fit (bundle, font, 1000.0f), bundle);

    for (const auto width : {300.0f, 200.0f})
    {
        const auto shown = ShortenedPath::fit (bundle, font, width);
        EXPECT_LE (font.getStringWidthFloat (shown), width) << shown;
        EXPECT_TRUE (shown.endsWith (ellipsis + "/Brenmoor - KESTRA LT.vst3")) << shown;
        // The text before the ellipsis must be a prefix of the path, and an index above 0 means
        // that prefix is not empty.
        EXPECT_TRUE (bundle.startsWith (shown.upToFirstOccurrenceOf (ellipsis, false, false))) << shown;
        EXPECT_GT (shown.indexOf (ellipsis), 0) << shown;
    }

    // Narrower than the last part: the last part whole all the same.
    EXPECT_EQ (ShortenedPath::fit (bundle, font, 20.0f), ellipsis + "/Brenmoor - KESTRA LT.vst3");
}
