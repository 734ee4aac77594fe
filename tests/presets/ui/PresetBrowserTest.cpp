/*
 * Tests the preset browser that the bar opens. The fixture's open() builds the manager, bar and
 * host on its first call and then asks the bar to show the browser. Later calls reuse the same
 * objects, so changes a test makes to them carry over. Rows are read back from the browser's
 * element container: visibleRows lists the rows that have area, ordered by y, while rowNamed
 * searches the row tree. Each test writes its preset files into the fixture folder before opening,
 * so the rows are built from them. Results that arrive later, such as loads and dialog requests,
 * are awaited by pumping messages.
 */
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"
#include "presets/ui/PresetsBgOverlay.h"
#include "support/BadlyNamedEntries.h"
#include "support/MessagePump.h"
#include "tests/presets/PresetTestSupport.h"

#include <limits>
#include <sys/stat.h>

using namespace PresetTest;
using ZibPresetMenu::PresetBrowser::Element;

namespace
{
/** A manager whose bar sits at the top of a 400 x 300 host, with the browser below it. */
class PresetBrowserFixture : public PresetsFixture
{
protected:
    // The bar is deleted before the base fixture tears down, and the host last, so the bar leaves
    // the host before the host is destroyed.
    void TearDown() override
    {
        bar.reset();
        PresetsFixture::TearDown();
        host.reset();
    }

    /** The manager and its bar, without a host. */
    void makeBar()
    {
        makePresets();
        bar = std::make_unique<ZibPresetMenu::PresetsBar> (*presets);
    }

    // The setup runs only when no bar exists yet. Browser top 40 places the browser directly under
    // the 40-high bar. Every call ends by asking the bar to show the browser.
    ZibPresetMenu::PresetsBar& open()
    {
        if (bar == nullptr)
        {
            makeBar();
            host = std::make_unique<juce::Component>();
            host->setSize (400, 300);
            host->addAndMakeVisible (*bar);
            bar->setBounds (0, 0, 300, 40);
            bar->presetBrowserTop = 40;
        }

        bar->showPresetBrowser (true);
        return *bar;
    }

    // Callers use these only after open(). Tests that expect the browser to be gone check
    // getPresetBrowser or isPresetBrowserOpen instead.
    ZibPresetMenu::PresetBrowser::Browser& browser() const { return *bar->getPresetBrowser(); }
    ZibPresetMenu::PresetBrowser::ElementContainer& container() const { return browser().getContainer(); }

    /** The visible rows from top to bottom, as "name" with one blank of indentation per level below the top. */
    juce::StringArray visibleRows() const
    {
        juce::Array<Element*> rows;

        // Rows inside a closed folder have empty bounds, so they are left out.
        for (auto* child : container().getChildren())
            if (auto* row = dynamic_cast<Element*> (child); row != nullptr && !row->getBounds().isEmpty())
                rows.add (row);

        // Rows are sorted by y because the order of the container's children need not match the
        // order on screen.
        std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
        juce::StringArray names;

        for (auto* row : rows)
            names.add (juce::String::repeatedString (" ", row->getDepth() - 1) + row->getDisplayName());

        return names;
    }

    // Searches depth-first and returns the first row with this name, or null if none matches. When
    // a name appears more than once, passing the enclosing folder row limits the search to that
    // folder.
    Element* rowNamed (const juce::String& name, Element* parent = nullptr) const
    {
        for (auto* row : (parent ? parent : &container().getRootElement())->children)
        {
            if (row->getDisplayName() == name)
                return row;

            if (auto* found = rowNamed (name, row))
                return found;
        }

        return nullptr;
    }

    juce::File writeEmpty (const juce::String& relativePath) const
    {
        // The state's tag is the relative path, so every file written this way holds a distinct
        // state.
        return writePreset (relativePath, makeState (relativePath));
    }

    std::unique_ptr<juce::Component> host;
    std::unique_ptr<ZibPresetMenu::PresetsBar> bar;
};

class RefusingListener : public ZibPresetMenu::Presets::Listener
{
public:
    // Returns false whatever the bool argument is, so it refuses both showing and hiding the
    // browser.
    bool canShowPresetBrowser (bool) override { return false; }
};
} // namespace

TEST_F (PresetBrowserFixture, RowsListFoldersFirstThenNamesInNaturalOrder)
{
    // Folders that hold a preset come first: Z qualifies, but Empty, Other (which holds only a
    // text file) and Deep/Deeper get no row. Presets follow in natural order, ignoring case, so
    // "preset 2" sorts before "Preset 9", which sorts before "Preset 10".
    writeEmpty ("Preset 10.quenbrypreset");
    writeEmpty ("Preset 9.quenbrypreset");
    writeEmpty ("preset 2.quenbrypreset");
    writeEmpty ("A.quenbrypreset");
    writeEmpty ("Z/Inside.quenbrypreset");
    folder.getChildFile ("Empty").createDirectory();
    folder.getChildFile ("Other/readme.txt").create();
    folder.getChildFile ("Deep/Deeper").createDirectory();

    open();

    EXPECT_EQ (visibleRows(), juce::StringArray ({"Z", "A", "preset 2", "Preset 9", "Preset 10"}));
}

// Folder rows are found by the row they are in and their name: a name met again elsewhere, or
// inside itself, is a row of its own.
TEST_F (PresetBrowserFixture, FoldersOfOneNameInDifferentFoldersAreRowsOfTheirOwn)
{
    writeEmpty ("A/Same/One.quenbrypreset");
    writeEmpty ("A/Same/Same/Two.quenbrypreset");
    writeEmpty ("B/Same/Three.quenbrypreset");

    open();

    const auto namesIn = [] (const Element* row)
    {
        juce::StringArray names;

        for (const auto* child : row->children)
            names.add (child->getDisplayName());

        return names.joinIntoString ("|");
    };

    auto* a = rowNamed ("A");
    auto* b = rowNamed ("B");
    ASSERT_TRUE (a != nullptr && b != nullptr);
    auto* aSame = rowNamed ("Same", a);
    auto* bSame = rowNamed ("Same", b);
    ASSERT_TRUE (aSame != nullptr && bSame != nullptr);
    // Inside A/Same, the nested folder Same is listed before the preset One. Each Same row keeps
    // only its own contents.
    EXPECT_EQ (namesIn (aSame), "Same|One");
    EXPECT_EQ (namesIn (aSame->children.getFirst()), "Two");
    EXPECT_EQ (namesIn (bSame), "Three");
}

TEST_F (PresetBrowserFixture, ASingleFactoryFolderOpensWithItsRowsIndented)
{
    writeEmpty ("Factory Presets/Bright.quenbrypreset");
    writeEmpty ("Factory Presets/Dark.quenbrypreset");
    // A file such as .DS_Store does not count as a second visible entry, so the single folder
    // opens expanded.
    folder.getChildFile (".DS_Store").create();

    open();

    EXPECT_EQ (visibleRows(), juce::StringArray ({"Factory Presets", " Bright", " Dark"}));
    // Each level of depth moves the content 22 px to the right: 49 - 27 = 22.
    EXPECT_EQ (rowNamed ("Factory Presets")->getContentArea().getX(), 27);
    EXPECT_EQ (rowNamed ("Bright")->getContentArea().getX(), 49);

    // Closing forgets the expansion; with a second visible entry the folder opens closed.
    bar->showPresetBrowser (false);
    writeEmpty ("Mine.quenbrypreset");
    open();
    EXPECT_EQ (visibleRows(), juce::StringArray ({"Factory Presets", "Mine"}));
}

// Five presets sit in folder F, with one more preset at the top level, so only F and Top are
// visible until F is opened.
TEST_F (PresetBrowserFixture, LayoutGivesRowsContentHeightAndCloseButton)
{
    for (const auto* name : {"One", "Two", "Three", "Four", "Five"})
        writeEmpty (juce::String ("F/") + name + ".quenbrypreset");

    writeEmpty ("Top.quenbrypreset");
    open();
    ASSERT_EQ (visibleRows().size(), 2);

    // A click on the folder row opens it: seven visible rows.
    rowNamed ("F")->mouseUp (mouseEventAt (*rowNamed ("F"), {10, 10}));
    ASSERT_EQ (visibleRows().size(), 7);
    // The container is 180 high, which is seven rows of 20 plus 40. One, the first row inside F,
    // starts at y 60. The browser fills the host from y 40 down to 300. The close button sits 16
    // px in from the right and top edges: 400 - 16 - 28 = 356.
    EXPECT_EQ (container().getHeight(), 180);
    EXPECT_EQ (rowNamed ("One")->getBounds(), juce::Rectangle<int> (0, 60, 400, 20));

    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (0, 40, 400, 260));
    EXPECT_EQ (bar->getPresetBrowserOverlay()->getBounds(), browser().getBounds());
    ASSERT_NE (browser().getCloseButton(), nullptr);
    EXPECT_EQ (browser().getCloseButton()->getBounds(), juce::Rectangle<int> (356, 16, 28, 28));

    // The host growing lays the browser out again.
    host->setSize (500, 400);
    // The new host height gives 400 - 40 = 360 for the browser.
    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (0, 40, 500, 360));
}

// The bar is moved to y 10 before each case. A relative top is added to the bar's y, so 40 becomes
// 50 with a height of 300 - 50 = 250. An absolute top is used as it is. Either kind of top beyond
// the host is limited to the host's bottom, which leaves a height of 0. The overlay always takes
// the same bounds as the browser.
TEST_F (PresetBrowserFixture, TopIsTranslatedFromTheBarAndLimitedToTheHost)
{
    struct Case
    {
        int top;
        bool relative;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        {40, true, {0, 50, 400, 250}},
        {40, false, {0, 40, 400, 260}},
        {500, false, {0, 300, 400, 0}},
        {500, true, {0, 300, 400, 0}},
    };

    writeEmpty ("A.quenbrypreset");

    for (const auto& c : cases)
    {
        // After the first case, open() reuses the existing bar and host and only shows the browser
        // again.
        open();
        bar->setTopLeftPosition (0, 10);
        bar->presetBrowserTop = c.top;
        bar->presetBrowserTopIsRelative = c.relative;
        bar->updatePresetBrowserBounds();

        EXPECT_EQ (browser().getBounds(), c.expected) << c.top << (c.relative ? " relative" : "");
        EXPECT_EQ (bar->getPresetBrowserOverlay()->getBounds(), c.expected);
    }
}

// setBrowserTop drops the fraction toward zero, so 12.9 becomes 12 and -3.5 becomes -3. Values
// outside the int range are clamped to its ends, NaN gives 0, and every call clears the relative
// flag.
TEST_F (PresetBrowserFixture, AnyNumberSetsTheBrowserTopWithinTheIntRange)
{
    makePresets();
    auto& shared = ZibPresetMenu::PresetsBar::getSharedBar (*presets);
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();

    const std::pair<double, int> cases[] = {{12.9, 12},
                                            {-3.5, -3},
                                            {1.0e12, highest},
                                            {-1.0e12, lowest},
                                            {highest + 0.5, highest},
                                            {std::numeric_limits<double>::quiet_NaN(), 0}};

    for (const auto& [top, expected] : cases)
    {
        shared.presetBrowserTopIsRelative = true;
        shared.setBrowserTop (top);
        EXPECT_EQ (shared.presetBrowserTop, expected) << top;
        EXPECT_FALSE (shared.presetBrowserTopIsRelative) << top;
    }
}

TEST_F (PresetBrowserFixture, AHostThatGoesTakesTheOpenBrowserWithIt)
{
    writeEmpty ("A.quenbrypreset");
    makePresets();
    auto& shared = ZibPresetMenu::PresetsBar::getSharedBar (*presets);
    EXPECT_EQ (&ZibPresetMenu::PresetsBar::getSharedBar (*presets), &shared) << "one bar per manager";

    auto otherHost = std::make_unique<juce::Component>();
    otherHost->setSize (400, 300);
    // The browser opens inside browserHost rather than the bar's own parent. Destroying that host
    // closes the browser.
    shared.browserHost = otherHost.get();
    shared.showPresetBrowser (true);
    ASSERT_TRUE (shared.isPresetBrowserOpen());

    otherHost.reset();
    EXPECT_FALSE (shared.isPresetBrowserOpen());
}

TEST_F (PresetBrowserFixture, ArrowKeysStepThroughTheListAndWrap)
{
    juce::Array<juce::File> files;

    for (const auto* name : {"P1", "P2", "P3", "P4", "P5"})
        files.add (writeEmpty (juce::String (name) + ".quenbrypreset"));

    struct Case
    {
        int current; // -1: not in the list
        int key;
        int expected;
    };

    // Down on the last preset wraps to the first, and up on the first wraps to the last. When the
    // current preset is not in the list, up goes to the last.
    const Case cases[] = {
        {4, juce::KeyPress::downKey, 0}, {0, juce::KeyPress::upKey, 4}, {-1, juce::KeyPress::upKey, 4},
        {2, juce::KeyPress::downKey, 3}, {2, juce::KeyPress::upKey, 1},
    };

    open();

    for (const auto& c : cases)
    {
        // Elsewhere is never written, so it stays outside the list.
        presets->setCurrentPresetFile (c.current < 0 ? folder.getChildFile ("Elsewhere.quenbrypreset")
                                                     : files[c.current]);
        const auto restores = processor.restoreCount;

        EXPECT_TRUE (container().keyPressed (juce::KeyPress (c.key)));
        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return processor.restoreCount > restores; }, 2000));
        EXPECT_EQ (presets->getCurrentPresetFile(), files[c.expected]) << c.current;
    }

    // With any of these modifiers held, and for the left arrow key, the container reports the key
    // as not handled. The empty dialog record after flushing shows that none of these keys asked
    // for a file either.
    for (const auto modifier : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier})
        for (const auto key : {juce::KeyPress::downKey, juce::KeyPress::upKey})
            EXPECT_FALSE (container().keyPressed (juce::KeyPress (key, modifier, 0))) << modifier;

    EXPECT_FALSE (container().keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (dialogs->asked.empty());
}

TEST_F (PresetBrowserFixture, ArrowKeysInAnEmptyFolderAskForAFile)
{
    open();
    // In an empty folder the down key is still handled, and it asks for a file to load.
    EXPECT_TRUE (container().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !dialogs->asked.empty(); }, 2000));
    EXPECT_EQ (dialogs->asked, std::vector<std::string>{"load"});
}

TEST_F (PresetBrowserFixture, ClicksLoadPickAndClose)
{
    const auto a = writeEmpty ("A.quenbrypreset");
    const auto b = writeEmpty ("B.quenbrypreset");
    open();

    // A click loads and leaves the browser open.
    rowNamed ("A")->mouseUp (mouseEventAt (*rowNamed ("A"), {10, 10}));
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return presets->getCurrentPresetFile() == a; }, 2000));
    EXPECT_TRUE (bar->isPresetBrowserOpen());

    // A double click loads and closes.
    rowNamed ("B")->mouseDoubleClick (mouseEventAt (*rowNamed ("B"), {10, 10}, {}, 2));
    // The browser and its overlay are gone as soon as the double click returns, while the load
    // itself finishes later on the message loop.
    EXPECT_FALSE (bar->isPresetBrowserOpen());
    EXPECT_EQ (bar->getPresetBrowserOverlay(), nullptr);
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return presets->getCurrentPresetFile() == b; }, 2000));

    // The cover closes at once, the close button from the message loop.
    open();
    bar->getPresetBrowserOverlay()->mouseUp (mouseEventAt (*bar->getPresetBrowserOverlay(), {5, 5}));
    EXPECT_FALSE (bar->isPresetBrowserOpen());

    open();
    browser().getCloseButton()->triggerClick();
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return !bar->isPresetBrowserOpen(); }, 2000));

    // In pick mode a click picks without loading.
    bar->pickModeEnabled = true;
    open();
    listener.events.clear();
    const auto restores = processor.restoreCount;
    rowNamed ("A")->mouseUp (mouseEventAt (*rowNamed ("A"), {10, 10}));
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (presets->getPickedPresetPath(), a.getFullPathName());
    EXPECT_EQ (listener.events, juce::StringArray ("picked:" + a.getFullPathName()));
    EXPECT_EQ (processor.restoreCount, restores);
}

TEST_F (PresetBrowserFixture, ListenersMayRefuseToShowOrHide)
{
    writeEmpty ("A.quenbrypreset");
    makeBar();
    RefusingListener refusing;

    // Without a host nothing opens.
    bar->showPresetBrowser (true);
    EXPECT_FALSE (bar->isPresetBrowserOpen());

    host = std::make_unique<juce::Component>();
    host->setSize (400, 300);
    host->addAndMakeVisible (*bar);
    // Here open() finds the bar already made, so it only shows the browser inside the host added
    // just above.
    open();
    ASSERT_TRUE (bar->isPresetBrowserOpen());
    presets->addListener (&refusing);
    bar->showPresetBrowser (false);
    EXPECT_TRUE (bar->isPresetBrowserOpen());
    presets->removeListener (&refusing);
    bar->showPresetBrowser (false);
    presets->addListener (&refusing);
    bar->showPresetBrowser (true);
    EXPECT_FALSE (bar->isPresetBrowserOpen());
    presets->removeListener (&refusing);
}

TEST_F (PresetBrowserFixture, LoadRevealsTheRowAndSaveKeepsOpenFolders)
{
    for (int i = 0; i < 20; ++i)
        writeEmpty ("Top " + juce::String (i) + ".quenbrypreset");

    writeEmpty ("Kept/Inside.quenbrypreset");
    const auto deep = writeEmpty ("Outer/Inner/Deep.quenbrypreset");
    open();
    // A 100-high host leaves the browser 60 px, while Deep lies past that view, so it can only be
    // inside the view if the view has scrolled.
    host->setSize (400, 100); // a view of three rows

    rowNamed ("Kept")->expanded = true;
    bar->updatePresetBrowserBounds();
    ASSERT_TRUE (visibleRows().contains (" Inside"));

    CallbackRecord result;
    // The load opens every folder on the path to Deep and scrolls Deep's row into view. The flush
    // lets that update happen before the checks.
    presets->processLoadCurrentStateFromPreset (deep, true, result.make());
    ASSERT_TRUE (result.success);
    ASSERT_TRUE (KestraTest::flushMessages());

    EXPECT_TRUE (rowNamed ("Outer")->expanded);
    EXPECT_TRUE (rowNamed ("Inner")->expanded);
    const auto row = rowNamed ("Deep")->getBounds();
    const auto viewTop = browser().getViewport().getViewPositionY();
    EXPECT_GT (viewTop, 0);
    EXPECT_GE (row.getY(), viewTop);
    EXPECT_LE (row.getBottom(), viewTop + browser().getViewport().getHeight());

    // Saving a new preset rebuilds the rows; the open folders stay open.
    presets->saveCurrentStateAsPreset (folder.getChildFile ("Kept/New.quenbrypreset"), nullptr);
    ASSERT_TRUE (KestraTest::flushMessages());
    ASSERT_NE (rowNamed ("New"), nullptr);
    EXPECT_TRUE (rowNamed ("Kept")->expanded);
    EXPECT_TRUE (rowNamed ("Outer")->expanded);
    EXPECT_TRUE (visibleRows().contains (" Inside"));
}

TEST_F (PresetBrowserFixture, ASymbolicLinkLoopDoesNotHang)
{
    writeEmpty ("Real/One.quenbrypreset");
    // Real/Loop points back at the preset folder, so scanning would loop forever unless it stops
    // at the link. Only One is counted.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("Real/Loop"), true));

    open();

    EXPECT_EQ (presets->getNumPresetFiles(), 1);
    EXPECT_NE (rowNamed ("One"), nullptr);
}

TEST_F (PresetBrowserFixture, PipesAndDevicesGetNoRow)
{
    writeEmpty ("One.quenbrypreset");
    // A named pipe and a link to /dev/zero both carry the preset extension, yet neither gets a
    // row.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe.quenbrypreset").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("Zero.quenbrypreset"), true));

    open();

    EXPECT_EQ (visibleRows(), juce::StringArray ({"One"}));
}

TEST_F (PresetBrowserFixture, EntriesWhoseNamesAreNotUtf8GetNoRow)
{
    writeEmpty ("One.quenbrypreset");
    writeEmpty ("Sub/Two.quenbrypreset");
    // These entries are made in both the root and Sub. Only the properly named presets show, both
    // before and after Sub is opened and the rows are rebuilt.
    const KestraTest::BadlyNamedEntries inRoot (folder, ".quenbrypreset");
    const KestraTest::BadlyNamedEntries inSub (folder.getChildFile ("Sub"), ".quenbrypreset");

    open();
    EXPECT_EQ (visibleRows(), juce::StringArray ({"Sub", "One"}));
    auto* sub = rowNamed ("Sub");
    ASSERT_NE (sub, nullptr);
    sub->expanded = true;
    container().rebuildElements();

    EXPECT_EQ (visibleRows(), juce::StringArray ({"Sub", " Two", "One"}));
}
