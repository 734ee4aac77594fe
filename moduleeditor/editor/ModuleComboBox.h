#pragma once

#include "moduleeditor/editor/ModuleUiElement.h"

namespace Tessavon::FxRack
{
/** The list of a module parameter. Message thread only. */
class ModuleComboBox : public juce::ComboBox, public ModuleUiElement
{
public:
    ModuleComboBox (const juce::String& name, const ModuleUiElementInfo& info);
    ~ModuleComboBox() override;

    // The box's and the element's own operations of these names, told apart by their arguments.
    using juce::ComboBox::addListener;
    using juce::ComboBox::removeListener;
    using ModuleUiElement::addListener;
    using ModuleUiElement::removeListener;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleComboBox)
};
} // namespace Tessavon::FxRack
