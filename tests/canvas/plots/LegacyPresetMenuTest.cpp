/*
 * Tests the legacy PresetMenu item, which hosts the shared PresetsBar of whichever preset manager
 * the state announces as its creator presets. MenuScene gives each manager its own temporary
 * folder and builds menus either through the fixture or through a full PluginView. It tears
 * everything down with the menus going before the managers. The tests follow a bar through
 * announcing, swapping and clearing managers, check that node properties reach the bar at once,
 * and check where the preset browser opens. They also check which node supplies the load warning
 * and the alert style.
 */
#include "canvas/PluginView.h"
#include "canvas/plots/LegacyPresetMenuComponent.h"
#include "canvas/state/BuiltInAssets.h"
#include "moduleeditor/AlertWindowStyle.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace LegacyPresetMenuTests
{
namespace
{
using Tessavon::Pellomir::BuiltInAssets;
using Tessavon::Pellomir::PluginView;
using Tessavon::Pellomir::Legacy::PresetMenuComponent;
using ZibPresetMenu::Presets;
using ZibPresetMenu::PresetsBar;

/** The canvas fixture with preset managers on a temporary folder of their own. */
struct MenuScene : KestraTest::CanvasItemFixture
{
    // A unique folder per scene keeps presets apart; the destructor deletes it.
    MenuScene() { folder = KestraTest::makeUniqueFolder ("kestra-legacy-menu"); }

    ~MenuScene()
    {
        // The view and builder, whose menus parent the managers' bars, are destroyed before the
        // managers, and the folder goes last.
        view.reset();
        builder.reset();
        managers.clear();
        folder.deleteRecursively();
    }

    Presets& addManager()
    {
        ZibPresetMenu::Config config;
        // Each manager gets a subfolder named by its index, 0, 1 and so on, so no two managers
        // share presets.
        config.presetsFolder = folder.getChildFile (juce::String (managers.size())).getFullPathName();
        managers.push_back (std::make_unique<Presets> (presetProcessor, "Tessavon", "Quenbry", config, ""));
        managers.back()->setDialogs (std::make_unique<PresetTest::FakeDialogs>());
        return *managers.back();
    }

    /** A "PresetMenu" node, built while a manager is announced. */
    juce::ValueTree buildBoundMenu()
    {
        // The manager is announced before the node is added and built.
        state.setCreatorPresets (&addManager());
        auto node = addNode ("PresetMenu");
        build();
        return node;
    }

    // Valid only once a manager exists; the bar is shared per manager, not per menu.
    PresetsBar& firstBar() { return PresetsBar::getSharedBar (*managers.front()); }

    PresetMenuComponent* menuFor (const juce::ValueTree& node) const
    {
        return dynamic_cast<PresetMenuComponent*> (canvasItemFor (node));
    }

    /** The menu of the node in a plug-in view of the state, 800 x 600; the fixture's own items go. */
    PresetMenuComponent* openView (const juce::ValueTree& node)
    {
        // Dropping the fixture's builder removes its items, so the menu is looked up among the
        // view's own items.
        builder.reset();
        view = std::make_unique<PluginView> (state);
        view->setSize (800, 600);
        // flushMessages is expected to succeed, so pending messages run before the view's items
        // are searched.
        EXPECT_TRUE (KestraTest::flushMessages());
        auto* root = view->getBuilder()->getRootItem();
        return root != nullptr ? dynamic_cast<PresetMenuComponent*> (root->findItemForNode (node)) : nullptr;
    }

    juce::String hashOf (const char* builtInResource)
    {
        return BuiltInAssets::createAsset (state, builtInResource, 0)->getContentHash();
    }

    juce::File folder;
    PresetTest::FakeProcessor presetProcessor;
    std::vector<std::unique_ptr<Presets>> managers;
    std::unique_ptr<PluginView> view;
};

//==============================================================================
TEST (LegacyPresetMenu, ANodeWithoutSizeIsFourHundredByThirtyFive)
{
    MenuScene scene;
    auto node = scene.addNode ("PresetMenu");
    scene.build();

    auto* menu = scene.menuFor (node);
    ASSERT_NE (menu, nullptr);
    // A node without pos-width or pos-height gets a 400 × 35 box.
    EXPECT_EQ (menu->getBounds().withZeroOrigin(), juce::Rectangle<int> (400, 35));
    EXPECT_EQ (menu->getWrappedComponent(), nullptr) << "no manager, no bar";
}

TEST (LegacyPresetMenu, AManagerAnnouncedLaterGetsEverySettingAndAnotherOneSwapsTheBars)
{
    MenuScene scene;
    auto node = scene.addNode ("PresetMenu", {{"pos-width", 300}, {"pos-height", 30}});
    scene.build();
    auto* menu = scene.menuFor (node);
    ASSERT_NE (menu, nullptr);

    // Nothing to apply to yet, and nothing fails.
    node.setProperty ("TextColour", "ff102030", nullptr);
    node.setProperty ("BackgroundColour", "ff405060", nullptr);
    node.setProperty ("PresetMenuOpacity", 0.5, nullptr);
    node.setProperty ("PresetBrowserTop", 40, nullptr);
    EXPECT_EQ (menu->getWrappedComponent(), nullptr);

    auto& first = scene.addManager();
    scene.state.setCreatorPresets (&first);
    auto& firstBar = PresetsBar::getSharedBar (first);

    EXPECT_EQ (firstBar.getParentComponent(), menu);
    EXPECT_EQ (menu->getWrappedComponent(), &firstBar);
    EXPECT_TRUE (firstBar.isVisible());
    // The bar fills the menu's client area and carries every setting made before it existed; a
    // numeric PresetBrowserTop is an absolute top.
    EXPECT_EQ (firstBar.getBounds(), menu->getClientBounds());
    EXPECT_EQ (firstBar.textColour.getARGB(), 0xff102030u);
    EXPECT_EQ (firstBar.backgroundColour.getARGB(), 0xff405060u);
    EXPECT_EQ (firstBar.backgroundAlpha, 0.5f);
    EXPECT_EQ (firstBar.presetBrowserTop, 40);
    EXPECT_FALSE (firstBar.presetBrowserTopIsRelative);
    // With no asset keys the arrows still get default pictures, while Save has no pressed picture.
    EXPECT_NE (firstBar.getNextButton().getNormalSkin(), nullptr) << "the sets' default pictures";
    EXPECT_EQ (firstBar.getSaveButton().getPressedSkin(), nullptr);

    auto& second = scene.addManager();
    scene.state.setCreatorPresets (&second);
    auto& secondBar = PresetsBar::getSharedBar (second);

    // Swapping managers unparents the first bar but leaves it with its manager; the second bar
    // gets the same settings.
    EXPECT_EQ (firstBar.getParentComponent(), nullptr) << "given back, not deleted";
    EXPECT_EQ (secondBar.getParentComponent(), menu);
    EXPECT_EQ (secondBar.textColour.getARGB(), 0xff102030u);
    EXPECT_EQ (secondBar.presetBrowserTop, 40);

    // Announcing no manager empties the menu.
    scene.state.setCreatorPresets (nullptr);
    EXPECT_EQ (secondBar.getParentComponent(), nullptr);
    EXPECT_EQ (menu->getWrappedComponent(), nullptr);
}

TEST (LegacyPresetMenu, ColoursReadEveryHexDigitWithoutAnAlphaTest)
{
    MenuScene scene;
    auto node = scene.buildBoundMenu();
    auto& bar = scene.firstBar();

    // The defaults before any key is set.
    EXPECT_EQ (bar.backgroundAlpha, 1.0f);
    EXPECT_EQ (bar.textColour.getARGB(), 0xffb3b3b3u);
    EXPECT_EQ (bar.backgroundColour.getARGB(), 0xff1a1a1au);

    struct Case
    {
        const char* key;
        const char* text;
        juce::uint32 colour;
    };

    // Unlike the alert background, six digits are also read, with alpha 0: dfdfdf becomes
    // 0x00dfdfdf. An empty text restores the default.
    for (const auto& c : {Case{"TextColour", "ffdfdfdf", 0xffdfdfdfu}, Case{"TextColour", "#FFDFDFDF", 0xffdfdfdfu},
                          Case{"TextColour", "dfdfdf", 0x00dfdfdfu}, Case{"TextColour", "", 0xffb3b3b3u},
                          Case{"BackgroundColour", "00263238", 0x00263238u}, Case{"BackgroundColour", "", 0xff1a1a1au}})
    {
        node.setProperty (c.key, c.text, nullptr);
        const auto& colour = juce::String (c.key) == "TextColour" ? bar.textColour : bar.backgroundColour;
        EXPECT_EQ (colour.getARGB(), c.colour) << c.key << " \"" << c.text << "\"";
    }
}

TEST (LegacyPresetMenu, TheBrowserOpensOverThePluginViewFromItsTop)
{
    MenuScene scene;
    auto& manager = scene.addManager();
    scene.state.setCreatorPresets (&manager);
    auto node = scene.addNode ("PresetMenu", {{"PresetBrowserTop", 50}});
    // The manager is announced before the view is made, so the view's first build binds it.
    auto* menu = scene.openView (node);
    ASSERT_NE (menu, nullptr);
    ASSERT_EQ (scene.view->getLocalBounds(), juce::Rectangle<int> (800, 600));
    auto& bar = PresetsBar::getSharedBar (manager);

    EXPECT_EQ (bar.getParentComponent(), menu);
    // The browser and the manager's prompts are hosted by the plug-in view, not by the small menu.
    EXPECT_EQ (bar.browserHost.getComponent(), scene.view.get());
    EXPECT_EQ (manager.promptParent.getComponent(), scene.view.get());

    bar.showPresetBrowser (true);
    ASSERT_NE (bar.getPresetBrowser(), nullptr);
    EXPECT_EQ (bar.getPresetBrowser()->getParentComponent(), scene.view.get());
    // The browser spans the view's width from y 50 to the bottom, so its height is 600 - 50 = 550.
    EXPECT_EQ (bar.getPresetBrowser()->getBounds(), juce::Rectangle<int> (0, 50, 800, 550));

    // A top of 700 lies past the view's bottom and gives y 600 with zero height; the browser is
    // reopened so that the new value applies.
    node.setProperty ("PresetBrowserTop", 700, nullptr);
    bar.showPresetBrowser (false);
    bar.showPresetBrowser (true);
    ASSERT_NE (bar.getPresetBrowser(), nullptr);
    EXPECT_EQ (bar.getPresetBrowser()->getBounds(), juce::Rectangle<int> (0, 600, 800, 0));

    // Closing the editor with the browser open leaves the bar and its manager at work.
    scene.view.reset();
    EXPECT_EQ (&PresetsBar::getSharedBar (manager), &bar);
    EXPECT_EQ (bar.getParentComponent(), nullptr);
    EXPECT_EQ (manager.promptParent.getComponent(), nullptr);
    EXPECT_FALSE (bar.isPresetBrowserOpen()) << "the browser went with its host";
    const auto kept = manager.getRootFolder().getChildFile ("Kept" + manager.getPresetExtension());
    manager.saveCurrentStateAsPreset (kept, nullptr);
    EXPECT_TRUE (kept.existsAsFile());

    // The next editor shows the same bar.
    menu = scene.openView (node);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (bar.getParentComponent(), menu);
    EXPECT_EQ (bar.browserHost.getComponent(), scene.view.get());
}

TEST (LegacyPresetMenu, OnlyTheArrowsTakeAPressedPictureAndAChangeDressesItsButtonAtOnce)
{
    MenuScene scene;
    auto node = scene.buildBoundMenu();
    auto& bar = scene.firstBar();
    const auto picture = scene.hashOf ("Button_Default_Off_Normal_svg");

    // Pressed pictures for Save and Manage are ignored.
    node.setProperty ("Assets Save:DownImageA", picture, nullptr);
    node.setProperty ("Assets Manage:DownImageA", picture, nullptr);
    EXPECT_EQ (bar.getSaveButton().getPressedSkin(), nullptr);
    EXPECT_EQ (bar.getManageButton().getPressedSkin(), nullptr);

    const auto* previousSkin = bar.getPreviousButton().getPressedSkin();
    const auto* nextSkin = bar.getNextButton().getPressedSkin();
    // The next arrow's pressed picture changes synchronously and matches the asset's drawable
    // bounds, while the previous arrow keeps its own picture.
    node.setProperty ("Assets Next:DownImageA", picture, nullptr);

    ASSERT_NE (bar.getNextButton().getPressedSkin(), nullptr);
    EXPECT_NE (bar.getNextButton().getPressedSkin(), nextSkin) << "without waiting for the message loop";
    EXPECT_EQ (bar.getNextButton().getPressedSkin()->getDrawableBounds(),
               scene.state.getAssetForValue (picture)->getDrawable()->getDrawableBounds());
    EXPECT_EQ (bar.getPreviousButton().getPressedSkin(), previousSkin) << "the other arrow keeps its picture";
}

TEST (LegacyPresetMenu, TheLoadWarningFollowsTheSettingsNode)
{
    MenuScene scene;
    auto& manager = scene.addManager();
    scene.state.setCreatorPresets (&manager);

    // Inside its group the group lists the warning, not the menu.
    auto group = scene.addNode ("ItemGroup", {{"ShowLoadPresetWarning", false}});
    const auto grouped = scene.addNode ("PresetMenu", {}, group);

    // Outside any group, beside another preset group, whose box writes the same flag.
    auto otherGroup = scene.addNode ("ItemGroup", {{"ShowLoadPresetWarning", false}});
    scene.addNode ("PresetMenuV2", {}, otherGroup);
    // This menu sits outside any group; its settings node is the first preset group of the design,
    // here the one holding the grouped menu rather than otherGroup.
    auto single = scene.addNode ("PresetMenu");
    scene.build();

    auto* groupedMenu = scene.menuFor (grouped);
    auto* singleMenu = scene.menuFor (single);
    ASSERT_NE (groupedMenu, nullptr);
    ASSERT_NE (singleMenu, nullptr);
    EXPECT_FALSE (KestraTest::propertyNamesOf (*groupedMenu).contains ("ShowLoadPresetWarning"));
    EXPECT_TRUE (KestraTest::propertyNamesOf (*singleMenu).contains ("ShowLoadPresetWarning"));
    EXPECT_EQ (groupedMenu->findSettingsNode(), group);
    EXPECT_EQ (singleMenu->findSettingsNode(), group) << "the first preset group of the design";
    EXPECT_FALSE (manager.warnBeforeLoad);

    // Giving the node an AlertWindowTemplateXml key, even an empty one, makes it its own settings
    // node; lacking ShowLoadPresetWarning, it warns.
    single.setProperty ("AlertWindowTemplateXml", "", nullptr);
    EXPECT_EQ (singleMenu->findSettingsNode(), single);
    EXPECT_TRUE (manager.warnBeforeLoad) << "its own node, true while it lacks the key";

    // Later changes to that node reach the manager at once.
    single.setProperty ("ShowLoadPresetWarning", false, nullptr);
    EXPECT_FALSE (manager.warnBeforeLoad);
}

TEST (LegacyPresetMenu, AlwaysAnswersWithTheStyleOfItsSettingsNode)
{
    MenuScene scene;
    auto node = scene.addNode ("PresetMenu", {{"AlertBorderSize", 4}});
    scene.build();
    auto* menu = scene.menuFor (node);
    ASSERT_NE (menu, nullptr);

    Tessavon::FxRack::AlertWindowStyle style;
    // With no manager and no group, the menu answers from its own node, border 4.
    EXPECT_TRUE (menu->getAlertWindowStyle (style)) << "its own node, with no manager and no group";
    EXPECT_EQ (style.borderSize, 4.0f);

    // A preset group of the design comes before the menu's own node while that lacks the keys.
    auto group = scene.addNode ("ItemGroup", {{"AlertBorderSize", 6}});
    scene.addNode ("PresetMenuV2", {}, group);
    EXPECT_TRUE (menu->getAlertWindowStyle (style));
    EXPECT_EQ (style.borderSize, 6.0f);
}
} // namespace
} // namespace LegacyPresetMenuTests

namespace LegacyPresetMenuTests
{
namespace
{
TEST (LegacyPresetMenu, TheBrowserTopIsTruncatedTowardZeroFromTheHostsTop)
{
    MenuScene scene;
    auto& manager = scene.addManager();
    scene.state.setCreatorPresets (&manager);
    auto node = scene.addNode ("PresetMenu");
    scene.build();
    auto& bar = PresetsBar::getSharedBar (manager);

    // Numbers and numeric text are truncated toward zero, so -3.5 gives -3, not -4; removing the
    // key gives 0.
    const std::pair<juce::var, int> cases[] = {{12.9, 12}, {-3.5, -3}, {"7.8", 7}, {juce::var(), 0}};

    for (const auto& [value, top] : cases)
    {
        // The relative flag is set before each case to show that every update, removal included,
        // clears it.
        bar.presetBrowserTopIsRelative = true;

        if (value.isVoid())
            node.removeProperty ("PresetBrowserTop", nullptr);
        else
            node.setProperty ("PresetBrowserTop", value, nullptr);

        EXPECT_EQ (bar.presetBrowserTop, top) << value.toString();
        EXPECT_FALSE (bar.presetBrowserTopIsRelative) << value.toString();
    }
}
} // namespace
} // namespace LegacyPresetMenuTests
