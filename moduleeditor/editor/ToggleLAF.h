#pragma once

#include "moduleeditor/editor/LAFBase.h"

namespace Tessavon::FxRack
{
/** The look of a module toggle: hands the button's drawing to the delegate. Message thread. */
class ToggleLAF : public LAFBase
{
public:
    using LAFBase::LAFBase;
    ~ToggleLAF() override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleLAF)
};
} // namespace Tessavon::FxRack
