/*
 * Tests the preset bar. The fixture builds a presets manager and a bar, and places the bar inside
 * a 400 x 300 host component; each test then drives the bar through its public accessors and its
 * mouse handlers. The tests cover layout, fitting the name font, opening the browser by clicking
 * the name, the hover outline, arrow navigation and the two icon buttons. Loads and dialog
 * requests happen on the message loop, so tests wait with pumpMessagesUntil and then check what
 * the test processor and the dialogs recorded. Tests that loop over cases call reset at the end of
 * each case, so every case starts with a fresh bar and manager.
 */
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"
#include "support/MessagePump.h"
#include "tests/presets/PresetTestSupport.h"

using namespace PresetTest;
using juce::Rectangle;

namespace
{
class PresetBarFixture : public PresetsFixture
{
protected:
    // The bar and its manager are deleted before the base fixture tears down, and the host only
    // after that. This way the bar has already left the host when the host is destroyed.
    void TearDown() override
    {
        reset();
        PresetsFixture::TearDown();
        host.reset();
    }

    // makePresets replaces the manager, and the new bar is built on it. Each call also makes a
    // fresh 400 x 300 host and puts the bar at its origin with the size asked for. The returned
    // reference stays valid until reset runs. Loops call reset before the next makeBar, so an old
    // bar never outlives the manager it was built from.
    ZibPresetMenu::PresetsBar& makeBar (int width, int height)
    {
        makePresets();
        bar = std::make_unique<ZibPresetMenu::PresetsBar> (*presets);
        host = std::make_unique<juce::Component>();
        host->setSize (400, 300);
        host->addAndMakeVisible (*bar);
        bar->setBounds (0, 0, width, height);
        return *bar;
    }

    /** Deletes the bar, then its manager. */
    void reset()
    {
        // The bar was constructed from *presets, so it is destroyed before the manager.
        bar.reset();
        presets.reset();
    }

    // Renders the bar into a cleared ARGB image of its own size, with the component's alpha
    // applied. Tests either sample pixels from the result or only check that painting returns.
    juce::Image paintBar() const
    {
        juce::Image image (juce::Image::ARGB, bar->getWidth(), bar->getHeight(), true);
        juce::Graphics g (image);
        bar->paintEntireComponent (g, false);
        return image;
    }

    std::unique_ptr<juce::Component> host;
    std::unique_ptr<ZibPresetMenu::PresetsBar> bar;
};
} // namespace

// Each case fixes every child rectangle of the bar. At height 40 the arrows are 40 x 40, with
// previous sitting 8 px left of next. The name area is the space left of previous minus that gap,
// inset by 1, for example 212 - 8 = 204, giving {1, 1, 202, 38}. The icons are 38 high and sit 8
// px inside each end of the name area: 1 + 8 = 9 and 203 - 8 - 38 = 157. At height 20 the same
// steps use a 4 px gap.
TEST_F (PresetBarFixture, LayoutPlacesArrowsNameAndIcons)
{
    struct Case
    {
        int width, height;
        Rectangle<int> next, previous, name, manage, save;
    };

    const Case cases[] = {
        {300, 40, {260, 0, 40, 40}, {212, 0, 40, 40}, {1, 1, 202, 38}, {9, 1, 38, 38}, {157, 1, 38, 38}},
        {30, 40, {0, 0, 30, 40}, {0, 0, 0, 40}, {1, 1, 0, 38}, {9, 1, 38, 38}, {-45, 1, 38, 38}},
        {200, 20, {180, 0, 20, 20}, {156, 0, 20, 20}, {1, 1, 150, 18}, {5, 1, 18, 18}, {129, 1, 18, 18}},
    };

    for (const auto& c : cases)
    {
        auto& bar = makeBar (c.width, c.height);
        const auto where = juce::String (c.width) + " x " + juce::String (c.height);
        EXPECT_EQ (bar.getNextButton().getBounds(), c.next) << where;
        EXPECT_EQ (bar.getPreviousButton().getBounds(), c.previous) << where;
        EXPECT_EQ (bar.getNameArea(), c.name) << where;
        EXPECT_EQ (bar.getManageButton().getBounds(), c.manage) << where;
        EXPECT_EQ (bar.getSaveButton().getBounds(), c.save) << where;
        reset();
    }

    auto& bar = makeBar (300, 40);
    bar.getPreviousButton().setVisible (false);
    bar.getNextButton().setVisible (false);
    // Hiding children does not resize their parent, so the layout is run again by hand. With both
    // arrows gone, the name area takes the whole bar without the 1 px inset.
    bar.resized();
    EXPECT_EQ (bar.getNameArea(), Rectangle<int> (0, 0, 300, 40));
}

// The starting font height comes from the table: 22 at height 40, 23 at height 60, and 14 whenever
// a text styler is set. The font may only shrink from there, and only when the name is too wide
// for the room left between the icons.
TEST_F (PresetBarFixture, NameFontShrinksUntilTheNameFitsBetweenTheIcons)
{
    struct Case
    {
        int width, height;
        const char* name;
        bool styled;
        float startHeight;
    };

    const Case cases[] = {
        {300, 40, "Warm", false, 22.0f},
        {300, 60, "Warm", false, 23.0f},
        {300, 40, "Warm", true, 14.0f},
        {300, 40, "A very long preset name that cannot fit", false, 22.0f},
        {300, 60, "A very long preset name that cannot fit", true, 14.0f},
        {30, 40, "No room at all", false, 22.0f},
    };

    for (const auto& c : cases)
    {
        auto& bar = makeBar (c.width, c.height);
        // The file's name without its extension becomes the preset name, which the assertion below
        // confirms.
        const auto file = writePreset (juce::String (c.name) + ".quenbrypreset", makeState ("x"));
        presets->setCurrentPresetFile (file);
        ASSERT_EQ (presets->getPresetName(), c.name);

        if (c.styled)
            bar.textStyler = [] (juce::Graphics& g, bool, bool) { g.setColour (juce::Colours::red); };

        const auto font = bar.getNameFont();
        // This is the width the name must fit in: the name area minus two icon widths minus 25. At
        // 300 x 40 that is 202 - 76 - 25 = 101. At 30 x 40 it is 0 - 76 - 25 = -101, so that case
        // checks only that the font does not grow.
        const auto room = (float) (bar.getNameArea().getWidth() - 2 * bar.getSaveButton().getWidth() - 25);
        const auto fitsAtStart = font.withHeight (c.startHeight).getStringWidthFloat (c.name) <= room;

        // The small tolerance allows for float rounding when the font is left at its start height.
        EXPECT_LE (font.getHeight(), c.startHeight + 0.001f) << c.name;

        if (fitsAtStart)
        {
            EXPECT_FLOAT_EQ (font.getHeight(), c.startHeight) << c.name;
        }
        else if (room > 0.0f)
        {
            EXPECT_LT (font.getHeight(), c.startHeight) << c.name;
            EXPECT_LE (font.getStringWidthFloat (c.name), room) << c.name;
        }

        // Painting uses the same font and never hangs, even without room.
        paintBar();
        // The bar is deleted before its preset file, so nothing the bar shows points at a file
        // that is already gone.
        reset();
        file.deleteFile();
    }
}

// Point (230, 20) lies on the previous arrow (x 212 to 252), outside the name area (x 1 to 203). A
// press counts as a click only when it is released on the name. Each click toggles the browser,
// which opens as a child of the bar's host.
TEST_F (PresetBarFixture, PressOnTheNameOpensTheBrowserOnlyWhenReleasedOnIt)
{
    auto& bar = makeBar (300, 40);
    const juce::Point<int> onName (100, 20), outside (230, 20);

    bar.mouseMove (mouseEventAt (bar, onName));
    EXPECT_TRUE (bar.isMouseOverName());
    bar.mouseDown (mouseEventAt (bar, onName));
    EXPECT_TRUE (bar.isMouseDownOnName());
    bar.mouseUp (mouseEventAt (bar, outside));
    EXPECT_FALSE (bar.isMouseDownOnName());
    EXPECT_FALSE (bar.isPresetBrowserOpen());

    bar.mouseDown (mouseEventAt (bar, onName));
    bar.mouseUp (mouseEventAt (bar, onName));
    EXPECT_TRUE (bar.isPresetBrowserOpen());
    ASSERT_NE (bar.getPresetBrowser(), nullptr);
    EXPECT_EQ (bar.getPresetBrowser()->getParentComponent(), host.get());

    bar.mouseDown (mouseEventAt (bar, onName));
    bar.mouseUp (mouseEventAt (bar, onName));
    EXPECT_FALSE (bar.isPresetBrowserOpen());

    bar.mouseExit (mouseEventAt (bar, outside));
    EXPECT_FALSE (bar.isMouseOverName());
}

// Background alpha is set to 0, so the sampled pixel shows only the outline. Its alpha rises from
// normal to hovered to pressed, and pressed over normal comes to about 255 / 191. No mouseExit is
// sent, so after the release outside the name still counts as hovered, and the alpha returns to
// the hovered value.
TEST_F (PresetBarFixture, OutlineAlphaFollowsThePointerOnTheName)
{
    auto& bar = makeBar (300, 40);
    bar.backgroundAlpha = 0.0f;
    bar.textColour = juce::Colours::white;
    const juce::Point<int> onName (100, 20);

    // The outline's left edge runs down x = 1; its pixel is half covered.
    const auto outlineAlpha = [this] { return paintBar().getPixelAt (1, 20).getAlpha(); };
    const auto normal = outlineAlpha();

    bar.mouseMove (mouseEventAt (bar, onName));
    const auto hovered = outlineAlpha();
    bar.mouseDown (mouseEventAt (bar, onName));
    const auto pressed = outlineAlpha();
    bar.mouseUp (mouseEventAt (bar, {230, 20}));
    const auto released = outlineAlpha();

    EXPECT_LT (normal, hovered);
    EXPECT_LT (hovered, pressed);
    EXPECT_EQ (released, hovered);
    EXPECT_NEAR (pressed / (float) normal, 255.0f / 191.0f, 0.05f);
}

// Files A, B and C are listed in that order, and the arrows wrap at both ends. With no current
// preset, next picks index 1 and previous picks index 2, as the table shows.
TEST_F (PresetBarFixture, ArrowsWrapAroundTheList)
{
    struct Case
    {
        const char* what;
        int current; // -1: no current preset
        bool next;
        int expected;
    };

    const Case cases[] = {
        {"next from the first", 0, true, 1},     {"next from the last", 2, true, 0},
        {"previous from the last", 2, false, 1}, {"previous from the first", 0, false, 2},
        {"next without a current", -1, true, 1}, {"previous without a current", -1, false, 2},
    };

    const juce::File files[] = {writePreset ("A.quenbrypreset", makeState ("A")),
                                writePreset ("B.quenbrypreset", makeState ("B")),
                                writePreset ("C.quenbrypreset", makeState ("C"))};

    for (const auto& c : cases)
    {
        auto& bar = makeBar (300, 40);

        if (c.current >= 0)
            presets->setCurrentPresetFile (files[c.current]);

        // The restore count is read before the click, so the wait below ends only on the restore
        // this click causes. The last restored tag equals the file's base name, because each
        // file's state was made with that name as its tag.
        const auto restores = processor.restoreCount;
        (c.next ? bar.getNextButton() : bar.getPreviousButton()).triggerClick();
        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return processor.restoreCount > restores; }, 2000)) << c.what;
        EXPECT_EQ (processor.restoredTags[processor.restoredTags.size() - 1],
                   files[c.expected].getFileNameWithoutExtension())
            << c.what;
        reset();
    }
}

// With no preset files, either arrow asks for a file to load. The dialog starts in the fixture's
// preset folder.
TEST_F (PresetBarFixture, ArrowsInAnEmptyFolderAskForAFile)
{
    for (const auto next : {true, false})
    {
        auto& bar = makeBar (300, 40);
        (next ? bar.getNextButton() : bar.getPreviousButton()).triggerClick();

        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !dialogs->asked.empty(); }, 2000));
        EXPECT_EQ (dialogs->asked, std::vector<std::string>{"load"});
        EXPECT_EQ (dialogs->startLocation, folder);
        reset();
    }
}

TEST_F (PresetBarFixture, IconButtonsSaveAndRevealTheFolder)
{
    auto& bar = makeBar (300, 40);
    EXPECT_EQ (bar.getSaveButton().getTooltip(), "Save");
    EXPECT_EQ (bar.getManageButton().getTooltip(), "Manage Presets");

    // Both buttons are clicked before the wait, and each request is recorded on the message loop.
    // The condition therefore waits for both. The manage button reveals the folder, and the save
    // button asks for a save location.
    bar.getManageButton().triggerClick();
    bar.getSaveButton().triggerClick();
    ASSERT_TRUE (
        KestraTest::pumpMessagesUntil ([&] { return !dialogs->asked.empty() && !dialogs->revealed.empty(); }, 2000));

    EXPECT_EQ (dialogs->revealed, std::vector<juce::File>{folder});
    EXPECT_EQ (dialogs->asked, std::vector<std::string>{"save"});
}

// The buttons are tested standalone, without a bar. The colour check forces alpha to 1, so only
// the skin colour is compared, not how much of the pixel is covered.
TEST (PresetButtons, SkinFollowsPointerAndPress)
{
    // Pixels read where each skin differs: the Save icon's shaft, the arrow's background corner.
    const auto pixelOf = [] (juce::Component& c, juce::Point<int> at)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image.getPixelAt (at.x, at.y);
    };

    ZibPresetMenu::SavePresetButton save;
    save.setSize (100, 100);
    const juce::Point<int> shaft (50, 40);
    EXPECT_EQ (pixelOf (save, shaft).withAlpha (1.0f), juce::Colour (0xff585869));
    save.mouseEnter (mouseEventAt (save, {50, 50}));
    EXPECT_TRUE (save.isHovered());
    EXPECT_EQ (pixelOf (save, shaft).withAlpha (1.0f), juce::Colour (0xff3b8699));
    save.mouseExit (mouseEventAt (save, {150, 50}));
    EXPECT_EQ (pixelOf (save, shaft).withAlpha (1.0f), juce::Colour (0xff585869));

    // The arrow gets a parent so that disabling the parent also disables the arrow, which the last
    // part of the test relies on.
    juce::Component parent;
    ZibPresetMenu::ArrowButton previous (ZibPresetMenu::ArrowButton::previous);
    parent.addAndMakeVisible (previous);
    previous.setSize (40, 40);
    const juce::Point<int> background (36, 3);

    // The background corner is clear at rest, about half opaque when hovered and fully opaque
    // while pressed. It returns to the hover value after the release, because the pointer has not
    // left yet.
    EXPECT_EQ (pixelOf (previous, background).getAlpha(), 0);
    previous.mouseEnter (mouseEventAt (previous, {20, 20}));
    EXPECT_NEAR (pixelOf (previous, background).getAlpha(), 128, 2);
    previous.mouseDown (mouseEventAt (previous, {20, 20}));
    EXPECT_EQ (pixelOf (previous, background).getAlpha(), 255);
    previous.mouseUp (mouseEventAt (previous, {20, 20}));
    EXPECT_NEAR (pixelOf (previous, background).getAlpha(), 128, 2);
    previous.mouseExit (mouseEventAt (previous, {80, 20}));

    // A disabled parent keeps the button from hovering or pressing, and dims it.
    parent.setEnabled (false);
    previous.mouseEnter (mouseEventAt (previous, {20, 20}));
    previous.mouseDown (mouseEventAt (previous, {20, 20}));
    EXPECT_FALSE (previous.isHovered());
    EXPECT_FALSE (previous.isPressed());
    EXPECT_EQ (pixelOf (previous, background).getAlpha(), 0);
    previous.mouseUp (mouseEventAt (previous, {20, 20}));
}
