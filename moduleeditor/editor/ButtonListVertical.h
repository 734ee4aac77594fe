#pragma once

#include "moduleeditor/editor/ButtonListBase.h"

namespace Tessavon::FxRack
{
/** A button list in one column: each button 80 % of the list's width wide with the proportions
    of its pill picture, centred, the free height shared out equally around them. Message thread. */
class ButtonListVertical : public ButtonListBase
{
public:
    using ButtonListBase::ButtonListBase;
    ~ButtonListVertical() override;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonListVertical)
};
} // namespace Tessavon::FxRack
