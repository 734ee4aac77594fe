/*
 * Implements the preset bar items as one button class; its role chooses the default pictures and
 * the action a click performs on the canvas state's preset manager. The constructor loads the
 * role's pictures and then binds to the manager through presetManagerChanged. For the preset box,
 * that binding also listens for name changes, sets the browser host and refreshes the caption.
 * Each binding, alert-key change, parent change and click passes the alert parent and the
 * load-warning flag to the manager through applyPresetSettings. Free helpers build the bar's
 * template group and its inspector toggle.
 */
#include "canvas/plots/PresetMenuButtonBase.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/PluginView.h"
#include "canvas/PresetMenuSearch.h"
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "canvas/plots/LegacyPresetMenuComponent.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "presets/ui/PresetsBar.h"

namespace Tessavon::Pellomir
{
namespace
{
namespace Types = CanvasIds::ItemTypes;

// A change to any of these keys passes the preset settings to the manager again instead of going
// to the button base.
const juce::Identifier alertKeys[] = {
    CanvasIds::showLoadPresetWarning, CanvasIds::alertWindowTemplateXml, CanvasIds::alertBackgroundColour,
    CanvasIds::alertBorderColour,     CanvasIds::alertBorderSize,        CanvasIds::alertTitleFont,
    CanvasIds::alertTitleFontSize,    CanvasIds::alertMessageFont,       CanvasIds::alertMessageFontSize,
    CanvasIds::alertButtonFont,       CanvasIds::alertButtonFontSize};

/** Each role's built-in normal, over and down pictures; Save and Manage have no down one. */
const char* const rolePictures[][3] = {{"PresetBox_Normal_svg", "PresetBox_Over_svg", "PresetBox_Click_svg"},
                                       {"SaveNormal_svg", "SaveHover_svg", nullptr},
                                       {"Manage_svg", "ManageHover_svg", nullptr},
                                       {"NextNormal_svg", "NextOver_svg", "NextDown_svg"},
                                       {"PrevNormal_svg", "PrevOver_svg", "PrevDown_svg"}};
} // namespace

PresetMenuButtonBase::PresetMenuButtonBase (CanvasBuilder& builderToUse, const juce::ValueTree& node, Role roleToUse)
    : ButtonComponentBase (builderToUse, node)
    , role (roleToUse)
{
    // The bar's items show only the four off pictures, by default their role's.
    makeMomentary ({});
    // The role indexes this table directly, so the Role values 0 to 4 must keep the order of its
    // rows.
    const auto* pictures = rolePictures[role];
    Legacy::PresetMenuComponent::loadDefaultAssets (
        getCanvasState(), *buttonAssets,
        {{"NormalImageA", pictures[0]}, {"OverImageA", pictures[1]}, {"DownImageA", pictures[2]}});
    updateStateImages();

    // Binds to the canvas state's current creator presets; the same method both leaves the old
    // manager and joins the new one.
    presetManagerChanged (getCanvasState().getCreatorPresets());
}

PresetMenuButtonBase::~PresetMenuButtonBase()
{
    // Passing null removes this listener from the manager while the object still exists.
    presetManagerChanged (nullptr);
}

//==============================================================================
void PresetMenuButtonBase::presetManagerChanged (ZibPresetMenu::Presets* newPresets)
{
    // The old manager is left before the new one is stored; the weak reference yields null if that
    // manager is already gone.
    if (auto* previous = presets.get())
        previous->removeListener (this);

    presets = newPresets;

    // Only the box listens to the manager and needs a browser host and caption; the other roles
    // receive just the settings below.
    if (role == presetBox && presets != nullptr)
    {
        presets->addListener (this);
        attachBrowserToPluginView();
        updateText();
    }

    applyPresetSettings();
}

ZibPresetMenu::PresetsBar* PresetMenuButtonBase::getPresetsBar() const
{
    return presets != nullptr ? &ZibPresetMenu::PresetsBar::getSharedBar (*presets) : nullptr;
}

void PresetMenuButtonBase::applyPresetSettings()
{
    if (auto* manager = presets.get())
        applyPresetMenuSettings (*manager, *this, findPresetMenuSettingsNode());
}

void PresetMenuButtonBase::attachBrowserToPluginView()
{
    if (role != presetBox)
        return;

    // Sets the host to the nearest PluginView above the item, or to null while there is none, for
    // example before the item is added to a view.
    if (auto* bar = getPresetsBar())
        bar->browserHost = findParentComponentOfClass<PluginView>();
}

//==============================================================================
juce::ValueTree PresetMenuButtonBase::findPresetMenuSettingsNode() const
{
    return Pellomir::findPresetMenuSettingsNode (canvasBuilder.getGuiTree(), configNode);
}

bool PresetMenuButtonBase::getAlertWindowStyle (FxRack::AlertWindowStyle& style)
{
    const auto node = findPresetMenuSettingsNode();

    if (!node.isValid())
        return false;

    style = AlertWindowStyleProperties::createAlertWindowStyle (canvasBuilder, node);
    return true;
}

//==============================================================================
void PresetMenuButtonBase::parentHierarchyChanged()
{
    // A new parent can change the nearest PluginView, so the prompt parent and the browser host
    // are looked up again.
    ButtonComponentBase::parentHierarchyChanged();
    applyPresetSettings();
    attachBrowserToPluginView();
}

void PresetMenuButtonBase::update (const juce::Identifier& key)
{
    // A matching alert key returns after the settings are passed on, so the button base never sees
    // it.
    for (const auto& alertKey : alertKeys)
    {
        if (key == alertKey)
        {
            applyPresetSettings();
            return;
        }
    }

    ButtonComponentBase::update (key);
}

void PresetMenuButtonBase::updateText()
{
    setCaption (role == presetBox && presets != nullptr ? presets->getPresetName() : juce::String());
    updateFont();
}

void PresetMenuButtonBase::presetNameChanged (const juce::String&)
{
    if (role != presetBox)
        return;

    // A host restoring its state may rename the preset from its own thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updateText();
        return;
    }

    // The posted call holds a SafePointer, so if the item is deleted before the message runs, the
    // call does nothing.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<PresetMenuButtonBase> (this)]
        {
            if (safeThis != nullptr)
                safeThis->updateText();
        });
}

//==============================================================================
void PresetMenuButtonBase::buttonClicked (juce::Button*)
{
    auto* manager = presets.get();

    if (manager == nullptr)
        return;

    // Settings are passed on again before each action, so the warning flag and prompt parent match
    // the design at the moment of the click.
    applyPresetSettings();

    switch (role)
    {
        case save:
            manager->saveCurrentPreset (nullptr);
            break;

        case manage:
            manager->revealPresetFolder();
            break;

        case next:
            manager->loadNextPreset();
            break;

        case previous:
            manager->loadPreviousPreset();
            break;

        // Any value outside the four button roles falls back to the box action, which toggles the
        // browser.
        case presetBox:
        default:
            if (auto* bar = getPresetsBar())
                bar->showPresetBrowser (!bar->isPresetBrowserOpen());

            break;
    }
}

//==============================================================================
std::function<juce::ValueTree()> PresetMenuButtonBase::createTemplateNodeLambda (const juce::String&)
{
    return []
    {
        // One new identifier ties the group to all five children, so each template drop forms its
        // own group.
        const auto identifier = juce::Uuid().toString();

        auto group = makePresetMenuTemplateNode (DesignIds::itemGroup, identifier, {});
        // Bounds are x, y, width, height: the box spans 0 to 321, Previous 321 to 364 and Next 364
        // to 407, while Manage at 15 and Save at 283 lie over the box.
        group.appendChild (makePresetMenuTemplateNode (Types::presetMenuV2, identifier, {0, 0, 321, 41}), nullptr);
        group.appendChild (makePresetMenuTemplateNode (Types::presetMenuManage, identifier, {15, 0, 24, 41}), nullptr);
        group.appendChild (makePresetMenuTemplateNode (Types::presetMenuSave, identifier, {283, 0, 24, 41}), nullptr);
        group.appendChild (makePresetMenuTemplateNode (Types::presetMenuNext, identifier, {364, 0, 43, 41}), nullptr);
        group.appendChild (makePresetMenuTemplateNode (Types::presetMenuPrevious, identifier, {321, 0, 43, 41}),
                           nullptr);
        return group;
    };
}

juce::ValueTree makePresetMenuTemplateNode (const juce::Identifier& type, const juce::String& groupIdentifier,
                                            juce::Rectangle<int> bounds)
{
    juce::ValueTree node (type);
    node.setProperty (CanvasIds::itemGroupIdentifier, groupIdentifier, nullptr);

    // A zero-size rectangle, like the group's, writes no position keys at all.
    if (bounds.getWidth() >= 1 && bounds.getHeight() >= 1)
    {
        node.setProperty (DesignIds::posX, bounds.getX(), nullptr);
        node.setProperty (DesignIds::posY, bounds.getY(), nullptr);
        node.setProperty (DesignIds::posWidth, bounds.getWidth(), nullptr);
        node.setProperty (DesignIds::posHeight, bounds.getHeight(), nullptr);
    }

    return node;
}

void applyPresetMenuSettings (ZibPresetMenu::Presets& presets, juce::Component& item, const juce::ValueTree& settings)
{
    presets.promptParent = item.findParentComponentOfClass<PluginView>();
    // Without a settings node the warning is on; with one, a missing key falls back to
    // AlertWindowStyleProperties' default.
    presets.warnBeforeLoad = !settings.isValid()
                             || (bool) settings.getProperty (CanvasIds::showLoadPresetWarning,
                                                             AlertWindowStyleProperties::getDefaultShowWarning());
}

Mavrel::SettableProperty createShowLoadPresetWarningProperty (const juce::ValueTree& node)
{
    return Mavrel::SettableProperty::inGroup (node, CanvasIds::showLoadPresetWarning, Mavrel::SettableProperty::toggle,
                                              AlertWindowStyleProperties::getDefaultShowWarning(), "Alert Window",
                                              "Show \"Load Preset\" Warning");
}
} // namespace Tessavon::Pellomir
