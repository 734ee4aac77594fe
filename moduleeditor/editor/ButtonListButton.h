#pragma once

#include "widgets/ThreadSafeButton.h"

namespace Tessavon::FxRack
{
class ButtonListBase;

/** One item of a button list: on while its item is the selected one; a click selects it.
    Message thread only. */
class ButtonListButton : public QZ::ThreadSafeButton
{
public:
    ButtonListButton (ButtonListBase& list, int itemIndex, const juce::String& text);
    ~ButtonListButton() override;

    ButtonListBase& getList() const noexcept { return list; }
    int getItemIndex() const noexcept { return itemIndex; }

    void clicked() override;

private:
    ButtonListBase& list;
    const int itemIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonListButton)
};
} // namespace Tessavon::FxRack
