#pragma once

#include "canvas/GuiItem.h"
#include "moduleeditor/AlertWindowStyleProvider.h"

#include <initializer_list>
#include <utility>

namespace ZibPresetMenu
{
class Presets;
class PresetsBar;
} // namespace ZibPresetMenu

namespace Tessavon::Pellomir::Legacy
{
/** The all-in-one preset menu of older designs: it shows the preset bar that the current preset
    manager keeps (previous, name, next, save and manage) as its child and dresses it from the
    design: button pictures from four asset sets, colours, opacity, where the preset browser
    opens, the load-preset warning and the component prompts attach to. It never draws or deletes
    the bar, which belongs to the manager and outlives every editor. As an alert-style provider it
    answers with the style of its preset-menu settings node. Message thread only. */
class PresetMenuComponent : public GuiItem, public FxRack::AlertWindowStyleProvider
{
public:
    PresetMenuComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~PresetMenuComponent() override;

    /** Links the browser host, the prompt parent and the warning again. */
    void parentHierarchyChanged() override;

    /** The bar while the item holds it, else null. */
    juce::Component* getWrappedComponent() override;
    void configureLayout() override {}

    /** The base list, the colours, opacity and browser top, the load-preset warning when no
        preset-menu group owns the node, and the four sets' pictures. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** Picture keys go to their set (whose change re-dresses its button); the other keys apply
        what they set. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    juce::Rectangle<int> getDefaultBounds() const override { return {0, 0, 400, 35}; }

    /** Gives the bar of the previous manager back and shows and dresses the new manager's bar. */
    void presetManagerChanged (ZibPresetMenu::Presets* presets) override;

    /** The style of the settings node; true whenever there is one. */
    bool getAlertWindowStyle (FxRack::AlertWindowStyle& style) override;

    //==============================================================================
    /** The bar opens its browser over the nearest plug-in view above the item (its parent when none). */
    void attachBrowserToPluginView();

    /** Hands the pictures of the set (of all four for null) to its bar button and repaints. */
    void applyButtonImages (AssetSet* changedSet);

    /** Opacity, text colour and background colour, in that order. */
    void applyColours();

    /** The browser's top, counted from the browser host's top. */
    void applyBrowserTop();

    /** The prompt parent and the load-preset warning. */
    void applyPresetSettings();

    /** The node holding the load-preset warning and the alert look: the owning preset-menu group,
        else the item's node when it holds either key, else the design's first preset-menu group,
        else the item's own "PresetMenu" node. */
    juce::ValueTree findSettingsNode() const;

    /** Sets the default of each named part to the preset skin of that name, stored in the shared
        asset store; an empty or unknown name leaves its part without default. */
    static void loadDefaultAssets (CanvasState& state, AssetSet& set,
                                   std::initializer_list<std::pair<const char*, const char*>> partsAndSkins);

    ZibPresetMenu::Presets* getPresets() const;

    /** The bound manager's bar, wherever it is shown; null while none is bound. */
    ZibPresetMenu::PresetsBar* getBar() const;

    AssetSet::Ptr getPreviousAssets() const { return previousAssets; }
    AssetSet::Ptr getNextAssets() const { return nextAssets; }
    AssetSet::Ptr getSaveAssets() const { return saveAssets; }
    AssetSet::Ptr getManageAssets() const { return manageAssets; }

private:
    AssetSet::Ptr makeButtonAssets (const juce::String& name,
                                    std::initializer_list<std::pair<const char*, const char*>> partsAndSkins);

    juce::WeakReference<ZibPresetMenu::Presets> presets;
    AssetSet::Ptr previousAssets, nextAssets, saveAssets, manageAssets;

    JUCE_DECLARE_NON_COPYABLE (PresetMenuComponent)
};
} // namespace Tessavon::Pellomir::Legacy
