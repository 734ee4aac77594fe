#pragma once

#include "moduleeditor/editor/CategoryColourScheme.h"
#include "moduleeditor/editor/DrawableButtonLAF.h"

namespace Tessavon::FxRack
{
/** The look of a button list's buttons: pill-shaped pictures with a radio indicator at the left,
    in the category's first colour while off and its second while on, and the item's text over
    them in Inter Bold, centred in the room right of the indicator, in the second colour when on
    and the first at alpha 0.7 when off. Message thread only. */
class ButtonListBaseLAF : public DrawableButtonLAF
{
public:
    /** Builds the six pictures from the editor's drawings. */
    explicit ButtonListBaseLAF (const CategoryColourScheme& colours);
    ~ButtonListBaseLAF() override;

    void drawToggleButtonOverlay (juce::Graphics& g, juce::ToggleButton& button, juce::Rectangle<float> bounds,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Where the text of a button of these bounds goes. */
    static juce::Rectangle<float> getTextArea (juce::Rectangle<float> bounds);

    const CategoryColourScheme& getColours() const noexcept { return colours; }

private:
    const CategoryColourScheme colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonListBaseLAF)
};
} // namespace Tessavon::FxRack
