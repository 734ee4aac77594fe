/*
 * Tests optional-element switchers: a controller element with option groups whose value chooses
 * which referenced elements are visible. controller and named build synthetic element
 * descriptions. SwitchedEditor opens an editor on a synthetic node and flushes the message queue,
 * so the first switch has run before visibility is read. Its set moves a parameter and settles the
 * editor, so the switcher has reacted before the next check.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/EditorBackend.h"

#include <gtest/gtest.h>

namespace OptionalElementSwitchersTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;

constexpr int slider = ModuleUiElementInfo::slider, toggle = ModuleUiElementInfo::toggle,
              list = ModuleUiElementInfo::list;

// Builds a controller at slot 0; each initializer-list entry becomes one group of element
// references, and choices name the list items.
ModuleUiElementInfo controller (const juce::String& id, int kind, std::initializer_list<juce::StringArray> groups,
                                const juce::StringArray& choices = {})
{
    auto info = describedElement (id, kind, 0);
    info.hasOptionGroups = true;

    for (const auto& group : groups)
        info.optionGroups.add (group);

    info.choices = choices;
    return info;
}

// A slider whose display name and label differ from its id, for telling name matches from id
// matches.
ModuleUiElementInfo named (const juce::String& id, const juce::String& name, int slot)
{
    auto info = describedElement (id, slider, slot);
    info.name = info.label = name;
    return info;
}

/** An editor of a synthetic node, its first switch already run. */
struct SwitchedEditor
{
    explicit SwitchedEditor (const juce::Array<ModuleUiElementInfo>& elements,
                             const std::function<void (SyntheticModuleNode&)>& prepare = {})
        : node (describe (elements))
    {
        // prepare runs before the editor exists, so it can change what the editor's constructor
        // reads from the node.
        if (prepare)
            prepare (node);

        editor = std::make_unique<CppFxModuleEditor> (node, nullptr);
        // The first switch runs from the message loop, so visibility means nothing until the queue
        // is flushed.
        EXPECT_TRUE (flushMessages());
    }

    bool shown (const juce::String& id) const
    {
        return editor->backend->getParameterDisplayComponent (id)->isVisible();
    }

    void set (const juce::String& id, float value)
    {
        // settle lets the switcher react to the change before shown is called.
        setNormalised (node.parameter (id), value);
        settle (*editor);
    }

    SyntheticModuleNode node;
    std::unique_ptr<CppFxModuleEditor> editor;
};

TEST (OptionalElementSwitchers, AModuleWithoutGroupsHasNoSwitcher)
{
    SwitchedEditor s ({describedElement ("drive", slider, 0), describedElement ("mode", list, 1)});
    // Without option groups no switcher is made, and nothing is hidden.
    EXPECT_TRUE (s.editor->optUiElementSwitchers.isEmpty());
    EXPECT_TRUE (s.shown ("drive"));
}

TEST (OptionalElementSwitchers, NoneShowsNothingAndEntriesMatchCaseSensitivelyOrByTheirLastIdSegment)
{
    // "q" is the display name of neither element: it is the last segment of the second's id.
    // "tone" first names an element without a UI, so the id of the last one counts.
    auto withoutUi = named ("eqLowCut/ghost", "tone", 3);
    // Marked invalid, so this element has no UI and cannot be the one "tone" refers to.
    withoutUi.isValid = false;
    // The slope list has two choices: value 0 selects the "NONE" group and 1 the second group.
    // "missing" matches nothing. The gain element, named "Q", is not matched by "q" because
    // matching is case-sensitive.
    SwitchedEditor s ({controller ("eqLowCut/slope", list, {{"NONE"}, {"q", "missing", "tone"}}, {"dB6", "dB12"}),
                       named ("eqLowCut/gain", "Q", 1), named ("eqLowCut/q", "Width", 2), withoutUi,
                       named ("tone", "Tone", 4)});
    ASSERT_EQ (s.editor->optUiElementSwitchers.size(), 1);

    // At "NONE", elements named in any group are hidden, while the unreferenced gain stays
    // visible.
    EXPECT_FALSE (s.shown ("eqLowCut/q"));
    EXPECT_FALSE (s.shown ("tone"));
    EXPECT_TRUE (s.shown ("eqLowCut/gain"));

    // Normalised 1 picks the last choice, so the second group shows.
    s.set ("eqLowCut/slope", 1.0f);
    EXPECT_TRUE (s.shown ("eqLowCut/q"));
    EXPECT_TRUE (s.shown ("tone"));
    EXPECT_TRUE (s.shown ("eqLowCut/gain"));

    s.set ("eqLowCut/slope", 0.0f);
    EXPECT_FALSE (s.shown ("eqLowCut/q"));
}

TEST (OptionalElementSwitchers, AToggleWithThreeGroupsSelectsTheFirstOrTheLast)
{
    // Off selects the first group {a, b} and on the last {b}; the middle "NONE" group is never
    // chosen by a toggle.
    SwitchedEditor s ({controller ("split", toggle, {{"a", "b"}, {"NONE"}, {"b"}}), describedElement ("a", slider, 1),
                       describedElement ("b", slider, 2)});

    EXPECT_TRUE (s.shown ("a"));
    EXPECT_TRUE (s.shown ("b"));

    s.set ("split", 1.0f);
    EXPECT_FALSE (s.shown ("a"));
    EXPECT_TRUE (s.shown ("b"));
}

TEST (OptionalElementSwitchers, AListOfOneItemSelectsTheFirstGroup)
{
    // A one-item list always selects the first group, so "b", named only in the second, stays
    // hidden.
    SwitchedEditor s ({controller ("only", list, {{"a"}, {"b"}}, {"Only"}), describedElement ("a", slider, 1),
                       describedElement ("b", slider, 2)});

    EXPECT_TRUE (s.shown ("a"));
    EXPECT_FALSE (s.shown ("b"));
}

TEST (OptionalElementSwitchers, AControllerWithoutParameterOrWidgetSwitchesNothing)
{
    auto withoutWidget = controller ("hiddenSwitch", toggle, {{"NONE"}, {"a"}});
    // isVisible false gives the controller no widget.
    withoutWidget.isVisible = false;
    const struct
    {
        const char* name;
        ModuleUiElementInfo info;
        std::function<void (SyntheticModuleNode&)> prepare;
    } cases[]{
        {"no widget", withoutWidget, {}},
        {"no parameter", controller ("lostSwitch", toggle, {{"NONE"}, {"a"}}),
         [] (SyntheticModuleNode& node) { node.forgetParameterId ("lostSwitch"); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SwitchedEditor s ({c.info, describedElement ("a", slider, 1)}, c.prepare);
        // In both cases no switcher is made, so "a" keeps its default visibility.
        EXPECT_TRUE (s.editor->optUiElementSwitchers.isEmpty());
        EXPECT_TRUE (s.shown ("a"));
    }
}

TEST (OptionalElementSwitchers, TheFirstRefreshIsSafeOnceTheEditorOrTheSwitcherIsGone)
{
    SyntheticModuleNode node (
        describe ({controller ("split", toggle, {{"NONE"}, {"a"}}), describedElement ("a", slider, 1)}));

    // Closed before the loop runs.
    std::make_unique<CppFxModuleEditor> (node, nullptr).reset();
    ASSERT_TRUE (flushMessages());

    // Switchers rebuilt before the loop runs: the first ones' refresh finds them gone.
    CppFxModuleEditor editor (node, nullptr);
    // Rebuilding replaces the switchers rather than adding to them, so the count stays 1.
    editor.initialiseOptUiElementSwitchers();
    ASSERT_EQ (editor.optUiElementSwitchers.size(), 1);
    // The flush runs the refreshes queued by both the old and the rebuilt switchers.
    ASSERT_TRUE (flushMessages());

    // Turning the toggle on selects the group {a}, so "a" being visible shows the rebuilt switcher
    // still works.
    setNormalised (node.parameter ("split"), 1.0f);
    settle (editor);
    EXPECT_TRUE (editor.backend->getParameterComponent ("a")->isVisible());
}
} // namespace OptionalElementSwitchersTest
