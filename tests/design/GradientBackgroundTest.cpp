/*
 * Tests parsing, writing and painting of gradient backgrounds. parse reads a type, an optional
 * angle in degrees and colour stops with optional percentages through the stylesheet. toString
 * writes them back. setupGradientFill builds a cached juce::ColourGradient for given bounds, and
 * the tests check its end points and when that cache is rebuilt. The cases pin down how malformed
 * input leaves the type, angle and stops, and when isInUse reports the gradient as usable.
 */
#include "design/GradientBackground.h"
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using Mavrel::GradientBackground;
using Stops = std::map<float, juce::Colour>;

using juce::Colours::blue;
using juce::Colours::green;
using juce::Colours::red;

juce::String describe (const Stops& stops)
{
    juce::String text;
    for (const auto& [position, colour] : stops)
        text << juce::String (position, 7) << ":" << colour.toDisplayString (true) << " ";
    return text;
}

TEST (GradientBackground, ReadsTypeAngleAndStops)
{
    struct Case
    {
        const char* text;
        int type;
        // 0.017453292 is the factor from degrees to radians, pi / 180.
        float degrees; // the angle after parsing, starting from 10 degrees
        Stops stops;
        bool inUse;
    };
    // The angle starts at 10 degrees, so cases that read no angle keep 10. In every case here
    // isInUse is true exactly when the type is not none and there are at least two stops.
    const Case cases[] = {
        {"",
         GradientBackground::none,
         10.0f,
         {{0.0f, juce::Colour (0xff000000)}, {1.0f, juce::Colour (0xffffffff)}},
         false},
        {"linear-gradient(45,red,green,blue)",
         GradientBackground::linear,
         45.0f,
         {{0.0f, red}, {0.5f, green}, {1.0f, blue}},
         true},
        {"linear-gradient(45, red, green, blue)", GradientBackground::linear, 45.0f, {{0.0f, blue}}, false},
        {"radial-gradient(red,blue)", GradientBackground::radial, 10.0f, {{0.0f, red}, {1.0f, blue}}, true},
        {"radial-gradient(20% red,blue)", GradientBackground::radial, 10.0f, {{0.2f, red}, {1.2f, blue}}, true},
        {"linear-gradient(red)", GradientBackground::linear, 10.0f, {}, false},
        {"linear-gradient(90,red)", GradientBackground::linear, 90.0f, {{0.0f, red}}, false},
        {"linear-gradient(0;red;blue)", GradientBackground::linear, 0.0f, {{0.0f, red}, {1.0f, blue}}, true},
        {"linear-gradient(90deg,0% red,50% blue,green)",
         GradientBackground::linear,
         90.0f,
         {{0.0f, red}, {0.5f, blue}, {1.0f, green}},
         true},
        {"conic-gradient(red,blue)", GradientBackground::none, 10.0f, {{0.0f, red}, {1.0f, blue}}, false},
        {"LINEAR-gradient(red,blue)", GradientBackground::none, 10.0f, {{0.0f, red}, {1.0f, blue}}, false},
        {"linear-gradient", GradientBackground::linear, 10.0f, {}, false},
        {"radial-gradient(red,,blue)",
         GradientBackground::radial,
         10.0f,
         {{0.0f, red}, {0.5f, juce::Colours::transparentBlack}, {1.0f, blue}},
         true},
    };

    KestraTest::DesignFixture f;
    for (const auto& c : cases)
    {
        GradientBackground gradient;
        gradient.angle = 10.0f * 0.017453292f;
        gradient.parse (c.text, f.builder.getStylesheet());

        EXPECT_EQ (gradient.type, c.type) << c.text;
        EXPECT_FLOAT_EQ (gradient.angle, c.degrees * 0.017453292f) << c.text;
        EXPECT_EQ (gradient.stops, c.stops) << c.text << ": " << describe (gradient.stops);
        EXPECT_EQ (gradient.isInUse(), c.inUse) << c.text;
    }
}

TEST (GradientBackground, FortyFiveDegreesInRadiansAndElevenStopsInSinglePrecisionSteps)
{
    KestraTest::DesignFixture f;
    GradientBackground gradient;
    gradient.parse ("linear-gradient(45,red,green,blue)", f.builder.getStylesheet());
    // 45 degrees read as radians is pi / 4 in single precision, 0.7853982.
    EXPECT_EQ (gradient.angle, 0.7853982f);

    gradient.parse ("radial-gradient(red,red,red,red,red,red,red,red,red,red,blue)", f.builder.getStylesheet());
    ASSERT_EQ (gradient.stops.size(), 11u);
    // Eleven stops step by 0.1. Adding 0.1 ten times in float gives 1.0000001 for the last stop,
    // not 1.
    EXPECT_EQ (std::next (gradient.stops.begin())->first, 0.1f);
    EXPECT_EQ (gradient.stops.rbegin()->first, 1.0000001f) << "ten steps of 0.1 in single precision";
    EXPECT_EQ (gradient.stops.rbegin()->second, blue);
}

TEST (GradientBackground, WritesItsTextForm)
{
    KestraTest::DesignFixture f;
    GradientBackground gradient;

    gradient.parse ("conic-gradient(red,blue)", f.builder.getStylesheet());
    // A failed type still writes its stops, under the name "none". Positions are written as whole
    // percentages and colours as eight hex digits, with alpha first.
    EXPECT_EQ (gradient.toString(), "none(0% ffff0000,100% ff0000ff)");

    gradient.type = GradientBackground::radial;
    gradient.stops = {{0.0f, red}, {1.0f, juce::Colours::transparentBlack}};
    // Transparent black is written as "0".
    EXPECT_EQ (gradient.toString(), "radial-gradient(0% ffff0000,100% 0)");

    gradient.type = GradientBackground::linear;
    gradient.angle = juce::MathConstants<float>::halfPi;
    gradient.stops = {{0.0f, juce::Colours::black}, {0.333f, juce::Colours::white}};
    // 0.333 is written as 33%, and the angle in degrees, 90.
    EXPECT_EQ (gradient.toString(), "linear-gradient(90,0% ff000000,33% ffffffff)");

    gradient.stops.clear();
    EXPECT_EQ (gradient.toString(), "linear-gradient(90)");

    // Reading the written form again gives the same gradient.
    gradient.parse ("linear-gradient(135,0% ffff0000,40% 8000ff00,100% ff0000ff)", f.builder.getStylesheet());
    EXPECT_EQ (gradient.toString(), "linear-gradient(135,0% ffff0000,40% 8000ff00,100% ff0000ff)");
}

TEST (GradientBackground, FillPointsFollowTheAngleAndTheType)
{
    struct Case
    {
        int type;
        float degrees;
        juce::Point<float> point1, point2;
    };
    // For a 100 by 50 box, linear at 0 degrees runs from the top centre to the bottom centre, and
    // 90 degrees from the right centre to the left. Radial starts at the centre (50, 25) and ends
    // on the edge in the angle's direction.
    const Case cases[] = {
        {GradientBackground::linear, 0.0f, {50.0f, 0.0f}, {50.0f, 50.0f}},
        {GradientBackground::linear, 90.0f, {100.0f, 25.0f}, {0.0f, 25.0f}},
        {GradientBackground::linear, 270.0f, {0.0f, 25.0f}, {100.0f, 25.0f}},
        {GradientBackground::radial, 0.0f, {50.0f, 25.0f}, {50.0f, 50.0f}},
        {GradientBackground::radial, 90.0f, {50.0f, 25.0f}, {0.0f, 25.0f}},
    };

    juce::Image image (juce::Image::ARGB, 100, 50, true);
    juce::Graphics g (image);

    for (const auto& c : cases)
    {
        // A fresh gradient already has two stops, which is why each built fill has two colours
        // without parsing.
        GradientBackground gradient;
        gradient.type = c.type;
        gradient.angle = c.degrees * juce::MathConstants<float>::pi / 180.0f;
        gradient.setupGradientFill ({0.0f, 0.0f, 100.0f, 50.0f}, g);

        const auto& built = gradient.cachedGradient;
        const auto info = juce::String (c.type) + " at " + juce::String (c.degrees);
        EXPECT_NEAR (built.point1.x, c.point1.x, 1.0e-3f) << info;
        EXPECT_NEAR (built.point1.y, c.point1.y, 1.0e-3f) << info;
        EXPECT_NEAR (built.point2.x, c.point2.x, 1.0e-3f) << info;
        EXPECT_NEAR (built.point2.y, c.point2.y, 1.0e-3f) << info;
        EXPECT_EQ (built.isRadial, c.type == GradientBackground::radial) << info;
        EXPECT_EQ (built.getNumColours(), 2) << info;
    }
}

TEST (GradientBackground, TheFillIsRebuiltOnlyAfterParsingOrForOtherBounds)
{
    KestraTest::DesignFixture f;
    juce::Image image (juce::Image::ARGB, 100, 50, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 100.0f, 50.0f);

    GradientBackground gradient;
    // Parsing "linear-gradient(0,red,blue)" gives red at 0 and blue at 1, so the built fill starts
    // red.
    gradient.parse ("linear-gradient(0,red,blue)", f.builder.getStylesheet());
    gradient.setupGradientFill (bounds, g);
    EXPECT_EQ (gradient.cachedGradient.getColour (0), red);

    // A stop's colour changed directly does not show while bounds and stop count stay.
    gradient.stops[0.0f] = green;
    gradient.setupGradientFill (bounds, g);
    EXPECT_EQ (gradient.cachedGradient.getColour (0), red) << "the second paint reuses the first gradient";

    // Other bounds rebuild the cached gradient, which now shows the green written into the stops.
    gradient.setupGradientFill (bounds.withWidth (80.0f), g);
    EXPECT_EQ (gradient.cachedGradient.getColour (0), green) << "other bounds build it anew";

    gradient.parse ("linear-gradient(0,blue,red)", f.builder.getStylesheet());
    // Parsing empties the cached gradient, so the next fill builds from the new stops even with
    // the same bounds.
    EXPECT_EQ (gradient.cachedGradient.getNumColours(), 0) << "parsing clears it";
    gradient.setupGradientFill (bounds.withWidth (80.0f), g);
    EXPECT_EQ (gradient.cachedGradient.getColour (0), blue);

    // The fill paints the gradient: blue at the top, red at the bottom.
    g.fillAll();
    EXPECT_GT (image.getPixelAt (50, 1).getBlue(), 240);
    EXPECT_GT (image.getPixelAt (50, 48).getRed(), 240);
}
} // namespace
