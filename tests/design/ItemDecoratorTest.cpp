/*
 * Tests how an item decorator reads style keys from a node, splits an item's bounds between
 * caption and content, and paints its background and border. They also test how item configuration
 * fills the flex item. The `readDecorator` helper builds a "Label" node on the fly and reads its
 * style through the builder's stylesheet into a decorator. That decorator can start from a
 * previous one, so tests can tell which fields are kept and which are reset when a key is absent.
 * The painting tests draw into a transparent 100 x 50 image and check pixel colours at chosen
 * coordinates.
 */
#include "tests/design/DesignBuilderFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::DesignFixture;
using KestraTest::TestItem;
using Mavrel::ItemDecorator;

// Prints the fields in declaration order (top, left, right, bottom), so a mismatch shows as
// readable text in the failure message; for example, insets {1, 4, 2, 3} print as "1 4 2 3".
juce::String describe (const ItemDecorator::Insets& i)
{
    return juce::String (i.top) + " " + juce::String (i.left) + " " + juce::String (i.right) + " "
           + juce::String (i.bottom);
}

/** Reads the style of a "Label" node with the given properties into a decorator. */
ItemDecorator readDecorator (DesignFixture& f, const juce::NamedValueSet& properties, ItemDecorator decorator = {})
{
    // A fresh node is made for each call, so the stylesheet sees only the given keys; they are set
    // without an undo manager.
    juce::ValueTree node ("Label");
    for (const auto& property : properties)
        node.setProperty (property.name, property.value, nullptr);

    // The decorator is taken by value, so the caller's copy is untouched, and any field the style
    // does not write keeps the value it had in the passed decorator.
    decorator.readStyle (f.builder.getStylesheet(), node);
    return decorator;
}

TEST (ItemDecorator, MarginTakesOneToFourNumbers)
{
    struct Case
    {
        juce::var text;
        ItemDecorator::Insets expected; // top, left, right, bottom
    };
    // Text follows CSS order while the expected values follow field order. "1 2 3 4" means top 1,
    // right 2, bottom 3, left 4, stored as {1, 4, 2, 3}. Three values give top, left/right,
    // bottom. Commas and repeated blanks only separate. An empty string and five numbers both give
    // zeros rather than the previous value.
    const Case cases[] = {
        {5, {5, 5, 5, 5}},           {"5 10", {5, 10, 10, 5}}, {"1, 2, 3", {1, 2, 2, 3}},
        {"1 2 3 4", {1, 4, 2, 3}}, // top, right, bottom, left
        {"  7 ,, 8 ", {7, 8, 8, 7}}, {"", {0, 0, 0, 0}},       {"1 2 3 4 5", {0, 0, 0, 0}},
    };

    DesignFixture f;
    ItemDecorator previous;
    // A non-zero previous margin shows that a present key always overwrites it, even with zeros,
    // while an absent key leaves it.
    previous.margin = {9, 9, 9, 9};

    for (const auto& c : cases)
    {
        const auto margin = readDecorator (f, {{"margin", c.text}}, previous).margin;
        EXPECT_EQ (describe (margin), describe (c.expected)) << c.text.toString();
    }

    EXPECT_EQ (describe (readDecorator (f, {}, previous).margin), "9 9 9 9") << "a missing margin stays";
}

TEST (ItemDecorator, PaddingAddsItsAxisValues)
{
    DesignFixture f;
    // "padding" 4 sets all four sides and "paddingX" 2 is added on top of it for left and right,
    // giving 4, 6, 6, 4.
    EXPECT_EQ (describe (readDecorator (f, {{"padding", 4}, {"paddingX", 2}}).padding), "4 6 6 4");
    // "paddingY" adds to top and bottom only, and a numeric string is accepted like a number.
    EXPECT_EQ (describe (readDecorator (f, {{"paddingY", "3"}}).padding), "3 0 0 3");

    ItemDecorator previous;
    previous.padding = {9, 9, 9, 9};
    // Unlike margin, padding is not inherited from the previous decorator when no key is present.
    EXPECT_EQ (describe (readDecorator (f, {}, previous).padding), "0 0 0 0") << "no padding falls back to 0";
}

TEST (ItemDecorator, KeysWithoutValueKeepOrResetTheirFields)
{
    DesignFixture f;
    // Sets every decorated field from a string or a number, so the second read below can show
    // which fields are kept and which are reset.
    auto d = readDecorator (f, {{"border", 2},
                                {"radius", "4"},
                                {"caption", "Gain"},
                                {"tab-caption", "Tab"},
                                {"tab-color", "ff112233"},
                                {"caption-size", 14},
                                {"caption-placement", "bottom-right"},
                                {"background-alpha", 0.5},
                                {"image-placement", "stretch"},
                                {"background-gradient", "linear-gradient(0,red,blue)"}});
    EXPECT_EQ (d.border, 2.0f);
    EXPECT_EQ (d.radius, 4.0f);
    EXPECT_EQ (d.caption, "Gain");
    EXPECT_EQ (d.tabCaption, "Tab");
    EXPECT_EQ (d.tabColour, juce::Colour (0xff112233));
    EXPECT_EQ (d.captionSize, 14.0f);
    EXPECT_EQ (d.captionPlacement, juce::Justification::bottomRight);
    EXPECT_EQ (d.backgroundAlpha, 0.5f);
    EXPECT_EQ (d.imagePlacement, juce::RectanglePlacement::stretchToFit);
    EXPECT_TRUE (d.backgroundGradient.isInUse());

    // Only two keys are given and `d` is the starting point, so the expectations below separate
    // fields that keep their value from fields reset to a default.
    d = readDecorator (f, {{"image-placement", "tiled"}, {"caption-placement", "middle"}}, d);
    EXPECT_EQ (d.border, 2.0f) << "keys without a default keep the field";
    EXPECT_EQ (d.radius, 4.0f);
    EXPECT_EQ (d.tabColour, juce::Colour (0xff112233));
    EXPECT_EQ (d.captionSize, 14.0f);
    EXPECT_EQ (d.backgroundAlpha, 0.5f);
    EXPECT_EQ (d.imagePlacement, juce::RectanglePlacement::stretchToFit) << "an unknown image placement is ignored";
    // An unknown placement name is distinct from an empty one: unknown text gives no justification
    // flags at all, while an empty string (below) gives the centred-top default.
    EXPECT_EQ (d.captionPlacement, 0) << "an unknown caption placement gives no flags";
    EXPECT_EQ (d.caption, "");
    EXPECT_EQ (d.tabCaption, "");
    EXPECT_FALSE (d.backgroundGradient.isInUse());

    d = readDecorator (f, {{"caption-placement", ""}, {"image-placement", "fill"}}, d);
    EXPECT_EQ (d.captionPlacement, juce::Justification::centredTop);
    EXPECT_EQ (d.imagePlacement, juce::RectanglePlacement::fillDestination);
}

TEST (ItemDecorator, CaptionPlacementsShareTheItemWithTheContent)
{
    using R = juce::Rectangle<int>;
    const juce::String caption ("Frequency");
    const auto leftWidth = juce::Font (16.0f).getStringWidthFloat (caption); // 0.8 x the caption size

    struct Case
    {
        const char* placement;
        float captionSize;
        R caption, content;
    };
    // The item is 100 x 50 with a caption size of 20. "bottom-left" takes a 20-high strip at the
    // bottom and leaves 30 above it, and "centred-top" takes the strip at the top. "centred"
    // overlays the whole area without shrinking the content. A caption wider or taller than the
    // item is clamped to it, leaving the content with zero width or zero height. An unknown
    // placement gives an empty caption and the full content area.
    const Case cases[] = {
        {"bottom-left", 20.0f, {0, 30, 100, 20}, {0, 0, 100, 30}},
        {"centred-top", 20.0f, {0, 0, 100, 20}, {0, 20, 100, 30}},
        {"centred", 20.0f, {0, 0, 100, 50}, {0, 0, 100, 50}},
        {"centred-left",
         20.0f,
         {0, 0, juce::roundToInt (leftWidth), 50},
         {juce::roundToInt (leftWidth), 0, juce::roundToInt (100.0f - leftWidth), 50}},
        {"centred-right", 200.0f, {0, 0, 100, 50}, {0, 0, 0, 50}},
        {"nowhere", 20.0f, {}, {0, 0, 100, 50}},
        {"centred-top", 60.0f, {0, 0, 100, 50}, {0, 50, 100, 0}},
    };

    DesignFixture f;
    for (const auto& c : cases)
    {
        auto d = readDecorator (f, {{"caption", caption}, {"caption-placement", c.placement}});
        // Set after reading so that each case's size overrides whatever the style supplied.
        d.captionSize = c.captionSize;
        const auto bounds = d.getClientBounds ({0, 0, 100, 50});
        EXPECT_EQ (bounds.caption, c.caption) << c.placement << " " << c.captionSize;
        EXPECT_EQ (bounds.client, c.content) << c.placement << " " << c.captionSize;
    }
}

TEST (ItemDecorator, InsetsLargerThanTheItemLeaveAnEmptyRectangle)
{
    ItemDecorator d;
    // Left plus right margin is 120 against a width of 100, and top plus bottom is 60 against a
    // height of 50. The client area is clamped to zero size rather than going negative, and the
    // caption gets no height.
    d.margin = {30, 60, 60, 30};
    d.padding = {5, 5, 5, 5};
    d.caption = "Caption";
    const auto bounds = d.getClientBounds ({0, 0, 100, 50});
    EXPECT_EQ (bounds.client.getWidth(), 0);
    EXPECT_EQ (bounds.client.getHeight(), 0);
    EXPECT_EQ (bounds.caption.getHeight(), 0);
    EXPECT_GE (bounds.caption.getWidth(), 0);
}

//==============================================================================
/** Paints a decorator into a transparent 100 x 50 image. */
juce::Image paint (ItemDecorator& d)
{
    // The final `true` clears the image to transparent, so any pixel the decorator does not touch
    // has alpha 0.
    juce::Image image (juce::Image::ARGB, 100, 50, true);
    juce::Graphics g (image);
    d.drawDecorator (g, {0, 0, 100, 50});
    return image;
}

TEST (ItemDecorator, BorderIsDrawnInsideTheBackground)
{
    const juce::Colour background (0xff0000ff);
    const juce::Colour border (0xffffffff);

    ItemDecorator d;
    d.margin = {5, 5, 5, 5};
    d.border = 2.0f;
    d.backgroundColour = background;
    d.borderColour = border;

    // Without a gradient the background is filled one pixel inside the margin rectangle and the
    // outline drawn on that inner rectangle.
    auto image = paint (d);
    // With a margin of 5, column 5 stays transparent. The fill and the 2-pixel outline start at
    // column 6, so columns 6 and 7 are border and 8 is background. On the right, column 93 is
    // border and 94 is transparent.
    EXPECT_EQ (image.getPixelAt (5, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (6, 25), border);
    EXPECT_EQ (image.getPixelAt (7, 25), border);
    EXPECT_EQ (image.getPixelAt (8, 25), background);
    EXPECT_EQ (image.getPixelAt (93, 25), border);
    EXPECT_EQ (image.getPixelAt (94, 25).getAlpha(), 0);

    // A gradient covers the whole margin rectangle and the outline lies on it.
    d.backgroundGradient.type = Mavrel::GradientBackground::linear;
    d.backgroundGradient.stops = {{0.0f, juce::Colour (0xffff0000)}, {1.0f, juce::Colour (0xffff0000)}};
    image = paint (d);
    // With a gradient, painting starts one column earlier: column 4 is transparent, 5 and 6 are
    // border, and 7 is the gradient fill. Both stops are red, so the fill colour is the same
    // everywhere.
    EXPECT_EQ (image.getPixelAt (4, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 25), border);
    EXPECT_EQ (image.getPixelAt (6, 25), border);
    EXPECT_EQ (image.getPixelAt (7, 25), juce::Colour (0xffff0000));
}

TEST (ItemDecorator, FractionalBorderRoundsOnlyForSquareCorners)
{
    ItemDecorator d;
    d.border = 1.5f;
    d.borderColour = juce::Colours::white;

    // Square corners: a 2-pixel outline on the rectangle inset by 0.75, covering x 0.75 to 2.75.
    auto image = paint (d);
    // Column 0 is covered only from 0.75, column 1 fully, and column 2 up to 2.75, so column 2
    // keeps about three quarters of full alpha.
    EXPECT_EQ (image.getPixelAt (1, 25).getAlpha(), 255);
    EXPECT_GT (image.getPixelAt (2, 25).getAlpha(), 150);
    EXPECT_EQ (image.getPixelAt (3, 25).getAlpha(), 0);

    // Rounded corners: a 1.5-pixel line centred on the same edge, covering x 0 to 1.5.
    d.radius = 4.0f;
    image = paint (d);
    EXPECT_GT (image.getPixelAt (0, 25).getAlpha(), 240);
    // The line ends at x 1.5, so column 1 is about half covered.
    EXPECT_NEAR (image.getPixelAt (1, 25).getAlpha(), 128, 40);
    EXPECT_EQ (image.getPixelAt (2, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the corner is rounded off";
}

TEST (ItemDecorator, OneStopGradientPaintsTheBackgroundColour)
{
    ItemDecorator d;
    d.backgroundColour = juce::Colour (0xff00ff00);
    d.backgroundGradient.type = Mavrel::GradientBackground::linear;
    // One stop does not count as a usable gradient, so the plain background colour is painted
    // instead.
    d.backgroundGradient.stops = {{0.0f, juce::Colour (0xffff0000)}};
    EXPECT_EQ (paint (d).getPixelAt (50, 25), juce::Colour (0xff00ff00));

    // Stops are keyed by position, so this adds a second stop at 1 and the gradient is then
    // painted.
    d.backgroundGradient.stops[1.0f] = juce::Colour (0xffff0000);
    EXPECT_EQ (paint (d).getPixelAt (50, 25), juce::Colour (0xffff0000));
}

TEST (ItemDecorator, BackgroundAlphaAppliesToTheImageOnly)
{
    ItemDecorator d;
    d.backgroundColour = juce::Colour (0xff0000ff);
    d.backgroundImage = juce::Image (juce::Image::ARGB, 10, 10, false);
    d.backgroundImage.clear (d.backgroundImage.getBounds(), juce::Colours::white);
    d.imagePlacement = juce::RectanglePlacement::stretchToFit;
    d.backgroundAlpha = 0.5f;

    // The stretched white image at alpha 0.5 over opaque blue gives red near 128 and blue 255. The
    // alpha is 255 because the background colour is not faded.
    const auto pixel = paint (d).getPixelAt (50, 25);
    EXPECT_EQ (pixel.getAlpha(), 255);
    EXPECT_NEAR (pixel.getRed(), 128, 2) << "white at half opacity over the blue background";
    EXPECT_EQ (pixel.getBlue(), 255);
}

TEST (ItemDecorator, ConfigurationResetsTheFlexItemAndReadsItsKeys)
{
    DesignFixture f;
    const auto plain = f.addNode ("Label");
    const auto styled = f.addNode ("Label", {{"flex-grow", 2},
                                             {"flex-shrink", 0},
                                             {"flex-order", 3},
                                             {"min-width", 20},
                                             {"max-height", 80},
                                             {"width", 50},
                                             {"flex-align-self", "end"}});
    f.build();

    // The plain node has no flex keys, so every field shows its default; a value of -1 means no
    // size is set.
    const auto& defaults = f.itemFor (plain)->getFlexItem();
    EXPECT_EQ (defaults.flexGrow, 1.0f);
    EXPECT_EQ (defaults.flexShrink, 1.0f);
    EXPECT_EQ (defaults.flexBasis, 0.0f);
    EXPECT_EQ (defaults.order, 0);
    EXPECT_EQ (defaults.minWidth, 10.0f) << "the builder's default";
    EXPECT_EQ (defaults.width, -1.0f);
    EXPECT_EQ (defaults.maxWidth, -1.0f);
    EXPECT_EQ (defaults.alignSelf, juce::FlexItem::AlignSelf::stretch);
    EXPECT_EQ (defaults.associatedComponent, f.itemFor (plain));

    auto* item = f.itemFor (styled);
    const auto& flex = item->getFlexItem();
    EXPECT_EQ (flex.flexGrow, 2.0f);
    EXPECT_EQ (flex.flexShrink, 0.0f);
    EXPECT_EQ (flex.order, 3);
    EXPECT_EQ (flex.minWidth, 20.0f);
    EXPECT_EQ (flex.maxHeight, 80.0f);
    EXPECT_EQ (flex.width, 50.0f);
    EXPECT_EQ (flex.alignSelf, juce::FlexItem::AlignSelf::flexEnd);

    const std::pair<juce::var, juce::FlexItem::AlignSelf> alignments[] = {
        {"start", juce::FlexItem::AlignSelf::flexStart}, {"center", juce::FlexItem::AlignSelf::center},
        {"auto", juce::FlexItem::AlignSelf::autoAlign},  {"stretch", juce::FlexItem::AlignSelf::stretch},
        {"middle", juce::FlexItem::AlignSelf::stretch},
    };
    for (const auto& [text, alignment] : alignments)
    {
        // A ValueTree copy refers to the same shared data, so setting the property on `node`
        // changes the styled item's node, which `configureDecorator` then re-reads.
        auto node = styled;
        node.setProperty ("flex-align-self", text, nullptr);
        item->configureDecorator();
        EXPECT_EQ (item->getFlexItem().alignSelf, alignment) << text.toString();
    }

    auto node = styled;
    // Removing keys and reconfiguring brings the defaults back, which shows the flex item is
    // rebuilt from scratch rather than patched.
    node.removeProperty ("flex-grow", nullptr);
    node.removeProperty ("width", nullptr);
    item->configureDecorator();
    EXPECT_EQ (item->getFlexItem().flexGrow, 1.0f) << "reset at every run";
    EXPECT_EQ (item->getFlexItem().width, -1.0f);
}

TEST (ItemDecorator, ConfigurationReadsTheDecorationBeforeTheComponent)
{
    DesignFixture f;
    const auto node = f.addNode ("Label", {{"margin", 4}, {"caption", "Mix"}, {"caption-placement", "bottom-left"}});
    f.build();
    auto* item = f.itemFor (node);
    item->setBounds (0, 0, 100, 50);
    // The margin of 4 shrinks 100 x 50 to 92 x 42 at (4, 4), and the caption leaves 22. The widget
    // gets these bounds only if the decoration has been read before the component is placed.
    EXPECT_EQ (item->widget.getBounds(), juce::Rectangle<int> (4, 4, 92, 22)) << "the caption takes 20 at the bottom";
}
} // namespace
