#pragma once

#include "moduleeditor/editor/CategoryColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Tessavon::FxRack
{
/** The look of one step button of a circular step sequencer: a disc in the category's colour
    while the step is on, and an outline that is white while the sequencer plays this step and
    grey otherwise (translucent unless the mouse is over it).

    Message thread; the playing step is read with an atomic load on every paint. */
class CircularStepButtonLAF : public juce::LookAndFeel_V4
{
public:
    /** `currentStep` is the sequencer's playing step (-1 for none); it must outlive this look. */
    CircularStepButtonLAF (int stepIndex, const CategoryColourScheme& colours, const std::atomic<int>* currentStep);
    ~CircularStepButtonLAF() override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    int getStepIndex() const noexcept { return stepIndex; }
    const CategoryColourScheme& getColours() const noexcept { return colours; }

private:
    const int stepIndex;
    const CategoryColourScheme colours;
    const std::atomic<int>* const currentStep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircularStepButtonLAF)
};
} // namespace Tessavon::FxRack
