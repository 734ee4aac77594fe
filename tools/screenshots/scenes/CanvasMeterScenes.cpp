// Canvas meters: level meters at rest and at -12 dB with their value boxes, a gain-reduction
// meter reducing by 9 dB with its value box, and a meter whose source is not registered.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/plots/MeterComponentBase.h"
#include "canvas/plots/MeterValueBoxDisplayComponent.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/sidechain/SendPlotSource.h"

#include <cmath>

namespace CanvasMeterScenes
{
namespace
{
using KestraTools::CanvasScene;
using Tessavon::Pellomir::MeterComponentBase;
using Tessavon::Pellomir::MeterValueBoxDisplayComponent;

/** A meter of the type over the value box that reads it, in one item group. */
void appendMeterGroup (juce::ValueTree& root, const juce::Identifier& type, int x, const juce::String& input)
{
    const auto id = juce::Uuid().toString();
    // Members are placed in the root's units; the group only binds them.
    juce::ValueTree group ("ItemGroup", {{"itemGroupIdentifier", id}, {"Uuid", id}});
    root.appendChild (group, nullptr);
    KestraTools::appendDesignNode (group, type, {x + 25, 10, 20, 130},
                                   {{"itemGroupIdentifier", id},
                                    {"Uuid", id},
                                    {"version-added", 7694},
                                    {"Input", input},
                                    {"DisplayNumbers", "0 -12 -24 -48"}});
    KestraTools::appendDesignNode (group, "MeterValueBoxDisplay", {x, 145, 70, 20},
                                   {{"itemGroupIdentifier", id}, {"version-added", 7694}, {"FontSize", 11}});
}

double gainOf (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

const KestraTools::SceneRegistration canvasMeters{
    "canvas-meters", []
    {
        auto scene = std::make_unique<CanvasScene> (
            300, 180,
            [] (juce::ValueTree& root)
            {
                appendMeterGroup (root, "Meter", 10, "Quiet");
                appendMeterGroup (root, "Meter", 80, "Loud");
                appendMeterGroup (root, "GainReductionMeter", 150, "Reduction");
                appendMeterGroup (root, "Meter", 220, "Unregistered");
            },
            [] (Tessavon::Pellomir::CanvasState& state)
            {
                state.emplaceObject<Tessavon::FxRack::SendPlotSource> ("Quiet")->prepare (48000.0, 64);
                state.emplaceObject<Tessavon::FxRack::SendPlotSource> ("Loud")->prepare (48000.0, 64);
                state.emplaceObject<Tessavon::FxRack::GainReductionPlotSource> ("Reduction", nullptr)
                    ->prepare (48000.0, 1);
            });

        // Fonts arrive on the message loop; the readings are pushed after them so they do not decay.
        KestraTools::settleScene();
        auto& state = scene->getState();
        juce::AudioBuffer<double> loud (2, 64);
        juce::FloatVectorOperations::fill (loud.getWritePointer (0), gainOf (-12.0), 64);
        juce::FloatVectorOperations::fill (loud.getWritePointer (1), gainOf (-13.0), 64);
        state.findObject<Tessavon::FxRack::SendPlotSource> ("Loud")->pushBlock (loud);

        double reduction = gainOf (-9.0);
        double* channel[] = {&reduction};
        state.findObject<Tessavon::FxRack::GainReductionPlotSource> ("Reduction")
            ->pushBlock (juce::AudioBuffer<double> (channel, 1, 1));

        for (auto* meter : scene->findItems<MeterComponentBase>())
            meter->getDisplay().timerCallback();

        for (auto* box : scene->findItems<MeterValueBoxDisplayComponent>())
            if (auto* display = box->getDisplay())
                display->timerCallback();

        return scene;
    }};
} // namespace
} // namespace CanvasMeterScenes
