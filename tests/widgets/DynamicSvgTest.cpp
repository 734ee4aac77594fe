/*
 * Checks how DynamicSvg finds var(--dynamic-color-NAME, #fallback) references in SVG text and
 * turns each distinct reference into a named, editable colour. Rendering is verified by drawing
 * the drawable into a 30 x 10 image and sampling pixels. Listener calls are recorded by key.
 * Colours are matched on the whole reference text, so the key and not the name decides which fills
 * change.
 */
#include "widgets/DynamicSvg.h"

#include <gtest/gtest.h>

using Tessavon::DynamicSvg;

namespace
{
// Two rectangles in the handle colour and one in the mask background between them.
const char* const knobSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 10">
  <rect x="0" y="0" width="10" height="10" fill="var(--dynamic-color-handle, #fdfff9ff)"/>
  <rect x="10" y="0" width="10" height="10" fill="var(--dynamic-color-mask-background, #3c3c44ff)"/>
  <rect x="20" y="0" width="10" height="10" fill="var(--dynamic-color-handle, #fdfff9ff)"/>
</svg>)svg";

DynamicSvg makeSvg (const char* text)
{
    // The length is passed explicitly; strlen leaves out the terminating zero.
    return DynamicSvg (text, std::strlen (text));
}

juce::Colour pixelAt (const DynamicSvg& svg, int x)
{
    // Transparent canvas the size of the viewBox, so x 5, 15 and 25 fall in the first, middle and
    // last rectangle; row 5 is mid-height.
    juce::Image image (juce::Image::ARGB, 30, 10, true);
    juce::Graphics g (image);
    svg.getDrawable()->drawWithin (g, {0.0f, 0.0f, 30.0f, 10.0f}, juce::RectanglePlacement::stretchToFit, 1.0f);
    return image.getPixelAt (x, 5);
}

struct RecordingListener : DynamicSvg::Listener
{
    void dynamicColourChanged (DynamicSvg&, const DynamicSvg::DynamicColour& c) override { changes.add (c.key); }
    juce::StringArray changes;
};
} // namespace

TEST (DynamicSvg, ReferencesGiveOneEntryPerKeyInOrderOfAppearance)
{
    const auto svg = makeSvg (knobSvg);
    const auto colours = svg.getDynamicColours();

    // Three references but two entries: both handle fills share one key and so one colour.
    ASSERT_EQ (colours.size(), 2);
    EXPECT_EQ (colours[0].name, "handle");
    EXPECT_EQ (colours[0].colour, juce::Colour (0xfffdfff9));
    // The key is the whole var(...) text including the fallback; the name is what follows the
    // --dynamic-color- prefix.
    EXPECT_EQ (colours[0].key, "var(--dynamic-color-handle, #fdfff9ff)");
    EXPECT_EQ (colours[1].name, "mask-background");
    EXPECT_EQ (colours[1].colour, juce::Colour (0xff3c3c44));
    EXPECT_EQ (colours[1].key, "var(--dynamic-color-mask-background, #3c3c44ff)");

    ASSERT_NE (svg.getDrawable(), nullptr);
    EXPECT_EQ (pixelAt (svg, 5), juce::Colour (0xfffdfff9));
    EXPECT_EQ (pixelAt (svg, 15), juce::Colour (0xff3c3c44));
}

TEST (DynamicSvg, SettingAColourReplacesEveryReferenceAndTellsListeners)
{
    auto svg = makeSvg (knobSvg);
    RecordingListener listener;
    svg.addListener (&listener);
    auto handle = svg.getDynamicColours()[0];
    handle.colour = juce::Colours::red;

    // One call recolours both handle rectangles and notifies the listener once, with the shared
    // key.
    svg.setDynamicColour (handle);

    EXPECT_EQ (pixelAt (svg, 5), juce::Colours::red);
    EXPECT_EQ (pixelAt (svg, 25), juce::Colours::red);
    EXPECT_EQ (pixelAt (svg, 15), juce::Colour (0xff3c3c44));
    EXPECT_EQ (svg.getDynamicColours()[0].colour, juce::Colours::red);
    EXPECT_EQ (listener.changes, juce::StringArray (handle.key));

    // An unknown key changes nothing and tells no one.
    svg.setDynamicColour ({"handle", juce::Colours::blue, "var(--dynamic-color-handle)"});
    // The name matches the handle entry, but lookup is by the full key, which lacks the fallback
    // here, so red stays.
    EXPECT_EQ (pixelAt (svg, 5), juce::Colours::red);
    EXPECT_EQ (listener.changes.size(), 1);
    svg.removeListener (&listener);
}

TEST (DynamicSvg, FallbacksAreReadAsRgbaHex)
{
    struct Case
    {
        const char* reference;
        juce::uint32 argb;
    };

    // Eight digits are read as RRGGBBAA, so #ff000080 is red at alpha 0x80; the six-digit #ff0000
    // gives the value 0x00ff0000, which read the same way is zero red, full green, zero blue and
    // zero alpha; text without a "#" yields 0.
    const Case cases[] = {
        {"var(--dynamic-color-a, #ff000080)", 0x80ff0000},
        {"var(--dynamic-color-a, #ff0000)", 0x0000ff00},  // six digits: transparent green
        {"var(--dynamic-color-a, ff0000ff)", 0x00000000}, // no "#"
        {"var(--dynamic-color-a, #ab)", 0x000000ab},
    };

    for (const auto& c : cases)
    {
        const auto text = juce::String ("<svg viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\" fill=\"") + c.reference
                          + "\"/></svg>";
        const auto svg = makeSvg (text.toRawUTF8());
        ASSERT_EQ (svg.getDynamicColours().size(), 1) << c.reference;
        EXPECT_EQ (svg.getDynamicColours()[0].colour.getARGB(), c.argb) << c.reference;
    }
}

TEST (DynamicSvg, TextStopsAtAZeroByteAndBadSvgGivesNoDrawable)
{
    const char withZero[] = "<svg viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\"/></svg>\0garbage";
    // sizeof counts the zero byte and the garbage after it, yet parsing stops at the zero and
    // still builds a drawable.
    EXPECT_NE (DynamicSvg (withZero, sizeof (withZero)).getDrawable(), nullptr);

    // A reference without a closing parenthesis keeps the rest of the text as its key.
    const auto broken = makeSvg ("<svg fill=\"var(--dynamic-color-x, #112233ff");
    // Unparseable SVG gives no drawable, but the colour scan over the raw text still finds the
    // reference.
    EXPECT_EQ (broken.getDrawable(), nullptr);
    ASSERT_EQ (broken.getDynamicColours().size(), 1);
    EXPECT_EQ (broken.getDynamicColours()[0].key, "var(--dynamic-color-x, #112233ff");
}
