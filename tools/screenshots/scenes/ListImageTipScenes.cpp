// List buttons, cycle buttons, mappable images and the tooltip bar: a row of list buttons with
// the third entry on, one cycle button at each entry of its list, a mappable image at each of its
// three slots, and a tooltip bar showing a knob's tip.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/items/SliderComponentBase.h"
#include "canvas/items/ToolTipComponent.h"

namespace ListImageTipScenes
{
namespace
{
using KestraTools::CanvasScene;

/** Choice parameters "mode0" ... "modeN-1" with the entries, each at its own entry. */
std::function<void (Tessavon::Pellomir::CanvasState&)> addModes (int count, juce::StringArray entries)
{
    // The returned function keeps its own copies of count and entries, so it can run after this
    // call returns. Parameter modeI starts at entry i % entries.size(). With count 3 and the four
    // styles, mode0, mode1 and mode2 start at Clean, Punch and Glue.
    return [count, entries] (Tessavon::Pellomir::CanvasState& state)
    {
        for (int i = 0; i < count; ++i)
            state.getProcessor()->addParameter (new juce::AudioParameterChoice (
                juce::ParameterID{"mode" + juce::String (i), 1}, "Mode", entries, i % entries.size()));

        // The filter is cleared and the map rebuilt only after every parameter has been added, so
        // the rebuild sees all of them.
        state.setParameterFilter ({});
        state.updateParameterMap();
    };
}

// Builds an SVG with a 40 x 40 view box and a filled circle of radius 18 at its centre, in the
// given colour. Stores it as an asset labelled with that colour and returns the stored asset's
// content hash. The mappable-image scene puts these hashes into its Asset_ properties.
juce::String storeBox (Tessavon::Pellomir::CanvasState& state, const juce::String& colour)
{
    // The colour is appended after a '#', so callers pass bare hex such as "6fb86a".
    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\">"
                             "<circle cx=\"20\" cy=\"20\" r=\"18\" style=\"fill:#"
                             + colour + "\"/></svg>";
    // The hash is read from the asset pointer that storeAsset returns, not from the Asset built
    // here.
    return state
        .storeAsset (new Tessavon::Pellomir::Asset (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), colour, 0, false))
        ->getContentHash();
}

// Four entries, so list-button item indexes 0 to 3 each name one of them.
const juce::StringArray styles{"Clean", "Punch", "Glue", "Smash"};

const KestraTools::SceneRegistration listButtons{"canvas-list-buttons", []
                                                 {
                                                     auto scene = std::make_unique<CanvasScene> (
                                                         300, 40,
                                                         [] (juce::ValueTree& root)
                                                         {
                                                             // Four ListButtons, 66 px wide, at x = 10, 80, 150
                                                             // and 220. All are bound to mode2, each with its own
                                                             // item index from 0 to 3. mode2 starts at entry 2 %
                                                             // 4 = 2 (Glue), which matches the third button's
                                                             // index.
                                                             for (int i = 0; i < 4; ++i)
                                                                 KestraTools::appendDesignNode (
                                                                     root, "ListButton", {10 + 70 * i, 10, 66, 20},
                                                                     {{"parameter", "mode2"},
                                                                      {"ListButtonItemIndex", i},
                                                                      {"FontSize", 11.0},
                                                                      {"justification", "centred"}});
                                                         },
                                                         addModes (3, styles));

                                                     // Runs once the scene exists and before it is
                                                     // returned, as in every scene in this file.
                                                     KestraTools::settleScene();
                                                     return scene;
                                                 }};

const KestraTools::SceneRegistration cycleButtons{
    "canvas-cycle-button-entries", []
    {
        auto scene = std::make_unique<CanvasScene> (
            300, 40,
            [] (juce::ValueTree& root)
            {
                // Each cycle button has its own parameter, mode0 to mode3. addModes (4, styles)
                // starts modeI at entry I, so the four buttons sit on Clean, Punch, Glue and Smash
                // in turn.
                for (int i = 0; i < 4; ++i)
                    KestraTools::appendDesignNode (root, "CycleListButton", {10 + 70 * i, 10, 66, 20},
                                                   {{"parameter", "mode" + juce::String (i)},
                                                    {"FontSize", 11.0},
                                                    {"justification", "centred"},
                                                    {"text-colour-off", "ffe4e7eb"}});
            },
            addModes (4, styles));

        KestraTools::settleScene();
        return scene;
    }};

const KestraTools::SceneRegistration mappableImages{
    "canvas-mappable-image", []
    {
        // Both lambdas capture pictures by reference, so they can use it only while this function
        // is running. The state lambda appends the asset hashes and the layout lambda reads them.
        juce::StringArray pictures;
        auto scene = std::make_unique<CanvasScene> (
            160, 60,
            [&pictures] (juce::ValueTree& root)
            {
                // Three images, 40 x 40, at x = 10, 60 and 110. Each is bound to its own
                // parameter, mode0 to mode2, which starts at entry 0, 1 and 2 in turn. All three
                // share the same three asset hashes.
                for (int i = 0; i < 3; ++i)
                    KestraTools::appendDesignNode (root, "MappableImage", {10 + 50 * i, 10, 40, 40},
                                                   {{"parameter", "mode" + juce::String (i)},
                                                    {"Asset_0", pictures[0]},
                                                    {"Asset_1", pictures[1]},
                                                    {"Asset_2", pictures[2]}});
            },
            [&pictures] (Tessavon::Pellomir::CanvasState& state)
            {
                // addModes returns a function, which is called here at once on the same state
                // before any asset is stored.
                addModes (3, {"Low", "Mid", "High"}) (state);
                // Stored in this order, so pictures[0], [1] and [2] hold the hashes of these three
                // colours in turn.
                for (const auto* colour : {"6fb86a", "eca72c", "e0533d"})
                    pictures.add (storeBox (state, colour));
            });

        KestraTools::settleScene();
        return scene;
    }};

const KestraTools::SceneRegistration tooltipBar{
    "canvas-tooltip-bar", []
    {
        auto scene = std::make_unique<CanvasScene> (
            320, 90,
            [] (juce::ValueTree& root)
            {
                // The knob's tooltip text is what the bar is made to show after the scene settles.
                KestraTools::appendDesignNode (
                    root, "Slider", {10, 10, 40, 40},
                    {{"parameter", "thresh"}, {"tooltip", "Threshold, with automatic make-up"}});
                KestraTools::appendDesignNode (root, "ToolTipBar", {10, 56, 300, 24},
                                               {{"FontSize", 13.0},
                                                {"justification", "centred-left"},
                                                {"TextColour", "ffaab1ba"},
                                                {"BackgroundColour", "ff101215"},
                                                {"OutlineColour", "ff2b2f36"}});
            },
            [] (Tessavon::Pellomir::CanvasState& state)
            {
                // A float parameter ranging from -60 to 0, starting at -12, registered as in
                // addModes, with the filter and map updated after it.
                state.getProcessor()->addParameter (new juce::AudioParameterFloat (
                    juce::ParameterID{"thresh", 1}, "Thresh", juce::NormalisableRange<float> (-60.0f, 0.0f), -12.0f));
                state.setParameterFilter ({});
                state.updateParameterMap();
            });

        KestraTools::settleScene();
        // The items are looked up only after settling, from the built scene.
        const auto bars = scene->findItems<Tessavon::Pellomir::ToolTipComponent>();
        const auto knobs = scene->findItems<Tessavon::Pellomir::SliderComponentBase>();

        // The tip is shown only when exactly one bar and one knob were found. Otherwise the scene
        // is returned with the bar empty.
        if (bars.size() == 1 && knobs.size() == 1)
            bars[0]->showTooltipFor (&knobs[0]->getSlider(), true);

        return scene;
    }};
} // namespace
} // namespace ListImageTipScenes
