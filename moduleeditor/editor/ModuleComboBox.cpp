/*
 * A combo box that is also a module element, keeping its overlay on top of the box.
 */
#include "moduleeditor/editor/ModuleComboBox.h"

namespace Tessavon::FxRack
{
ModuleComboBox::ModuleComboBox (const juce::String& name, const ModuleUiElementInfo& elementInfo)
    : juce::ComboBox (name)
    , ModuleUiElement (elementInfo)
{
}

ModuleComboBox::~ModuleComboBox() = default;

void ModuleComboBox::resized()
{
    // The box resizes itself first, then the overlay is fitted to the new bounds.
    juce::ComboBox::resized();
    layOutOverlay();
}
} // namespace Tessavon::FxRack
