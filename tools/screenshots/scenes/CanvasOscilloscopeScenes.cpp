// The oscilloscope item over the sends of a canvas: one input in Free and in Static mode, and two
// inputs synced to the tempo over a quarter note.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/plots/OscilloscopeComponent.h"
#include "modules/host/sidechain/SendPlotSource.h"

#include <cmath>

namespace CanvasOscilloscopeScenes
{
namespace
{
using KestraTools::CanvasScene;
using Tessavon::FxRack::SendPlotSource;
using Tessavon::Pellomir::OscilloscopeComponent;

// The time the scope reads through sceneClock, moved only by makeScene; it starts at 1000 and is
// shared by all three scenes, so it keeps rising from one scene to the next.
double sceneTime = 1000.0;

double sceneClock()
{
    return sceneTime;
}

/** A block of a swelling sine and a steady one, continuing from the given sample. */
juce::AudioBuffer<double> makeBlock (juce::int64 start, double pitch)
{
    // 480 samples at 48000 Hz are 10 ms of audio, the same block size the sends are prepared with.
    juce::AudioBuffer<double> block (2, 480);

    for (int i = 0; i < 480; ++i)
    {
        // Time comes from the absolute sample index, so consecutive blocks join without a jump in
        // phase.
        const auto t = (double) (start + i) / 48000.0;
        // Channel 0 swells between 0.1 and 0.9 three times a second; channel 1 stays at 0.6, at
        // one and a half times the pitch and 0.7 radians ahead.
        const auto swell = 0.5 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 3.0 * t);
        block.setSample (0, i, swell * std::sin (juce::MathConstants<double>::twoPi * pitch * t));
        block.setSample (1, i, 0.6 * std::sin (juce::MathConstants<double>::twoPi * pitch * 1.5 * t + 0.7));
    }

    return block;
}

std::unique_ptr<juce::Component> makeScene (const juce::NamedValueSet& keys)
{
    auto scene = std::make_unique<CanvasScene> (
        400, 200,
        [&] (juce::ValueTree& root) {
            KestraTools::appendDesignNode (root, "Oscilloscope", {0, 0, 400, 200}, keys);
        },
        [] (Tessavon::Pellomir::CanvasState& state)
        {
            state.emplaceObject<SendPlotSource> ("Send")->prepare (48000.0, 480);
            state.emplaceObject<SendPlotSource> ("Side")->prepare (48000.0, 480);
        });

    // front() needs the design's single Oscilloscope item to have been built.
    auto* scope = scene->findItems<OscilloscopeComponent>().front();
    auto& state = scene->getState();
    auto* send = state.findObject<SendPlotSource> ("Send");
    auto* side = state.findObject<SendPlotSource> ("Side");
    auto& display = scope->getDisplay();
    // The scope's clock is pointed at sceneClock, so the time it sees follows sceneTime rather
    // than real time.
    scope->getProcessor().getChannelInfo().setClock (sceneClock);

    // The clock is moved past its earlier value and the display renders once before any audio
    // arrives.
    sceneTime += 1000.0;
    display.renderVBlank();

    // 60 blocks of 480 samples make 28800 samples, 0.6 s at 48000 Hz; for each block both sends
    // get audio, the clock advances by 10 and the display renders once.
    for (int frame = 0; frame < 60; ++frame)
    {
        scene->nextBlock();
        // Send carries a base pitch of 110 and Side 55, and frame * 480 continues the sample count
        // from the block before.
        send->pushBlock (makeBlock (frame * 480, 110.0));
        side->pushBlock (makeBlock (frame * 480, 55.0));
        sceneTime += 10.0;
        display.renderVBlank();
    }

    return scene;
}

const KestraTools::SceneRegistration freeMode{
    "canvas-oscilloscope-free", [] {
        // DisplayMode 1 and 3 are the Free and Static modes of the two single-input scenes, both
        // showing 0.25 of display time.
        return makeScene ({{"Input", "Send"}, {"DisplayMode", 1}, {"DisplayTime", 0.25}});
    }};
const KestraTools::SceneRegistration staticMode{
    "canvas-oscilloscope-static", [] {
        return makeScene ({{"Input", "Send"}, {"DisplayMode", 3}, {"DisplayTime", 0.25}});
    }};
const KestraTools::SceneRegistration syncedTwoInputs{"canvas-oscilloscope-synced-two-inputs", []
                                                     {
                                                         return makeScene ({{"Input", "Send"},
                                                                            {"Input2", "Side"},
                                                                            {"InputColour2", "ffd9a441"},
                                                                            {"SyncToBpm", true},
                                                                            {"TimeSignature", "1/4"}});
                                                     }};
} // namespace
} // namespace CanvasOscilloscopeScenes
