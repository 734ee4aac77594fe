#pragma once

#include "moduleeditor/editor/CategoryColourScheme.h"
#include "moduleeditor/editor/CircularStepButtonLAF.h"
#include "modules/host/state/ModuleUiElementInfo.h"
#include "widgets/audio/MetersProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Tessavon::FxRack
{
/** The step toggles of a step-sequencing module placed on a circle, in the natural order of their
    names, with the step the module plays marked. The module node publishes the playing step as
    the samples of a one-channel block on its step-position source; the sequencer keeps the last
    one and repaints its buttons every 33 ms. The buttons are the editor's widgets, moved into the
    sequencer; each is drawn by a CircularStepButtonLAF that the sequencer owns.

    Threads: newBlock runs on the audio thread, allocates nothing and takes no lock; it only stores
    `currentStep`. Everything else runs on the message thread. The source may go first. */
class CircularStepSequencer : public juce::Component, private juce::Timer, public QZ::Meters::Processor::Listener
{
public:
    struct StepEntry
    {
        juce::Component* button = nullptr;
        ModuleUiElementInfo info;
    };

    /** An empty sequencer in the category's colours on the node's step-position source (null for
        none: the sequencer then stays at step -1). */
    CircularStepSequencer (const CategoryColourScheme& colours, QZ::Meters::Processor* stepPositionSource);
    ~CircularStepSequencer() override;

    /** Takes the steps (buttons may be null), sorts them by name in natural order without regard to
        letter case, moves the present buttons in with a step look each, and, when there is a step,
        starts following the source. Called once. */
    void setSteps (juce::Array<StepEntry> steps);

    /** The index of the step a sample value marks: the nearest integer (halves to even) when it is
        a valid index into `numSteps` steps, else -1. */
    static int stepForSample (double sample, int numSteps) noexcept;

    void paint (juce::Graphics&) override {}
    void resized() override;

    void numChannelsChanged (int) override {}
    void newBlock (const juce::AudioBuffer<double>& block) override;
    void newBlock (const juce::AudioBuffer<float>& block) override;

    int firstStepUiSlot = -1;
    juce::Array<StepEntry> steps;
    juce::OwnedArray<CircularStepButtonLAF> stepLookAndFeels;
    const CategoryColourScheme colourScheme;
    std::atomic<int> currentStep{-1};

private:
    void timerCallback() override;

    const juce::WeakReference<QZ::Meters::Processor> stepPositionProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircularStepSequencer)
};
} // namespace Tessavon::FxRack
