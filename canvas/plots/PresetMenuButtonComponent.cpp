/*
 * Implements the preset box: the presetBox role of the base, plus a top padding key that positions
 * the preset browser, a load-warning inspector entry when the box stands outside any group, and
 * closing the browser when edit mode changes.
 */
#include "canvas/plots/PresetMenuButtonComponent.h"

#include "canvas/PresetMenuSearch.h"
#include "common/CanvasVocabulary.h"
#include "presets/ui/PresetsBar.h"

namespace Tessavon::Pellomir
{
PresetMenuButtonComponent::PresetMenuButtonComponent (CanvasBuilder& builderToUse, const juce::ValueTree& node)
    : PresetMenuButtonBase (builderToUse, node, presetBox)
{
}

PresetMenuButtonComponent::~PresetMenuButtonComponent()
{
    // Clears the bar's host so the bar no longer refers to the view that was found through this
    // item.
    if (auto* bar = getPresetsBar())
        bar->browserHost = nullptr;
}

std::vector<Mavrel::SettableProperty> PresetMenuButtonComponent::getSettableProperties() const
{
    auto properties = createSettableProperties (*this, true, true);

    auto paddingTop = Mavrel::SettableProperty (configNode, CanvasIds::presetMenuPaddingTop,
                                                Mavrel::SettableProperty::number, {}, {});
    paddingTop.displayName = "Padding Top";
    properties.push_back (std::move (paddingTop));

    // Outside any preset group the box keeps its settings on its own node.
    if (findPresetMenuSettingsNode() == configNode)
        properties.push_back (createShowLoadPresetWarningProperty (configNode));

    return properties;
}

void PresetMenuButtonComponent::update (const juce::Identifier& key)
{
    if (key != CanvasIds::presetMenuPaddingTop)
    {
        PresetMenuButtonBase::update (key);
        return;
    }

    // The padding is read as a number and applied only while a bar exists; without one, the change
    // is dropped.
    if (auto* bar = getPresetsBar())
        bar->setBrowserTop ((double) getStyleProperty (key));
}

void PresetMenuButtonComponent::editModeChanged (bool)
{
    if (auto* bar = getPresetsBar())
        bar->showPresetBrowser (false);
}
} // namespace Tessavon::Pellomir
