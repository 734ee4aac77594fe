// Text items: a value box of a -12 ... 12 dB gain in its four picture states with the unit beside the
// value and in one label with it, and name labels plain and highlighted.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/items/NameLabelComponent.h"
#include "canvas/items/ValueBoxComponent.h"

namespace TextItemScenes
{
namespace
{
using KestraTools::CanvasScene;

/** Adds the gain every scene item is bound to. */
void addGain (Tessavon::Pellomir::CanvasState& state)
{
    state.getProcessor()->addParameter (new juce::AudioParameterFloat (
        juce::ParameterID{"gain", 1}, "Gain", juce::NormalisableRange<float> (-12.0f, 12.0f), -6.0f,
        juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
            [] (float value, int) { return juce::String (value, 1); })));
    state.setParameterFilter ({});
    state.updateParameterMap();
}

/** A rounded box of the colour, stored in the state; its store key. */
juce::String storeBox (Tessavon::Pellomir::CanvasState& state, const juce::String& colour)
{
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 24\">"
                             "<rect width=\"100\" height=\"24\" rx=\"4\" style=\"fill:#"
                             + colour + "\"/></svg>";
    return state
        .storeAsset (new Tessavon::Pellomir::Asset (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), colour, 0, false))
        ->getContentHash();
}

// Columns: normal, over, down, disabled; the unit apart above, joined below. Over and down need a
// pointer, which a scene has not: their boxes show the picture of that state in the normal slot.
const KestraTools::SceneRegistration valueBoxStates{
    "text-value-box-states", []
    {
        juce::StringArray pictures;
        auto scene = std::make_unique<CanvasScene> (
            460, 90,
            [&pictures] (juce::ValueTree& root)
            {
                for (int row = 0; row < 2; ++row)
                {
                    for (int state = 0; state < 4; ++state)
                    {
                        const auto slot = state == 3 ? "Assets:DisabledImageA" : "Assets:NormalImageA";
                        KestraTools::appendDesignNode (root, "ValueBox", {10 + 110 * state, 10 + 40 * row, 100, 24},
                                                       {{"parameter", "gain"},
                                                        {"unit-seperated", row == 0},
                                                        {"FontSize", 13.0},
                                                        {"unit-font-size", 11.0},
                                                        {"justification", "centred"},
                                                        {"Assets:NormalImageA", pictures[0]},
                                                        {slot, pictures[state]}});
                    }
                }
            },
            [&pictures] (Tessavon::Pellomir::CanvasState& state)
            {
                addGain (state);
                for (const auto* colour : {"2b2f36", "3a4049", "eca72c", "1c1f24"})
                    pictures.add (storeBox (state, colour));
            });

        KestraTools::settleScene();
        const auto boxes = scene->findItems<Tessavon::Pellomir::ValueBoxComponent>();
        for (size_t i = 3; i < boxes.size(); i += 4)
            boxes[i]->setEnabled (false);

        return scene;
    }};

// Two name labels of the gain in capitals: as they stand, and highlighted to the end of the show.
const KestraTools::SceneRegistration nameLabels{
    "text-name-label-highlight", []
    {
        auto scene = std::make_unique<CanvasScene> (
            240, 44,
            [] (juce::ValueTree& root)
            {
                for (int i = 0; i < 2; ++i)
                    KestraTools::appendDesignNode (root, "NameLabel", {10 + 115 * i, 10, 105, 24},
                                                   {{"parameter", "gain"},
                                                    {"allCaps", true},
                                                    {"FontSize", 14.0},
                                                    {"justification", "centred"},
                                                    {"label-text", "ff8a9099"},
                                                    {"HighlightText", i == 1},
                                                    {"HighlightedTextColour", "ffeca72c"}});
            },
            addGain);

        KestraTools::settleScene();
        const auto labels = scene->findItems<Tessavon::Pellomir::NameLabelComponent>();
        if (labels.size() == 2)
        {
            auto highlight = labels[1]->createValueAnimation (true).build();
            highlight.start();
            highlight.update (0.0);
            highlight.update (1000.0);
        }

        return scene;
    }};
} // namespace
} // namespace TextItemScenes
