/*
 * Hosts a preset bar inside a design item and styles it from the item's node. The bar is shared
 * per preset manager, so the item adopts it as a child only while it holds that manager, and it
 * releases the bar when the manager changes or the item goes away. Four asset sets give the
 * previous, next, save and manage buttons their skins, and each set starts with built-in defaults.
 * A changed asset set re-dresses only its own button. `update` sends a property first to the asset
 * set that references it, then to colours, browser position or preset settings, and the preset
 * settings and alert style are read from a node chosen by `findSettingsNode`.
 */
#include "canvas/plots/LegacyPresetMenuComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/PluginView.h"
#include "canvas/PresetMenuSearch.h"
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "canvas/plots/PresetMenuButtonBase.h"
#include "canvas/state/BuiltInAssets.h"
#include "common/CanvasVocabulary.h"
#include "presets/ui/PresetArt.h"
#include "presets/ui/PresetsBar.h"

namespace Tessavon::Pellomir::Legacy
{
namespace
{
namespace Ids = CanvasIds;
using Property = Mavrel::SettableProperty;

const juce::Colour legacyBarTextColour{0xffb3b3b3};
const juce::Colour legacyBarBackgroundColour{0xff1a1a1a};

std::unique_ptr<juce::Drawable> copySetDrawable (const AssetSet& set, const char* part)
{
    // A missing part gives null, so the button is left without that skin.
    const auto* drawable = set.findDrawable (part);
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

template <typename Button>
void dressBarButton (Button& button, const AssetSet& set, bool withDownImage)
{
    // Previous and next get a down image; save and manage get only normal and over skins, matching
    // their default parts.
    button.setSkins (copySetDrawable (set, "NormalImageA"), copySetDrawable (set, "OverImageA"),
                     withDownImage ? copySetDrawable (set, "DownImageA") : nullptr);
}
} // namespace

PresetMenuComponent::PresetMenuComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    nextAssets = makeButtonAssets (
        "Assets Next",
        {{"NormalImageA", "NextNormal_svg"}, {"OverImageA", "NextOver_svg"}, {"DownImageA", "NextDown_svg"}});
    previousAssets = makeButtonAssets (
        "Assets Previous",
        {{"NormalImageA", "PrevNormal_svg"}, {"OverImageA", "PrevOver_svg"}, {"DownImageA", "PrevDown_svg"}});
    saveAssets =
        makeButtonAssets ("Assets Save", {{"NormalImageA", "SaveNormal_svg"}, {"OverImageA", "SaveHover_svg"}});
    manageAssets =
        makeButtonAssets ("Assets Manage", {{"NormalImageA", "Manage_svg"}, {"OverImageA", "ManageHover_svg"}});

    presetManagerChanged (getCanvasState().getCreatorPresets());
}

PresetMenuComponent::~PresetMenuComponent()
{
    // The sets outlive this part of the item in the base's list.
    for (auto* set : {manageAssets.get(), saveAssets.get(), nextAssets.get(), previousAssets.get()})
        set->onAssetChanged = nullptr;

    // The bar is shared, so it is detached only when this item is its parent.
    if (auto* bar = getBar(); bar != nullptr && bar->getParentComponent() == this)
        removeChildComponent (bar);

    manageAssets = nullptr;
    saveAssets = nullptr;
    nextAssets = nullptr;
    previousAssets = nullptr;
    presets = nullptr;
}

AssetSet::Ptr
PresetMenuComponent::makeButtonAssets (const juce::String& name,
                                       std::initializer_list<std::pair<const char*, const char*>> partsAndSkins)
{
    auto set = createAssetSet (AssetSet::firstPicture, name);
    // The set is captured by raw pointer so that a change re-dresses only the button it belongs
    // to.
    set->onAssetChanged = [this, changed = set.get()] (const juce::Identifier&) { applyButtonImages (changed); };
    loadDefaultAssets (getCanvasState(), *set, partsAndSkins);
    return set;
}

void PresetMenuComponent::loadDefaultAssets (CanvasState& state, AssetSet& set,
                                             std::initializer_list<std::pair<const char*, const char*>> partsAndSkins)
{
    for (const auto& [part, skin] : partsAndSkins)
    {
        auto size = 0;
        const auto* data = ZibPresetMenu::getNamedResource (skin, size);

        // A resource that is missing or empty is skipped, which leaves that part without a
        // default.
        if (data == nullptr || size <= 0)
            continue;

        set.setDefaultAsset (part, BuiltInAssets::createAsset (state, skin, data, (size_t) size, Asset::none));
    }
}

//==============================================================================
ZibPresetMenu::Presets* PresetMenuComponent::getPresets() const
{
    return presets.get();
}

ZibPresetMenu::PresetsBar* PresetMenuComponent::getBar() const
{
    auto* manager = presets.get();
    // Each preset manager has one shared bar; with no manager there is no bar.
    return manager != nullptr ? &ZibPresetMenu::PresetsBar::getSharedBar (*manager) : nullptr;
}

juce::Component* PresetMenuComponent::getWrappedComponent()
{
    auto* bar = getBar();
    // Another item may hold the shared bar, so it counts as wrapped only while it is a child here.
    return bar != nullptr && bar->getParentComponent() == this ? bar : nullptr;
}

void PresetMenuComponent::presetManagerChanged (ZibPresetMenu::Presets* newPresets)
{
    // The old bar is detached before the manager pointer moves, because `getBar` afterwards finds
    // the new manager's bar.
    if (auto* oldBar = getBar(); oldBar != nullptr && oldBar->getParentComponent() == this)
        removeChildComponent (oldBar);

    presets = newPresets;

    if (auto* bar = getBar())
    {
        attachBrowserToPluginView();
        addAndMakeVisible (bar);

        // A null changed set re-dresses all four buttons.
        applyButtonImages (nullptr);
        applyColours();
        applyBrowserTop();
        applyPresetSettings();
    }

    // Runs even when there is no bar, so the layout follows the loss of the child.
    resized();
}

void PresetMenuComponent::parentHierarchyChanged()
{
    GuiItem::parentHierarchyChanged();
    // The PluginView ancestor can change with the hierarchy; with none, `browserHost` becomes
    // null.
    attachBrowserToPluginView();
    applyPresetSettings();
}

//==============================================================================
void PresetMenuComponent::attachBrowserToPluginView()
{
    if (auto* bar = getBar())
        bar->browserHost = findParentComponentOfClass<PluginView>();
}

void PresetMenuComponent::applyButtonImages (AssetSet* changedSet)
{
    auto* bar = getBar();

    if (bar == nullptr)
        return;

    const auto dresses = [changedSet] (const AssetSet::Ptr& set)
    { return changedSet == nullptr || changedSet == set.get(); };

    if (dresses (previousAssets))
        dressBarButton (bar->getPreviousButton(), *previousAssets, true);

    if (dresses (nextAssets))
        dressBarButton (bar->getNextButton(), *nextAssets, true);

    if (dresses (saveAssets))
        dressBarButton (bar->getSaveButton(), *saveAssets, false);

    if (dresses (manageAssets))
        dressBarButton (bar->getManageButton(), *manageAssets, false);

    bar->repaint();
}

void PresetMenuComponent::applyColours()
{
    auto* bar = getBar();

    if (bar == nullptr)
        return;

    const auto readColour = [this] (const juce::Identifier& key, juce::Colour fallback)
    {
        const auto text = getStyleProperty (key).toString();
        // The text is read as a 32-bit ARGB hex number; for example, "ffb3b3b3" gives 0xffb3b3b3.
        return text.isEmpty() ? fallback : juce::Colour ((juce::uint32) text.getHexValue32());
    };

    const auto opacity = getStyleProperty (Ids::presetMenuOpacity);
    // With no opacity key the background is fully opaque.
    bar->backgroundAlpha = opacity.isVoid() ? 1.0f : (float) (double) opacity;
    bar->repaint();
    bar->textColour = readColour (Ids::textColour, legacyBarTextColour);
    bar->repaint();
    bar->backgroundColour = readColour (Ids::backgroundColour, legacyBarBackgroundColour);
    bar->repaint();
}

void PresetMenuComponent::applyBrowserTop()
{
    if (auto* bar = getBar())
        bar->setBrowserTop ((double) (float) getStyleNumber (Ids::presetBrowserTop));
}

void PresetMenuComponent::applyPresetSettings()
{
    if (auto* manager = presets.get())
        applyPresetMenuSettings (*manager, *this, findSettingsNode());
}

juce::ValueTree PresetMenuComponent::findSettingsNode() const
{
    const auto root = canvasBuilder.getGuiRootNode();

    // Lookup order: the preset menu group for this node, then this node when it holds its own
    // warning or template key, then any preset menu group under the root, then this node if it is
    // a preset menu node, else an invalid tree.
    if (auto group = findPresetMenuGroupFor (root, configNode); group.isValid())
        return group;

    if (configNode.hasProperty (Ids::showLoadPresetWarning) || configNode.hasProperty (Ids::alertWindowTemplateXml))
        return configNode;

    if (auto group = findPresetMenuGroup (root); group.isValid())
        return group;

    return isPresetMenuNode (configNode) ? configNode : juce::ValueTree();
}

bool PresetMenuComponent::getAlertWindowStyle (FxRack::AlertWindowStyle& style)
{
    const auto settings = findSettingsNode();

    // Without a settings node the caller keeps its own style, and false says so.
    if (!settings.isValid())
        return false;

    style = AlertWindowStyleProperties::createAlertWindowStyle (canvasBuilder, settings);
    return true;
}

//==============================================================================
std::vector<Mavrel::SettableProperty> PresetMenuComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();

    properties.push_back (
        Property::inGroup (configNode, Ids::textColour, Property::colour, "ffb3b3b3", "Text", "Text Colour"));
    properties.push_back (
        Property::inGroup (configNode, Ids::backgroundColour, Property::colour, "ff1a1a1a", {}, "Background Colour"));
    properties.push_back (Property::inGroup (configNode, Ids::presetMenuOpacity, Property::number, 1.0, {}, "Opacity"));
    properties.push_back (
        Property::inGroup (configNode, Ids::presetBrowserTop, Property::number, 0, {}, "Preset Browser Top"));

    // The warning switch is offered here only when no preset menu group governs this node.
    if (!findPresetMenuGroupFor (canvasBuilder.getGuiRootNode(), configNode).isValid())
        properties.push_back (createShowLoadPresetWarningProperty (configNode));

    for (const auto& set : {previousAssets, nextAssets, saveAssets, manageAssets})
        set->appendSettableProperties (properties, configNode);

    return properties;
}

void PresetMenuComponent::update (const juce::Identifier& property)
{
    for (const auto& set : {previousAssets, nextAssets, saveAssets, manageAssets})
    {
        // A property that names an asset slot is handled by its set alone, and nothing else reacts
        // to it.
        if (set->matchesReference (property))
        {
            set->assignSlotFromProperty (*this, property);
            return;
        }
    }

    if (property == Ids::textColour || property == Ids::backgroundColour || property == Ids::presetMenuOpacity)
        applyColours();
    else if (property == Ids::presetBrowserTop)
        applyBrowserTop();
    else if (property == Ids::showLoadPresetWarning || property == Ids::alertWindowTemplateXml)
        applyPresetSettings();
}
} // namespace Tessavon::Pellomir::Legacy
