/*
 * Draws one sequencer step: a filled disc while the button is toggled on, then a 1-pixel outline.
 * The outline is white when the shared playing-step atomic equals this look's step index, and grey
 * otherwise.
 */
#include "moduleeditor/editor/CircularStepButtonLAF.h"

namespace Tessavon::FxRack
{
CircularStepButtonLAF::CircularStepButtonLAF (int index, const CategoryColourScheme& scheme,
                                              const std::atomic<int>* playingStep)
    : stepIndex (index)
    , colours (scheme)
    , currentStep (playingStep)
{
}

CircularStepButtonLAF::~CircularStepButtonLAF() = default;

void CircularStepButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();

    if (button.getToggleState())
    {
        // The disc uses colours[0], or colours[1] while highlighted.
        g.setColour (highlighted ? colours.colours[1] : colours.colours[0]);
        g.fillEllipse (bounds);
    }

    // A null pointer never matches, and the idle value -1 matches no step index from 0 up.
    const auto playing = currentStep != nullptr && currentStep->load() == stepIndex;
    const auto grey = juce::Colour (0xff808080);
    g.setColour (playing ? juce::Colours::white : (highlighted ? grey : grey.withAlpha ((juce::uint8) 0xb2)));
    g.drawEllipse (bounds, 1.0f);
}
} // namespace Tessavon::FxRack
