/*
 * Tests SvgCheck::check against SVG text built by small helpers. Drawings with ordinary features,
 * and every built-in resource whose name ends in "_svg", are expected to get the verdict safe. For
 * the parsed document of each safe case, JUCE is expected to build a Drawable. Documents that are
 * costly to read or draw, through sheer count, huge coordinates, recursion or repeated big
 * pictures, are expected to be refused.
 */
#include "canvas/state/SvgCheck.h"
#include "tests/canvas/state/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::SvgCheck;

// Zero or negative times gives an empty string.
juce::String repeated (const juce::String& text, int times)
{
    // A stream appends in constant time; a juce::String finds its end at each append.
    juce::MemoryOutputStream all;

    for (int i = 0; i < times; ++i)
        all << text;

    return all.toUTF8();
}

// Wraps the body in an svg root carrying the SVG and xlink namespaces. The view box defaults to 24
// by 24 units.
juce::String document (const juce::String& body, const juce::String& viewBox = "0 0 24 24")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"" + viewBox
           + "\">" + body + "</svg>";
}

SvgCheck::Verdict verdictOf (const juce::String& text)
{
    return SvgCheck::check (text).verdict;
}

/** An embedded PNG of that size. */
juce::String picture (int width, int height, const juce::String& attributes = {})
{
    // The PNG bytes go base64-coded into a data URI. The fixed id "pic" lets use elements refer to
    // the picture, and attributes go before the href.
    const auto png = KestraTest::pngBytes (width, height);
    return "<image id=\"pic\" " + attributes + " xlink:href=\"data:image/png;base64,"
           + juce::Base64::toBase64 (png.getData(), png.getSize()) + "\"/>";
}

// What design drawings hold passes, and JUCE makes it: shapes, strokes and dashes, gradients,
// clip paths, uses, text, pictures, style sheets, transforms and nested views.
TEST (SvgReaderWalk, PassesWhatDrawingsHold)
{
    // Edge cases expected to pass include a dash list with a zero entry and a rectangle of width 0
    // in a view box of width 0. Another is a 20000-unit rectangle scaled by 0.001, which draws 20
    // units wide inside the 24-unit view.
    const juce::String cases[] = {
        document ("<rect width=\"24\" height=\"24\" rx=\"4\" style=\"fill:#345\"/>"
                  "<circle cx=\"12\" cy=\"12\" r=\"7\" fill=\"none\" stroke=\"#fa3\" stroke-width=\"1.5\" "
                  "stroke-dasharray=\"2 1 0\"/>"),
        document (
            "<defs><linearGradient id=\"g\" x2=\"1\"><stop offset=\"0\" stop-color=\"#f00\"/>"
            "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>"
            "<clipPath id=\"c\"><circle cx=\"12\" cy=\"12\" r=\"9\"/></clipPath>"
            "<style>.k { fill: url(#g); stroke: #222 }</style></defs>"
            "<g clip-path=\"url(#c)\"><path id=\"p\" class=\"k\" d=\"M2 12 Q6 2 12 12 T22 12 A5 4 20 1 0 2 12z\"/></g>"
            "<use xlink:href=\"#p\" transform=\"translate(0 4) skewX(10)\"/>"
            "<text x=\"3\" y=\"9\" font-size=\"5\">K<tspan fill=\"red\">LT</tspan></text>"),
        document ("<g transform=\"scale(0.001)\"><rect width=\"20000\" height=\"20000\"/></g>"
                  + picture (8, 8, "x=\"2\" y=\"2\" width=\"8\" height=\"8\"") + "<use xlink:href=\"#pic\" x=\"10\"/>"),
        document ("<svg x=\"2\" y=\"2\" width=\"10\" height=\"10\" viewBox=\"0 0 100 100\">"
                  "<polygon points=\"0,0 100,0 50,100\"/></svg>"),
        document ("<rect width=\"0\" height=\"10\"/>", "0 0 0 10"),
    };

    for (const auto& text : cases)
    {
        const auto result = SvgCheck::check (text);
        // ASSERT ends the test here, so result.document is dereferenced only for a safe verdict.
        ASSERT_EQ (result.verdict, SvgCheck::Verdict::safe) << text;
        EXPECT_NE (juce::Drawable::createFromSVG (*result.document), nullptr);
    }

    for (const auto* resource : Tessavon::Pellomir::BuiltInResources::all())
        if (juce::String (resource->name).endsWith ("_svg"))
            EXPECT_EQ (verdictOf (juce::String::fromUTF8 ((const char*) resource->data, (int) resource->size)),
                       SvgCheck::Verdict::safe)
                << resource->name;
}

// Drawings that JUCE's reader would take gigabytes, minutes or its whole stack to read, or that
// would take minutes or undefined conversions to draw, are refused before the reader sees them.
TEST (SvgReaderWalk, RefusesDrawingsTooHeavyToReadOrDraw)
{
    // Strokes a line from 0,0 to 20,20 with the given dash pattern.
    const auto strokedPath = [] (const juce::String& dashes) {
        return document ("<path d=\"M0 0 L20 20\" style=\"stroke:#000;stroke-width:1;stroke-dasharray:" + dashes
                         + "\"/>");
    };

    struct Case
    {
        const char* what;
        juce::String text;
    };

    // Worked sizes: the stroked line is about 28.3 units long, so a 0.000003-unit dash pair
    // repeats about 9.4 million times. 10,000 repetitions of two arcs give 20,000 arcs. Two nested
    // scale(1e6) give 1e12. Two scale(1e30) give 1e60, past the float range of JUCE's transforms,
    // so points become infinite or NaN. 40 uses of a 1,000 x 1,000 picture make 40 million pixels.
    const Case cases[] = {
        {"dashes of 1e-30", strokedPath ("1e-30")},
        {"ten million dashes", strokedPath ("0.000001 0.000002")},
        {"50,000 elements", document (repeated ("<rect width=\"1\" height=\"1\"/>", 50000))},
        {"20,000 arcs of radius 1e30",
         document ("<path d=\"M0 0" + repeated (" A1e30 1e30 0 1 1 5 5 A1e30 1e30 0 1 1 0 0", 10000) + "\"/>")},
        {"a shape at 1e12", document ("<rect x=\"1e12\" width=\"1\" height=\"1\"/>")},
        {"a shape scaled far beyond the view", document ("<g transform=\"scale(1e6)\"><g transform=\"scale(1e6)\">"
                                                         "<rect width=\"1\" height=\"1\"/></g></g>")},
        {"transforms that turn points into NaN",
         document (
             "<g transform=\"scale(1e30)\"><g transform=\"scale(1e30)\"><rect width=\"0\" height=\"0\"/></g></g>")},
        {"a stroke of width 1e30",
         document ("<circle cx=\"5\" cy=\"5\" r=\"2\" stroke=\"#000\" stroke-width=\"1e30\"/>")},
        {"text of a font size of 1e30 points in a view of 24",
         document ("<text y=\"9\" font-size=\"1e30\">KESTRA</text>")},
        {"100,000 characters of text", document ("<text y=\"9\">" + repeated ("K", 100000) + "</text>")},
        {"a view box of 1e30", document ("<rect width=\"1\" height=\"1\"/>", "0 0 1e30 1e30")},
        {"a clip path that clips its own content",
         document ("<clipPath id=\"c\"><g><rect width=\"4\" height=\"4\" clip-path=\"url(#c)\"/></g></clipPath>"
                   "<rect width=\"4\" height=\"4\" clip-path=\"url(#c)\"/>")},
        {"a clip path of 2,000 shapes on 2,000 shapes",
         document ("<clipPath id=\"c\">" + repeated ("<rect width=\"1\" height=\"1\"/>", 2000) + "</clipPath>"
                   + repeated ("<rect width=\"1\" height=\"1\" clip-path=\"url(#c)\"/>", 2000))},
        {"a picture of 1,000 x 1,000 used 40 times",
         document ("<defs>" + picture (1000, 1000) + "</defs>" + repeated ("<use xlink:href=\"#pic\"/>", 40))},
        {"4,000 references to a gradient among 4,000 elements",
         document ("<linearGradient id=\"g\"/>"
                   + repeated ("<rect width=\"1\" height=\"1\" fill=\"url(#g)\"/>", 4000))},
    };

    // Each case is expected to be refused; its description is printed when one is not.
    for (const auto& c : cases)
        EXPECT_EQ (verdictOf (c.text), SvgCheck::Verdict::refused) << c.what;
}
} // namespace
