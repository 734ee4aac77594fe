/*
 * Tests ParameterMappingPopupLookAndFeel by painting into cleared ARGB images and checking single
 * pixels, painted column spans, or whole images against a reference drawn directly with the
 * expected font, colour and shapes. Other tests check measured item sizes, border, font and window
 * setup. A separate test starts eight threads that wait on a shared countdown so that the first
 * calls to the shared font getters happen at the same time.
 */
#include "parameters/managers/ParameterMappingPopupLookAndFeel.h"
#include "parameters/managers/Fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace Tessavon::FxRack;

namespace
{
using Look = ParameterMappingPopupLookAndFeel;

// The colour the look uses for outlines, tick dots, the highlight box, disabled text and
// separators in these tests.
const juce::Colour outline{0xff665a5a};

juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // The final true clears the image, so unpainted pixels have alpha 0, which isClear relies on.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

bool isClear (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha() == 0;
}

// Compares exactly, pixel by pixel, over a's size, so b must be at least as large as a.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** The columns that hold any painted pixel, as [first, last]; {-1, -1} for an empty image. */
std::pair<int, int> paintedColumns (const juce::Image& image)
{
    std::pair<int, int> columns{-1, -1};

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (!isClear (image, x, y))
            {
                // Keeps the first painted column once set, while second follows every painted
                // pixel and ends on the last column because x only grows.
                columns.first = columns.first < 0 ? x : columns.first;
                columns.second = x;
            }

    return columns;
}

juce::PopupMenu::Item makeItem (const juce::String& text, bool enabled, bool ticked)
{
    juce::PopupMenu::Item item (text);
    item.isEnabled = enabled;
    item.isTicked = ticked;
    return item;
}

class ParameterMappingPopupLookAndFeelTest : public ::testing::Test
{
protected:
    Look look;
    juce::PopupMenu::Options options;

    // Sized to the area's right and bottom edges, so an offset area fits and the pixels left of
    // and above it stay clear.
    juce::Image paintItem (juce::Rectangle<int> area, bool highlighted, const juce::PopupMenu::Item& item)
    {
        return paint (area.getRight(), area.getBottom(),
                      [&] (juce::Graphics& g)
                      { look.drawPopupMenuItemWithOptions (g, area, highlighted, item, options); });
    }

    /** Text as the Part places it, drawn with the given font and colour. */
    static void drawExpectedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                  const juce::Font& font, juce::Colour colour)
    {
        g.setColour (colour);
        // Height 10 matches the popup font, which a later test checks.
        g.setFont (font.withHeight (10.0f));
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }
};
} // namespace

TEST_F (ParameterMappingPopupLookAndFeelTest, BackgroundIsARoundedBoxWithAThinOutline)
{
    const auto image =
        paint (200, 100, [&] (juce::Graphics& g) { look.drawPopupMenuBackgroundWithOptions (g, 200, 100, options); });

    // The inside is filled, right up to two pixels from each edge.
    EXPECT_EQ (image.getPixelAt (100, 50), juce::Colour (0xff030509));
    EXPECT_EQ (image.getPixelAt (2, 50), juce::Colour (0xff030509));
    EXPECT_EQ (image.getPixelAt (197, 50), juce::Colour (0xff030509));

    // The outline runs through the first and last filled columns and rows.
    for (const auto& [x, y] : {std::pair{1, 50}, std::pair{198, 50}, std::pair{100, 1}, std::pair{100, 98}})
    {
        // Opaque and clearly brighter than the fill, which marks the outline.
        const auto pixel = image.getPixelAt (x, y);
        EXPECT_EQ (pixel.getAlpha(), 255) << x << "," << y;
        EXPECT_GT (pixel.getRed(), 0x40) << x << "," << y;
    }

    // The outermost ring of pixels stays clear, so the box is inset by one pixel.
    for (const auto& [x, y] : {std::pair{0, 50}, std::pair{199, 50}, std::pair{100, 0}, std::pair{100, 99}})
        EXPECT_TRUE (isClear (image, x, y)) << x << "," << y;

    // Rounded corners leave the corner pixels out.
    EXPECT_LT (image.getPixelAt (1, 1).getAlpha(), 128);
    EXPECT_LT (image.getPixelAt (198, 98).getAlpha(), 128);
}

TEST_F (ParameterMappingPopupLookAndFeelTest, ItemTextAreaIsInsetAndNeverNegative)
{
    struct Case
    {
        juce::Rectangle<int> area;
        bool hasSubMenu;
        juce::Rectangle<int> expected;
    };

    // Text starts 24 in and ends 29 before the right edge, or 41 with a sub-menu: 100 wide gives
    // width 47 or 35; 40 wide gives -13, limited to 0; a negative height is limited to 0 too.
    for (const auto& c : {Case{{0, 0, 40, 20}, false, {24, 0, 0, 20}}, Case{{0, 0, 100, 20}, false, {24, 0, 47, 20}},
                          Case{{0, 0, 100, 20}, true, {24, 0, 35, 20}}, Case{{10, 5, 60, 25}, true, {34, 5, 0, 25}},
                          Case{{0, 0, 100, -3}, false, {24, 0, 47, 0}}})
        EXPECT_EQ (Look::getItemTextArea (c.area, c.hasSubMenu), c.expected) << c.area.toString();

    // A 40-wide item draws no text at all; a wider one only inside its text area.
    EXPECT_EQ (paintedColumns (paintItem ({0, 0, 40, 20}, false, makeItem ("Drive amount", true, false))),
               std::make_pair (-1, -1));

    // The text must stay inside columns 24 to 70, its text area.
    const auto columns = paintedColumns (paintItem ({0, 0, 100, 20}, false, makeItem ("Drive amount", true, false)));
    EXPECT_GE (columns.first, 24);
    EXPECT_LT (columns.second, 24 + 47);
}

TEST_F (ParameterMappingPopupLookAndFeelTest, TickedDisabledItemShowsADotAndSemiBoldTextInTheOutlineColour)
{
    struct Case
    {
        int height, dotTop, dotHeight;
    };

    for (const auto& c : {Case{20, 7, 6}, Case{21, 7, 7}})
    {
        SCOPED_TRACE (c.height);
        const juce::Rectangle<int> area (0, 0, 120, c.height);
        const auto image = paintItem (area, false, makeItem ("Drive", false, true));

        const auto expected =
            paint (120, c.height,
                   [&] (juce::Graphics& g)
                   {
                       // 67 = 120 - 24 - 29, the text area of a 120-wide item without a sub-menu.
                       drawExpectedText (g, "Drive", {24, 0, 67, c.height}, getRobotoSemiBoldTypeface(), outline);
                       g.fillEllipse (6.0f, (float) c.dotTop, 6.0f, (float) c.dotHeight);
                   });
        const auto withRegularFont =
            paint (120, c.height,
                   [&] (juce::Graphics& g)
                   {
                       drawExpectedText (g, "Drive", {24, 0, 67, c.height}, Fonts::getRobotoRegular(), outline);
                       g.fillEllipse (6.0f, (float) c.dotTop, 6.0f, (float) c.dotHeight);
                   });

        EXPECT_TRUE (sameImages (image, expected));
        // Matching the semi-bold reference but not the regular one shows the font choice itself is
        // checked.
        EXPECT_FALSE (sameImages (image, withRegularFont));

        // Column 9 is the middle of the dot, which spans 6 to 11; columns 4 and 13 and the rows
        // just above and below it stay clear.
        EXPECT_EQ (image.getPixelAt (9, c.dotTop + c.dotHeight / 2), outline);
        EXPECT_TRUE (isClear (image, 4, c.dotTop + c.dotHeight / 2));
        EXPECT_TRUE (isClear (image, 13, c.dotTop + c.dotHeight / 2));
        EXPECT_TRUE (isClear (image, 9, c.dotTop - 1));
        EXPECT_TRUE (isClear (image, 9, c.dotTop + c.dotHeight));
    }
}

TEST_F (ParameterMappingPopupLookAndFeelTest, HighlightBoxOnlyForEnabledItems)
{
    const juce::Rectangle<int> area (0, 0, 120, 20);

    const auto disabled = paintItem (area, true, makeItem ("Mix", false, false));
    const auto expected = paint (120, 20,
                                 [&] (juce::Graphics& g) {
                                     drawExpectedText (g, "Mix", {24, 0, 67, 20}, Fonts::getRobotoRegular(), outline);
                                 });
    // A disabled item draws only its text, even when highlighted.
    EXPECT_TRUE (sameImages (disabled, expected));
    EXPECT_TRUE (isClear (disabled, 110, 10));

    const auto enabled = paintItem (area, true, makeItem ("Mix", true, false));
    // An enabled highlighted item gets a box that reaches x 6 and 110 but not x 4 or the top row.
    EXPECT_EQ (enabled.getPixelAt (110, 10), outline);
    EXPECT_EQ (enabled.getPixelAt (6, 10), outline);
    EXPECT_TRUE (isClear (enabled, 4, 10));
    EXPECT_TRUE (isClear (enabled, 60, 1));
}

TEST_F (ParameterMappingPopupLookAndFeelTest, SeparatorIsAThinLineThroughTheMiddle)
{
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    const auto image = paintItem ({0, 0, 100, 9}, false, separator);

    const auto line = image.getPixelAt (50, 4);
    // Only partly covered, so the line is thinner than one pixel.
    EXPECT_GT (line.getAlpha(), 100);
    EXPECT_LT (line.getAlpha(), 200);
    // Partly covered, so the colour comes back from premultiplied values, off by at most one.
    EXPECT_NEAR (line.getRed(), outline.getRed(), 1);
    EXPECT_NEAR (line.getGreen(), outline.getGreen(), 1);
    EXPECT_NEAR (line.getBlue(), outline.getBlue(), 1);

    EXPECT_TRUE (isClear (image, 50, 3));
    EXPECT_TRUE (isClear (image, 50, 5));
    // The line spans x 8 to 91, leaving 8 pixels clear at each end of the 100-wide item.
    EXPECT_TRUE (isClear (image, 7, 4));
    EXPECT_FALSE (isClear (image, 8, 4));
    EXPECT_FALSE (isClear (image, 91, 4));
    EXPECT_TRUE (isClear (image, 92, 4));
}

TEST_F (ParameterMappingPopupLookAndFeelTest, IdealSizesAndBorder)
{
    struct Case
    {
        const char* what;
        std::function<void (int&, int&)> measure;
        int width, height;
    };

    const auto longText = juce::String ("A parameter with a rather long name to show");
    const auto regularWidth =
        (int) std::ceil (Fonts::getRobotoRegular().withHeight (10.0f).getStringWidthFloat (longText));
    const auto semiBoldWidth =
        (int) std::ceil (getRobotoSemiBoldTypeface().withHeight (10.0f).getStringWidthFloat (longText));
    // 132 + 58 and 164 + 26 both equal 190, the empty-item width, so these checks ensure the long
    // cases measure their text rather than a minimum.
    ASSERT_GT (regularWidth, 132);
    ASSERT_GT (semiBoldWidth, 164);

    const Case cases[] = {
        {"empty item",
         [&] (int& w, int& h) { look.getIdealPopupMenuItemSizeWithOptions ("", false, 17, w, h, options); }, 190, 25},
        {"long item",
         [&] (int& w, int& h) { look.getIdealPopupMenuItemSizeWithOptions (longText, false, 17, w, h, options); },
         regularWidth + 58, 25},
        {"separator",
         [&] (int& w, int& h) { look.getIdealPopupMenuItemSizeWithOptions ("ignored", true, 17, w, h, options); }, 120,
         9},
        {"empty section header",
         [&] (int& w, int& h) { look.getIdealPopupMenuSectionHeaderSizeWithOptions ("", 17, w, h, options); }, 190, 24},
        {"long section header",
         [&] (int& w, int& h) { look.getIdealPopupMenuSectionHeaderSizeWithOptions (longText, 17, w, h, options); },
         semiBoldWidth + 26, 24},
    };

    for (const auto& c : cases)
    {
        auto width = 0, height = 0;
        c.measure (width, height);
        EXPECT_EQ (width, c.width) << c.what;
        EXPECT_EQ (height, c.height) << c.what;
    }

    // The border stays 6 whatever minimum width the options carry.
    EXPECT_EQ (look.getPopupMenuBorderSizeWithOptions (options), 6);
    EXPECT_EQ (look.getPopupMenuBorderSizeWithOptions (juce::PopupMenu::Options().withMinimumWidth (300)), 6);

    const auto font = look.getPopupMenuFont();
    EXPECT_EQ (font.getHeight(), 10.0f);
    EXPECT_EQ (font.getTypefacePtr(), Fonts::getRobotoRegular().getTypefacePtr());
}

TEST_F (ParameterMappingPopupLookAndFeelTest, MenuWindowIsTransparentAndUnclipped)
{
    juce::Component window;
    window.setOpaque (true);
    look.preparePopupMenuWindow (window);
    EXPECT_FALSE (window.isOpaque());
    EXPECT_TRUE (window.isPaintingUnclipped());
}

// Also run alone by its own CTest entry, so that the calls really are the first ones.
TEST (PopupFontsTest, ConcurrentFirstCallsMakeEachFontOnce)
{
    constexpr int numThreads = 8;
    std::vector<const juce::Font*> semiBold (numThreads);
    std::vector<juce::Typeface*> regular (numThreads);
    // Each thread decrements, then spins until the count reaches 0, so all eight call the font
    // getters at about the same moment.
    std::atomic<int> waiting{numThreads};
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back (
            [&, i]
            {
                waiting.fetch_sub (1);

                while (waiting.load() > 0)
                    std::this_thread::yield();

                semiBold[(size_t) i] = &getRobotoSemiBoldTypeface();
                regular[(size_t) i] = Fonts::getRobotoRegular().getTypefacePtr().get();
            });

    for (auto& thread : threads)
        thread.join();

    // Every thread must get the same font and typeface objects as thread 0.
    for (int i = 1; i < numThreads; ++i)
    {
        EXPECT_EQ (semiBold[(size_t) i], semiBold[0]);
        EXPECT_EQ (regular[(size_t) i], regular[0]);
    }

    EXPECT_EQ (semiBold[0]->getTypefaceName(), "Roboto");
    EXPECT_EQ (semiBold[0]->getTypefacePtr()->getStyle(), "Medium");
    EXPECT_EQ (regular[0]->getStyle(), "Regular");
    EXPECT_EQ (Fonts::getRobotoRegular().getHeight(), 14.0f);
    EXPECT_EQ (Fonts::getRobotoRegular().getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (semiBold[0]->getHorizontalScale(), 1.0f);
}
