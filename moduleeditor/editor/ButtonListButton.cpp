/*
 * Makes a list button whose name and label are both the item's text, and keeps a safe pointer to
 * the list box.
 */
#include "moduleeditor/editor/ButtonListButton.h"

namespace Tessavon::FxRack
{
ButtonListButton::ButtonListButton (const juce::String& text, juce::ComboBox& box)
    : QZ::ThreadSafeButton (text)
    , comboBox (&box)
{
    setButtonText (text);
}

ButtonListButton::~ButtonListButton() = default;
} // namespace Tessavon::FxRack
