#pragma once

#include "design/StylePropertyComponent.h"

namespace Mavrel
{
/** An inspector row with a button named after the property that runs the property's custom
    value function with true; it stores nothing itself and has no "X" button. Message thread only. */
class StyleActionPropertyComponent : public StylePropertyComponent
{
public:
    StyleActionPropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node);

    void updateEditor() override {}

    juce::TextButton& getButton() noexcept { return *button; }

private:
    juce::TextButton* button = nullptr;
};
} // namespace Mavrel
