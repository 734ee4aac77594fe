#pragma once

#include "design/StylePropertyComponent.h"

namespace Mavrel
{
/** An inspector row that edits its property as text in a label; every edit is stored as a
    string. Shows "Mixed" when the edited nodes disagree. Message thread only. */
class StyleTextPropertyComponent : public StylePropertyComponent
{
public:
    StyleTextPropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node);

    void updateEditor() override;

    juce::Label& getLabel() noexcept { return *label; }

private:
    /** Creates the label and its text-change handler. */
    void init();

    juce::Label* label = nullptr;
};
} // namespace Mavrel
