/*
 * Places a step sequencer's buttons on a circle and marks the playing step. setSteps sorts the
 * steps, adopts the buttons and gives each one a look that reads currentStep. It then listens to
 * the source and starts a 33 ms timer. On the audio thread, newBlock stores the index read from
 * the block's last sample. The timer repaints the buttons so their looks read it again. The
 * destructor unregisters from the source before tearing anything down, and detaches the looks from
 * the buttons before deleting them.
 */
#include "moduleeditor/editor/CircularStepSequencer.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::FxRack
{
CircularStepSequencer::CircularStepSequencer (const CategoryColourScheme& colours,
                                              QZ::Meters::Processor* stepPositionSource)
    : colourScheme (colours)
    , stepPositionProcessor (stepPositionSource)
{
}

CircularStepSequencer::~CircularStepSequencer()
{
    // Unregistering first stops newBlock calls before the members they touch are destroyed.
    if (auto* source = stepPositionProcessor.get())
        source->removeListener (this);

    // The buttons belong to the editor and may outlive this sequencer, so they must let go of
    // looks that are deleted next.
    for (const auto& step : steps)
        if (step.button != nullptr)
            step.button->setLookAndFeel (nullptr);

    for (int i = stepLookAndFeels.size(); --i >= 0;)
        stepLookAndFeels.remove (i);

    steps.clear();
    stopTimer();
}

void CircularStepSequencer::setSteps (juce::Array<StepEntry> newSteps)
{
    steps = std::move (newSteps);

    // Natural, case-insensitive order: "Step 2" sorts before "Step 10".
    if (steps.size() >= 2)
        std::sort (steps.begin(), steps.end(),
                   [] (const StepEntry& a, const StepEntry& b)
                   { return a.info.name.compareNatural (b.info.name, false) < 0; });

    // Holds the uiOrder of the first step after sorting; stays -1 with no steps.
    if (!steps.isEmpty())
        firstStepUiSlot = steps.getReference (0).info.uiOrder;

    for (const auto& step : steps)
    {
        if (step.button == nullptr)
            continue;

        // A look's step index is the number of looks made so far, so it counts only the steps that
        // have a button.
        addAndMakeVisible (step.button);
        auto* look =
            stepLookAndFeels.add (new CircularStepButtonLAF (stepLookAndFeels.size(), colourScheme, &currentStep));
        step.button->setLookAndFeel (look);
    }

    // With no source or no steps, nothing is registered and no timer runs, so currentStep stays
    // -1.
    if (auto* source = stepPositionProcessor.get(); source != nullptr && !steps.isEmpty())
    {
        source->addListener (this);
        startTimer (33);
    }
}

int CircularStepSequencer::stepForSample (double sample, int numSteps) noexcept
{
    // The bound keeps roundToInt within int range; NaN and infinities give -1.
    if (!std::isfinite (sample) || std::abs (sample) > 1.0e9)
        return -1;

    const auto step = juce::roundToInt (sample);
    // The unsigned cast turns negatives into huge values, so one test rejects both < 0 and >=
    // numSteps. With 4 steps, 2.6 → 3, -0.4 → 0, 3.6 → -1.
    return (unsigned int) step < (unsigned int) numSteps ? step : -1;
}

void CircularStepSequencer::newBlock (const juce::AudioBuffer<double>& block)
{
    // Only channel 0's last sample counts; an empty block leaves the previous step in place.
    if (block.getNumChannels() > 0 && block.getNumSamples() > 0)
        currentStep.store (stepForSample (block.getSample (0, block.getNumSamples() - 1), steps.size()));
}

void CircularStepSequencer::newBlock (const juce::AudioBuffer<float>& block)
{
    if (block.getNumChannels() > 0 && block.getNumSamples() > 0)
        currentStep.store (stepForSample ((double) block.getSample (0, block.getNumSamples() - 1), steps.size()));
}

void CircularStepSequencer::resized()
{
    const auto n = steps.size();

    if (n == 0)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // A 200 × 200 sequencer gives margin 24, a 152 square, centre (100, 100), radius 76 and
    // 19-pixel buttons.
    const auto m = 0.12f * w;
    const auto aw = juce::jmax (w - 2.0f * m, 0.0f);
    const auto ah = juce::jmax (h - 2.0f * m, 0.0f);
    const auto cx = m + aw / 2.0f;
    const auto cy = m + ah / 2.0f;
    const auto r = 0.5f * juce::jmin (aw, ah);
    const auto s = r / 4.0f;
    const auto d = juce::MathConstants<float>::twoPi / (float) n;

    for (int i = 0; i < n; ++i)
    {
        auto* button = steps.getReference (i).button;

        if (button == nullptr)
            continue;

        // Step 0 sits half a step clockwise of the top, and the steps go on clockwise because y
        // grows downward. With 8 steps, step 0 is centred at about (129, 30) in the 200 × 200
        // example, with bounds (120, 20, 19, 19).
        const auto angle = (float) i * d - juce::MathConstants<float>::halfPi + d / 2.0f;
        button->setBounds (juce::roundToInt (cx + r * std::cos (angle) - s / 2.0f),
                           juce::roundToInt (cy + r * std::sin (angle) - s / 2.0f), juce::roundToInt (s),
                           juce::roundToInt (s));
    }
}

void CircularStepSequencer::timerCallback()
{
    // The looks only read currentStep when they paint, so this repaint is what moves the white
    // outline.
    for (const auto& step : steps)
        if (step.button != nullptr)
            step.button->repaint();
}
} // namespace Tessavon::FxRack
