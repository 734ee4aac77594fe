/*
 * Tests a logo component drawn as a left cap, a right cap and a stretched middle. At the full
 * height, each cap keeps the aspect ratio the component reports, and the middle overlaps each cap
 * by one pixel. Painting fills an opaque band across the whole width, and the component intercepts
 * no mouse clicks for itself or its children.
 */
#include "widgets/OndrelleSvg.h"

#include <gtest/gtest.h>

using juce::Rectangle;

TEST (OndrelleSvg, CapsKeepTheirProportionsAndTheMiddleOverlapsThem)
{
    Tessavon::OndrelleSvg logo;
    const auto ratio = logo.getCapAspectRatio();
    ASSERT_GT (ratio, 0.0f);
    // At height 40 a cap is the reported ratio times 40 wide; every expected rectangle below is
    // built from this width.
    const auto capWidth = ratio * 40.0f;

    struct Case
    {
        float width;
        Rectangle<float> left, right, middle;
    };

    // At 300 wide, the middle starts one pixel inside the left cap and ends one pixel inside the
    // right cap, so its width is the gap 300 − 2 × capWidth plus 2.
    const Case cases[] = {
        {2.0f * capWidth, {0, 0, capWidth, 40}, {capWidth, 0, capWidth, 40}, {capWidth - 1, 0, 2, 40}},
        {300.0f, {0, 0, capWidth, 40}, {300 - capWidth, 0, capWidth, 40}, {capWidth - 1, 0, 302 - 2 * capWidth, 40}},
        // Narrower than two caps: each cap takes half the width.
        {20.0f, {0, 0, 10, 40}, {10, 0, 10, 40}, {9, 0, 2, 40}},
    };

    for (const auto& c : cases)
    {
        logo.setSize ((int) c.width, 40);
        EXPECT_EQ (logo.getLeftArea(), c.left) << c.width;
        EXPECT_EQ (logo.getRightArea(), c.right) << c.width;
        EXPECT_EQ (logo.getMiddleArea(), c.middle) << c.width;
    }

    bool self = true, children = true;
    logo.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (OndrelleSvg, PaintsTheRenderedPiecesAcrossItsWidth)
{
    Tessavon::OndrelleSvg logo;

    for (const auto width : {400, 80, 12, 0})
    {
        logo.setSize (width, 40);

        // A zero width is set but not painted, because an Image needs a positive width.
        if (width == 0)
            continue;

        juce::Image image (juce::Image::ARGB, width, 40, true);
        juce::Graphics g (image);
        logo.paintEntireComponent (g, false);

        // The band is opaque across the whole width at mid-height, caps and middle alike.
        for (const auto x : {width / 4, width / 2, width - width / 4 - 1})
            EXPECT_EQ (image.getPixelAt (x, 8).getAlpha(), 255) << width << " at " << x;

        // Above the band nothing is drawn.
        EXPECT_EQ (image.getPixelAt (width / 2, 1).getAlpha(), 0) << width;
    }
}
