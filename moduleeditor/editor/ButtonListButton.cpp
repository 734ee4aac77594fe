#include "moduleeditor/editor/ButtonListButton.h"

#include "moduleeditor/editor/ButtonListBase.h"

namespace Tessavon::FxRack
{
ButtonListButton::ButtonListButton (ButtonListBase& owner, int index, const juce::String& text)
    : QZ::ThreadSafeButton (text)
    , list (owner)
    , itemIndex (index)
{
    setButtonText (text);
}

ButtonListButton::~ButtonListButton() = default;

void ButtonListButton::clicked()
{
    list.selectItem (itemIndex);
}
} // namespace Tessavon::FxRack
