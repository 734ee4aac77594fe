#pragma once

#include "canvas/items/ButtonComponentBase.h"
#include "moduleeditor/AlertWindowStyleProvider.h"
#include "presets/Presets.h"

namespace ZibPresetMenu
{
class PresetsBar;
}

namespace Tessavon::Pellomir
{
/** The items of a design's preset bar: the preset box and its Save, Manage, Next and Previous
    buttons, one class whose role picks the click action. Each binds weakly to the canvas state's
    preset manager and hands it the design's settings: the alert parent and the load-preset
    warning from the bar's group node (or the box's own node outside any group), and, for the
    box, the browser's host. The box shows the current preset's name and opens or closes the
    browser; the buttons show no text. Message thread only. */
class PresetMenuButtonBase : public ButtonComponentBase,
                             public ZibPresetMenu::Presets::Listener,
                             public FxRack::AlertWindowStyleProvider
{
public:
    enum Role
    {
        presetBox = 0,
        save = 1,
        manage = 2,
        next = 3,
        previous = 4
    };

    PresetMenuButtonBase (CanvasBuilder& builder, const juce::ValueTree& node, Role role);

    /** Leaves the preset manager's listeners. */
    ~PresetMenuButtonBase() override;

    Role getRole() const noexcept { return role; }
    ZibPresetMenu::Presets* getPresets() const noexcept { return presets.get(); }

    /** The group node that holds the bar's settings, else the box's own node; none for a button
        outside any preset group. */
    juce::ValueTree findPresetMenuSettingsNode() const;

    //==============================================================================
    void parentHierarchyChanged() override;
    std::function<juce::ValueTree()> createTemplateNodeLambda (const juce::String& typeName) override;

    /** The warning and alert keys hand the settings over again; other keys as for any button. */
    void update (const juce::Identifier& key) override;
    using ButtonComponentBase::update;

    /** The box shows the preset manager's name; the buttons show nothing. */
    void updateText() override;
    bool canDrawText() const override { return false; }
    void buttonClicked (juce::Button*) override;

    void presetManagerChanged (ZibPresetMenu::Presets* newPresets) override;
    bool getAlertWindowStyle (FxRack::AlertWindowStyle& style) override;

    void presetNameChanged (const juce::String&) override;
    void onBeforePresetSave (const juce::File&, juce::ValueTree&) override {}

protected:
    /** The bar the bound manager keeps; null without one. */
    ZibPresetMenu::PresetsBar* getPresetsBar() const;

    /** The alert parent and the warning flag. */
    void applyPresetSettings();

    /** The box's browser host: the nearest plug-in view above the item. */
    void attachBrowserToPluginView();

private:
    juce::WeakReference<ZibPresetMenu::Presets> presets;
    const Role role;

    JUCE_DECLARE_NON_COPYABLE (PresetMenuButtonBase)
};

/** A node of the preset bar's template: the group identifier and, for a rectangle of at least
    1 x 1, its position and size. */
juce::ValueTree makePresetMenuTemplateNode (const juce::Identifier& type, const juce::String& groupIdentifier,
                                            juce::Rectangle<int> bounds);

/** Hands the preset manager an item's settings: the nearest plug-in view above the item as the
    prompts' parent, and the load-preset warning of the settings node, on without one. */
void applyPresetMenuSettings (ZibPresetMenu::Presets& presets, juce::Component& item, const juce::ValueTree& settings);

/** "ShowLoadPresetWarning" as a toggle of the "Alert Window" group, on by default. */
Mavrel::SettableProperty createShowLoadPresetWarningProperty (const juce::ValueTree& node);
} // namespace Tessavon::Pellomir
