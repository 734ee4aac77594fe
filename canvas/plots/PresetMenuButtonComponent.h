#pragma once

#include "canvas/plots/PresetMenuButtonBase.h"

namespace Tessavon::Pellomir
{
/** The preset box: the current preset's name, opening and closing the preset browser, which it
    places over the plug-in view from "PresetMenuPaddingTop" down. Message thread only. */
class PresetMenuButtonComponent : public PresetMenuButtonBase
{
public:
    PresetMenuButtonComponent (CanvasBuilder& builder, const juce::ValueTree& node);

    /** Takes the browser off the plug-in view first. */
    ~PresetMenuButtonComponent() override;

    /** The button's entries, "PresetMenuPaddingTop", and "ShowLoadPresetWarning" for a box in no
        preset group. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    void update (const juce::Identifier& key) override;
    using PresetMenuButtonBase::update;

    /** Editing closes the browser. */
    void editModeChanged (bool isEditing) override;
};
} // namespace Tessavon::Pellomir
