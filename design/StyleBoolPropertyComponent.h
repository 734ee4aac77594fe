#pragma once

#include "design/StylePropertyComponent.h"

namespace Mavrel
{
/** An inspector row that edits its property with a toggle. A click runs the property's custom
    value function around the write of the new state; a property that is not enabled shows a
    disabled toggle. Shows off with the text "Mixed" when the edited nodes disagree. Message
    thread only. */
class StyleBoolPropertyComponent : public StylePropertyComponent
{
public:
    StyleBoolPropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node);

    void updateEditor() override;

    juce::ToggleButton& getToggle() noexcept { return *toggle; }

private:
    void toggleClicked();

    juce::ToggleButton* toggle = nullptr;
};
} // namespace Mavrel
