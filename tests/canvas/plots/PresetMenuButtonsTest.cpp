/*
 * Tests the five preset bar buttons (box, Save, Manage, Next, Previous) built into a plugin view
 * from a design tree. They run over a preset manager on a temporary folder with recording dialogs.
 * The fixture wraps the given nodes in a 604 x 241 root, loads that into a CanvasState that holds
 * the manager, and builds the view. item() finds a button by role by walking the component tree
 * depth first, and click() calls its click handler directly. The tests cover Next and Previous
 * stepping and wrapping, browser placement, captions, the load warning, settings lookup, alert
 * styles, Manage's reveal, Save's prompt, a gone manager, and the template each type creates.
 */
#include "canvas/PluginView.h"
#include "canvas/plots/PresetMenuButtonBase.h"
#include "canvas/plots/PresetMenuButtonComponent.h"
#include "canvas/state/CanvasState.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"
#include "support/MessagePump.h"
#include "tests/canvas/plots/AlertTestSupport.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace PresetMenuButtonsTests
{
namespace
{
using Tessavon::Pellomir::CanvasState;
using Tessavon::Pellomir::PluginView;
using Tessavon::Pellomir::PresetMenuButtonBase;
using Role = PresetMenuButtonBase::Role;

// Indexed by the Role value, so the order of its entries has to follow the enum's order.
const char* const typeOfRole[] = {"PresetMenuV2", "PresetMenuSave", "PresetMenuManage", "PresetMenuNext",
                                  "PresetMenuPrevious"};

juce::ValueTree itemNode (Role role, int x, const juce::NamedValueSet& keys = {})
{
    auto node = KestraTest::nodeWithKeys (typeOfRole[role], keys);
    // Each item sits at the given x, with a fixed y of 1 and a 20 x 20 size.
    node.setProperty ("pos-x", x, nullptr);
    node.setProperty ("pos-y", 1, nullptr);
    node.setProperty ("pos-width", 20, nullptr);
    node.setProperty ("pos-height", 20, nullptr);
    return node;
}

/** A preset bar group of the five items in a 604 x 241 design. */
juce::ValueTree barGroup (const juce::NamedValueSet& groupKeys = {}, const juce::NamedValueSet& itemKeys = {})
{
    auto group = KestraTest::nodeWithKeys ("ItemGroup", groupKeys);

    // itemKeys go to every child, groupKeys only to the group. Child x positions are 200, 230,
    // 260, 290 and 320, so the 20-wide items never overlap.
    for (int role = 0; role < 5; ++role)
        group.appendChild (itemNode ((Role) role, 200 + 30 * role, itemKeys), nullptr);

    return group;
}

/** A manager on a temporary preset folder with test dialogs, a canvas state over the test
    processor holding the design and the manager, and the plug-in view built from it. */
class PresetBarFixture : public PresetTest::PresetsFixture
{
protected:
    void TearDown() override
    {
        // The view is built over the state, so it goes first. Both go before the base tears down
        // the manager they refer to.
        view.reset();
        state.reset();
        PresetsFixture::TearDown();
    }

    void build (const juce::Array<juce::ValueTree>& nodes)
    {
        // The manager is made lazily, so a test may write presets before or after building.
        if (presets == nullptr)
            makePresets();

        juce::ValueTree root ("View", {{"width", 604}, {"height", 241}});

        for (const auto& node : nodes)
            root.appendChild (node, nullptr);

        // The root has to sit under "magic" inside "CanvasState" for loadDesignState to find it.
        juce::ValueTree magic ("magic");
        magic.appendChild (root, nullptr);
        juce::ValueTree design ("CanvasState");
        design.appendChild (magic, nullptr);

        // The old view is dropped before its state is replaced, because the view refers to that
        // state.
        view.reset();
        state = std::make_unique<CanvasState> (processor, CanvasState::BlockCounter());
        state->loadDesignState (design, {false, false});
        state->setCreatorPresets (presets.get());
        view = std::make_unique<PluginView> (*state);
        view->setSize (604, 241);
    }

    void writePresets (const juce::StringArray& names)
    {
        if (presets == nullptr)
            makePresets();

        for (const auto& name : names)
            writePreset (name + ".quenbrypreset", makeState (name));

        // Without a refresh the manager's list would not include the files just written.
        presets->refreshPresetList();
    }

    // index counts matches in depth-first order. For example, item (Role::save, 1) returns the
    // second Save found.
    PresetMenuButtonBase* item (Role role, int index = 0) const
    {
        std::vector<PresetMenuButtonBase*> found;
        collect (*view, found);

        for (auto* candidate : found)
            if (candidate->getRole() == role && index-- == 0)
                return candidate;

        return nullptr;
    }

    static void collect (juce::Component& parent, std::vector<PresetMenuButtonBase*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<PresetMenuButtonBase*> (child))
                found.push_back (button);

            // Recursion also descends into buttons, so nested buttons are found too.
            collect (*child, found);
        }
    }

    void click (Role role, int index = 0) const
    {
        auto* target = item (role, index);
        ASSERT_NE (target, nullptr);
        // Calls the handler directly, so no mouse event or visibility is needed.
        target->buttonClicked (&target->getButton());
    }

    juce::String current() const { return presets->getCurrentPresetFile().getFileNameWithoutExtension(); }

    ZibPresetMenu::PresetsBar* bar() const
    {
        // The bar is shared per manager, so every item of the view reaches the same one.
        return presets != nullptr ? &ZibPresetMenu::PresetsBar::getSharedBar (*presets) : nullptr;
    }

    std::unique_ptr<CanvasState> state;
    std::unique_ptr<PluginView> view;
};

//==============================================================================
TEST_F (PresetBarFixture, NextAndPreviousStepThroughTheListAndWrap)
{
    struct Case
    {
        juce::StringArray files;
        const char* current; // "" for none, "elsewhere" for a file outside the list
        Role role;
        const char* loaded; // "" when the load dialog is asked for
    };

    const Case cases[] = {
        {{"A", "B", "C"}, "C", Role::next, "A"},
        {{"A", "B", "C"}, "A", Role::previous, "C"},
        {{"A", "B", "C"}, "B", Role::next, "C"},
        {{"A", "B", "C"}, "B", Role::previous, "A"},
        {{"A"}, "A", Role::next, "A"},
        {{"A"}, "A", Role::previous, "A"},
        {{}, "", Role::next, ""},
        {{}, "", Role::previous, ""},
        {{"A", "B", "C"}, "elsewhere", Role::next, "B"},
        {{"A", "B", "C"}, "elsewhere", Role::previous, "C"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files.joinIntoString (",") + " " + c.current + " " + juce::String ((int) c.role));
        // A fresh folder and manager per case keep the files and current preset of earlier cases
        // out of the list.
        folder.deleteRecursively();
        folder.createDirectory();
        presets.reset();
        makePresets();
        writePresets (c.files);
        build ({barGroup()});

        // The "elsewhere" preset is written beside the folder, so it is current but not in the
        // list. From it, Next is expected to load B and Previous to load C.
        if (juce::String (c.current) == "elsewhere")
            presets->setCurrentPresetFile (
                writePreset ("../elsewhere-" + folder.getFileName() + ".quenbrypreset", makeState ("x")));
        else if (*c.current != 0)
            presets->setCurrentPresetFile (folder.getChildFile (juce::String (c.current) + ".quenbrypreset"));

        // Cleared so that only the dialogs asked by this click are counted.
        dialogs->asked.clear();
        click (c.role);

        // The manager loads from the message loop.
        KestraTest::pumpMessagesUntil (
            [&] { return !dialogs->asked.empty() || (*c.loaded != 0 && current() == c.loaded); }, 2000);

        // With an empty list, Next and Previous ask for the load dialog instead of loading.
        if (*c.loaded == 0)
        {
            EXPECT_EQ (dialogs->asked, std::vector<std::string>{"load"});
        }
        else
        {
            EXPECT_TRUE (dialogs->asked.empty());
            EXPECT_EQ (current(), c.loaded);
            // The processor's restored tag shows the preset's state reached the processor, not
            // just the manager.
            EXPECT_EQ (processor.restored["tag"].toString(), c.loaded);
        }

        // Removes the preset written outside the folder, so later cases do not find it.
        folder.getSiblingFile ("elsewhere-" + folder.getFileName() + ".quenbrypreset").deleteFile();
    }
}

TEST_F (PresetBarFixture, TheBoxOpensAndClosesTheBrowserOverThePluginViewFromItsPaddingTop)
{
    build ({barGroup ({}, {{"PresetMenuPaddingTop", 28}})});
    auto* box = item (Role::presetBox);
    ASSERT_NE (box, nullptr);
    ASSERT_NE (bar(), nullptr);
    EXPECT_EQ (bar()->browserHost.getComponent(), view.get());

    click (Role::presetBox);
    ASSERT_TRUE (bar()->isPresetBrowserOpen());
    EXPECT_EQ (bar()->getPresetBrowser()->getParentComponent(), view.get());
    // The padding of 28 moves the browser down and shortens it: (0, 28, 604, 213).
    EXPECT_EQ (bar()->getPresetBrowser()->getBounds(), juce::Rectangle<int> (0, 28, 604, 241 - 28));

    click (Role::presetBox);
    EXPECT_FALSE (bar()->isPresetBrowserOpen());

    // A top beyond the int range stops at its end.
    juce::ValueTree (box->getConfigNode()).setProperty ("PresetMenuPaddingTop", 1.0e12, nullptr);
    EXPECT_EQ (bar()->presetBrowserTop, std::numeric_limits<int>::max());

    // Without the key the browser starts at the view's top; editing closes it.
    juce::ValueTree (box->getConfigNode()).removeProperty ("PresetMenuPaddingTop", nullptr);
    click (Role::presetBox);
    ASSERT_TRUE (bar()->isPresetBrowserOpen());
    EXPECT_EQ (bar()->getPresetBrowser()->getY(), 0);
    // Entering edit mode closes an open browser.
    box->editModeChanged (true);
    EXPECT_FALSE (bar()->isPresetBrowserOpen());
}

TEST_F (PresetBarFixture, OnlyTheBoxShowsTextAndItFollowsThePresetsName)
{
    writePresets ({"A", "B"});
    build ({barGroup ({}, {{"text", "Caption"}, {"DrawText", true}})});

    // The box ignores the "Caption" text and shows "PRESETS" before any preset is loaded.
    EXPECT_EQ (item (Role::presetBox)->getButton().getButtonText(), "PRESETS");

    for (const auto role : {Role::save, Role::manage, Role::next, Role::previous})
        EXPECT_EQ (item (role)->getButton().getButtonText(), "") << role;

    click (Role::next);
    KestraTest::pumpMessagesUntil ([&] { return current() == "B"; }, 2000);
    EXPECT_EQ (item (Role::presetBox)->getButton().getButtonText(), "B");
    presets->setCurrentPresetWasModified (true);
    // A modified preset gets a trailing "*" on the box.
    KestraTest::pumpMessagesUntil ([&] { return item (Role::presetBox)->getButton().getButtonText() == "B*"; }, 2000);
    EXPECT_EQ (item (Role::presetBox)->getButton().getButtonText(), "B*");
    EXPECT_EQ (item (Role::save)->getButton().getButtonText(), "");
}

TEST_F (PresetBarFixture, TheGroupsWarningSettingReachesTheManager)
{
    // An absent setting counts as true. warnBeforeLoad is preset to the opposite value, so each
    // case proves that the build wrote it.
    const std::pair<juce::var, bool> cases[] = {{false, false}, {true, true}, {juce::var(), true}};

    for (const auto& [setting, expected] : cases)
    {
        SCOPED_TRACE (setting.toString());
        makePresets();
        presets->warnBeforeLoad = !expected;
        juce::NamedValueSet keys;

        if (!setting.isVoid())
            keys.set ("ShowLoadPresetWarning", setting);

        build ({barGroup (keys)});
        EXPECT_EQ (presets->warnBeforeLoad, expected);
        EXPECT_EQ (presets->promptParent.getComponent(), view.get());
    }

    // A change of the key on the group reaches the manager.
    build ({barGroup()});
    // The group is the root's first child. Its later edit reaches the manager through the message
    // loop.
    view->getBuilder()->getGuiRootNode().getChild (0).setProperty ("ShowLoadPresetWarning", false, nullptr);
    KestraTest::pumpMessagesUntil ([&] { return !presets->warnBeforeLoad; }, 2000);
    EXPECT_FALSE (presets->warnBeforeLoad);
}

TEST_F (PresetBarFixture, EachRoleFindsItsSettingsInsideBesideOrOutsideItsGroup)
{
    // Root children are: group (0), Save at x 10 (1), box at x 40 (2), Save at x 70 (3).
    build ({barGroup(), itemNode (Role::save, 10), itemNode (Role::presetBox, 40), itemNode (Role::save, 70)});
    const auto root = view->getBuilder()->getGuiRootNode();
    const auto group = root.getChild (0);

    // The group has its identifier by now; the Save item beside it takes it on.
    ASSERT_TRUE (group["itemGroupIdentifier"].toString().isNotEmpty());
    // Sharing the group's identifier lets the Save beside the group use the group as its settings
    // node.
    root.getChild (1).setProperty ("itemGroupIdentifier", group["itemGroupIdentifier"], nullptr);

    for (int role = 0; role < 5; ++role)
    {
        auto* inside = item ((Role) role);
        ASSERT_NE (inside, nullptr);
        EXPECT_EQ (inside->findPresetMenuSettingsNode(), group) << role;
    }

    EXPECT_EQ (item (Role::save, 1)->findPresetMenuSettingsNode(), group);
    // A lone box is its own settings node; the lone Save without an identifier has none.
    EXPECT_EQ (item (Role::presetBox, 1)->findPresetMenuSettingsNode(), root.getChild (2));
    EXPECT_FALSE (item (Role::save, 2)->findPresetMenuSettingsNode().isValid());

    // Alerts take a style where there is a settings node, and the view from its preset group.
    Tessavon::FxRack::AlertWindowStyle style;
    EXPECT_TRUE (item (Role::save, 1)->getAlertWindowStyle (style));
    EXPECT_TRUE (item (Role::presetBox, 1)->getAlertWindowStyle (style));
    EXPECT_FALSE (item (Role::save, 2)->getAlertWindowStyle (style));
    // The view takes its alert style from its preset group.
    EXPECT_TRUE (view->getAlertWindowStyle (style));

    // The box offers the warning toggle only outside a preset group.
    const auto offers = [] (PresetMenuButtonBase* box)
    {
        for (const auto& property : box->getSettableProperties())
            if (property.name == juce::Identifier ("ShowLoadPresetWarning"))
                return true;

        return false;
    };

    // The warning toggle is offered by the lone box but not by the box inside the group, where the
    // group holds that setting.
    EXPECT_FALSE (offers (item (Role::presetBox)));
    EXPECT_TRUE (offers (item (Role::presetBox, 1)));
}

TEST_F (PresetBarFixture, PromptsOverTheViewTakeTheStyleOfTheBarsSettings)
{
    struct Case
    {
        const char* name;
        juce::Array<juce::ValueTree> nodes;
        bool styled;
        float borderSize;
    };

    // A lone box styles prompts with its own border. A later group overrides it with 6. A lone
    // Save gives no style.
    const Case cases[] = {
        {"a box outside any group", {itemNode (Role::presetBox, 10, {{"AlertBorderSize", 4}})}, true, 4.0f},
        {"a group after such a box",
         {itemNode (Role::presetBox, 10, {{"AlertBorderSize", 4}}), barGroup ({{"AlertBorderSize", 6}})},
         true,
         6.0f},
        {"a lone Save", {itemNode (Role::save, 10, {{"AlertBorderSize", 4}})}, false, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        build (c.nodes);
        EXPECT_EQ (presets->promptParent.getComponent(), view.get());

        Tessavon::FxRack::AlertWindowStyle style;
        ASSERT_EQ (view->getAlertWindowStyle (style), c.styled);

        if (c.styled)
        {
            EXPECT_EQ (style.borderSize, c.borderSize);
        }
    }
}

TEST_F (PresetBarFixture, ManageRevealsThePresetFolderOrItsNearestExistingParent)
{
    build ({barGroup()});
    click (Role::manage);
    // Manage reveals the preset folder itself when it exists.
    ASSERT_EQ (dialogs->revealed.size(), 1u);
    EXPECT_EQ (dialogs->revealed.back(), presets->getRootFolder());

    // Once the folder is deleted, the revealed file is an existing ancestor of it.
    presets->getRootFolder().deleteRecursively();
    click (Role::manage);
    ASSERT_EQ (dialogs->revealed.size(), 2u);
    EXPECT_TRUE (dialogs->revealed.back().exists());
    EXPECT_TRUE (presets->getRootFolder().isAChildOf (dialogs->revealed.back()));
}

TEST_F (PresetBarFixture, SaveAsksToOverwriteTheCurrentPreset)
{
    writePresets ({"A"});
    build ({barGroup()});
    // On a one-preset list with none current, Next loads A, so Save then has a current preset to
    // overwrite.
    click (Role::next);
    KestraTest::pumpMessagesUntil ([&] { return current() == "A"; }, 2000);
    click (Role::save);
    EXPECT_EQ (dialogs->asked, std::vector<std::string>{"overwrite?"});
}

TEST_F (PresetBarFixture, AGoneManagerLeavesTheItemsIdle)
{
    writePresets ({"A", "B"});
    build ({barGroup()});
    auto* box = item (Role::presetBox);
    // The fixture's listener is removed before the manager is destroyed, so the manager's
    // destruction does not involve it.
    presets->removeListener (&listener);
    presets.reset();

    // With the manager gone, each role's click must do nothing.
    for (int role = 0; role < 5; ++role)
        click ((Role) role);

    EXPECT_EQ (box->getPresets(), nullptr);
    view.reset(); // leaves no listener list of the gone manager
}

//==============================================================================
TEST (PresetMenuTemplate, EveryTypeHasItsPicturesAndMakesTheSameBarUnderAFreshIdentifier)
{
    struct Expected
    {
        const char* type;
        juce::Rectangle<int> bounds;
    };

    // Order and bounds of the template's children, in the order the template emits them.
    const Expected children[] = {{"PresetMenuV2", {0, 0, 321, 41}},
                                 {"PresetMenuManage", {15, 0, 24, 41}},
                                 {"PresetMenuSave", {283, 0, 24, 41}},
                                 {"PresetMenuNext", {364, 0, 43, 41}},
                                 {"PresetMenuPrevious", {321, 0, 43, 41}}};

    PresetTest::FakeProcessor processor;
    // A view with no design loaded, whose root node receives each type's node in turn.
    CanvasState state (processor, {});
    PluginView view (state);
    juce::StringArray identifiers;

    for (const auto* type : typeOfRole)
    {
        SCOPED_TRACE (type);
        auto node = juce::ValueTree (type);
        view.getBuilder()->getGuiRootNode().appendChild (node, nullptr);
        auto item = view.getBuilder()->createGuiItem (node);
        auto* button = dynamic_cast<PresetMenuButtonBase*> (item.get());
        ASSERT_NE (button, nullptr);
        // The role's built-in pictures; Save and Manage have no pressed one.
        const auto assets = button->getButtonAssets();
        // Save and Manage have no pressed picture; the other roles do.
        const auto hasDown = button->getRole() != Role::save && button->getRole() != Role::manage;
        EXPECT_EQ (button->getAssetSets().size(), 1);
        EXPECT_NE (assets->getDefaultAsset ("NormalImageA"), nullptr);
        EXPECT_NE (assets->getDefaultAsset ("OverImageA"), nullptr);
        EXPECT_EQ (assets->getDefaultAsset ("DownImageA") != nullptr, hasDown);
        EXPECT_EQ (assets->getDefaultAsset ("NormalImageB"), nullptr);
        EXPECT_FALSE (button->getButton().getClickingTogglesState());

        const auto make = button->createTemplateNodeLambda ("ignored");

        // Two calls per type, with identifiers collected across all types, so all ten templates
        // must carry distinct identifiers.
        for (int call = 0; call < 2; ++call)
        {
            const auto group = make();
            const auto identifier = group["itemGroupIdentifier"].toString();
            // 32 lowercase hexadecimal characters.
            EXPECT_EQ (identifier.length(), 32);
            EXPECT_TRUE (identifier.containsOnly ("0123456789abcdef"));
            EXPECT_FALSE (identifiers.contains (identifier));
            identifiers.add (identifier);

            EXPECT_TRUE (group.hasType ("ItemGroup"));
            // The group's only property is its identifier, which every child shares.
            EXPECT_EQ (group.getNumProperties(), 1);
            ASSERT_EQ (group.getNumChildren(), 5);

            for (int i = 0; i < 5; ++i)
            {
                const auto child = group.getChild (i);
                EXPECT_EQ (child.getType().toString(), children[i].type);
                EXPECT_EQ (child["itemGroupIdentifier"].toString(), identifier);
                EXPECT_EQ (
                    juce::Rectangle<int> (child["pos-x"], child["pos-y"], child["pos-width"], child["pos-height"]),
                    children[i].bounds);
            }
        }
    }
}
} // namespace
} // namespace PresetMenuButtonsTests
