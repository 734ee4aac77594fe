/*
 * Tests the macro panel's UI State, which binds a "UIState" ValueTree. The State turns changes to
 * ExpandedView, CurrentPage, AssignmentEditorOpen and ControllerEditorOpen into typed calls to its
 * listeners, in the order they were added. Recorder logs State callbacks and raw tree changes into
 * one shared log, so the order between them can be checked. Further tests cover binding trees that
 * are missing, of another type, empty or stored, and ignoring a tree once another has been bound.
 */
#include "parameters/MacroParametersUiState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace MacroParametersUiStateTests
{
using Tessavon::FxRack::MacroParametersUi::State;

namespace
{
/** Records every notification as text, in order, into a log shared with other recorders. */
struct Recorder : public State::Listener, public juce::ValueTree::Listener
{
    Recorder (std::vector<juce::String>& sharedLog, juce::String recorderName)
        : log (sharedLog)
        , name (std::move (recorderName))
    {
    }

    // A reference, so every recorder built on the same vector adds to one log.
    std::vector<juce::String>& log;
    juce::String name;

    void uiStateChanged() override { log.push_back (name + " uiStateChanged"); }
    void expandedViewChanged (bool expanded) override
    {
        log.push_back (name + " expanded " + juce::String ((int) expanded));
    }
    void currentPageChanged (int page) override { log.push_back (name + " page " + juce::String (page)); }
    void assignmentEditorChanged (const juce::String& open) override { log.push_back (name + " assignment " + open); }
    void controllerEditorChanged (const juce::String& open) override { log.push_back (name + " controller " + open); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        log.push_back (name + " tree " + property.toString() + "=" + tree[property].toString());
    }
};
} // namespace

TEST (MacroParametersUiStateTest, ExpandingOnAnOddPageMovesBackOnePageFirst)
{
    State state;
    std::vector<juce::String> log;
    Recorder first (log, "first"), second (log, "second"), treeWatcher (log, "watcher");
    state.addListener (&first);
    state.addListener (&second);

    auto tree = state.getTree();
    // The page is set before the watcher is added and the log is cleared afterwards, so only the
    // effects of expanding are left.
    tree.setProperty ("CurrentPage", 3, nullptr);
    tree.addListener (&treeWatcher);
    log.clear();

    tree.setProperty ("ExpandedView", true, nullptr);

    // The watcher's own notice of the expansion may come before or after the state's, as JUCE
    // orders tree objects by address; the page change must come before the notifications.
    log.erase (std::remove (log.begin(), log.end(), "watcher tree ExpandedView=1"), log.end());
    const std::vector<juce::String> expected{"watcher tree CurrentPage=2", "first expanded 1", "second expanded 1"};
    EXPECT_EQ (log, expected);
    // Expanding on odd page 3 moves back to page 2.
    EXPECT_EQ ((int) tree["CurrentPage"], 2);

    // An even page stays, and collapsing moves nothing.
    log.clear();
    tree.removeListener (&treeWatcher);
    // Collapsing leaves the page alone, and the even page 4 is kept. Each property then reaches
    // every listener in order of addition.
    tree.setProperty ("ExpandedView", false, nullptr);
    tree.setProperty ("CurrentPage", 4, nullptr);
    tree.setProperty ("AssignmentEditorOpen", "MacroParameter_07", nullptr);
    tree.setProperty ("ControllerEditorOpen", "MacroParameter_01", nullptr);

    const std::vector<juce::String> later{"first expanded 0",
                                          "second expanded 0",
                                          "first page 4",
                                          "second page 4",
                                          "first assignment MacroParameter_07",
                                          "second assignment MacroParameter_07",
                                          "first controller MacroParameter_01",
                                          "second controller MacroParameter_01"};
    EXPECT_EQ (log, later);
    state.removeListener (&first);
    state.removeListener (&second);
}

TEST (MacroParametersUiStateTest, BindingATreeFillsDefaultsAndClosesBothEditors)
{
    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        bool expanded;
        int page;
        bool shared;
    };

    // A missing tree or one of another type is replaced by a fresh UIState that is not shared. A
    // UIState tree is bound as it is, with its stored view and page kept.
    const Case cases[] = {
        {"no tree", {}, false, 0, false},
        {"other type", juce::ValueTree ("MacroSettings").setProperty ("CurrentPage", 5, nullptr), false, 0, false},
        {"empty UIState", juce::ValueTree ("UIState"), false, 0, true},
        {"stored UIState",
         juce::ValueTree ("UIState")
             .setProperty ("ExpandedView", true, nullptr)
             .setProperty ("CurrentPage", 4, nullptr)
             .setProperty ("AssignmentEditorOpen", "MacroParameter_02", nullptr)
             .setProperty ("ControllerEditorOpen", 17, nullptr)
             .setProperty ("NumKnobs", 16, nullptr),
         true, 4, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        State state;
        std::vector<juce::String> log;
        Recorder recorder (log, "panel");
        state.addListener (&recorder);

        state.setState (c.tree);
        const auto& bound = state.getTree();

        EXPECT_TRUE (bound.hasType ("UIState"));
        EXPECT_EQ (bound == c.tree, c.shared);
        EXPECT_EQ ((bool) bound["ExpandedView"], c.expanded);
        EXPECT_EQ ((int) bound["CurrentPage"], c.page);
        EXPECT_TRUE (bound["AssignmentEditorOpen"].isString());
        // Both editors are reset to empty strings, even where a name or the number 17 was stored.
        EXPECT_EQ (bound["AssignmentEditorOpen"].toString(), "");
        EXPECT_TRUE (bound["ControllerEditorOpen"].isString());
        EXPECT_EQ (bound["ControllerEditorOpen"].toString(), "");
        // Binding a tree notifies no listener.
        EXPECT_TRUE (log.empty());
        state.removeListener (&recorder);
    }
}

TEST (MacroParametersUiStateTest, ChangesOfAnEarlierTreeAreIgnored)
{
    State state;
    std::vector<juce::String> log;
    Recorder recorder (log, "panel");
    state.addListener (&recorder);

    // A handle to the first bound tree, kept after the State has moved on to another one.
    auto earlier = state.getTree();
    juce::ValueTree later ("UIState");
    state.setState (later);

    earlier.setProperty ("CurrentPage", 7, nullptr);
    EXPECT_TRUE (log.empty());

    later.setProperty ("CurrentPage", 6, nullptr);
    EXPECT_EQ (log, std::vector<juce::String> ({"panel page 6"}));
    state.removeListener (&recorder);
}
} // namespace MacroParametersUiStateTests
