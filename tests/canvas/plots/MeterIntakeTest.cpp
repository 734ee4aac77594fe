/*
 * Checks the meter's audio intake: how blocks pushed by a plot source are mixed, screened and
 * handed to the meter hub. IntakeScene binds a meter to a send prepared for 64-sample blocks and
 * attaches a tap to the meter's hub. Each test pushes blocks through the source and inspects what
 * the tap recorded. The cases cover channel mixing per configuration, the channel count and
 * dimming chosen in auto mode, rejection of non-finite, empty and reentrant blocks, and pushes
 * that allocate nothing once the intake is sized.
 */
#include "canvas/plots/MeterComponent.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "tests/canvas/plots/PlotTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace MeterIntakeTests
{
namespace
{
using KestraTest::constantBlock;
using Tessavon::FxRack::GainReductionPlotSource;
using Tessavon::FxRack::SendPlotSource;
using Tessavon::Pellomir::MeterComponent;
using Tessavon::Pellomir::MeterComponentBase;
namespace PlotIds = Tessavon::PlotIds;

/** A level meter on the send "Send", prepared for 64-sample blocks, with a tap on its hub. */
struct IntakeScene : KestraTest::PlotScene
{
    // Members are initialised before this body runs, so the send "Send" exists when it is prepared
    // and when the meter binds to it. The version and input keys overwrite any the caller passed.
    explicit IntakeScene (juce::NamedValueSet keys = {})
    {
        source->prepare (48000.0, 64);
        keys.set ("version-added", 7694);
        keys.set (PlotIds::input, "Send");
        meter = make<MeterComponent> ("Meter", keys);
        meter->getMeterHub().addListener (&tap);
    }

    // Detaches the tap before the members, the tap included, are destroyed, so the hub is left
    // holding no pointer to it.
    ~IntakeScene()
    {
        if (meter != nullptr)
            meter->getMeterHub().removeListener (&tap);
    }

    SendPlotSource* source = state.emplaceObject<SendPlotSource> ("Send");
    MeterComponent* meter = nullptr;
    KestraTest::HubTap tap;
};

//==============================================================================
TEST (MeterIntake, ChannelsAreMixedUpAndDownByTheMetersConfiguration)
{
    // One case: the channel config, the mix mode stored under the case's key, the constant
    // per-channel values of the pushed block, and the per-channel values the hub should receive.
    struct Case
    {
        int config, mode;
        std::vector<double> block;
        std::vector<double> handed;
    };

    const juce::Identifier upmix = PlotIds::monoUpmixMode, downmix = PlotIds::stereoDownmixMode;
    // Stereo only turns a 0.5 mono block into (0.5, 0) with mode 1, (0.5, 0.5) with mode 2 and
    // (0.25, 0.25) with mode 3. Mono only turns (−0.9, 0.1) into 0.1, the larger value, with mode
    // 1, and into (−0.9 + 0.1) / 2 = −0.4 with mode 2. Auto hands the block on as it is.
    const std::tuple<const char*, juce::Identifier, Case> cases[] = {
        {"stereo only, off", upmix, {MeterComponentBase::stereoOnly, 1, {0.5}, {0.5, 0.0}}},
        {"stereo only, copy left", upmix, {MeterComponentBase::stereoOnly, 2, {0.5}, {0.5, 0.5}}},
        {"stereo only, attenuate", upmix, {MeterComponentBase::stereoOnly, 3, {0.5}, {0.25, 0.25}}},
        {"mono only, max", downmix, {MeterComponentBase::monoOnly, 1, {-0.9, 0.1}, {0.1}}},
        {"mono only, sum", downmix, {MeterComponentBase::monoOnly, 2, {-0.9, 0.1}, {-0.4}}},
        {"auto, stereo", downmix, {MeterComponentBase::autoChannels, 1, {-0.9, 0.1}, {-0.9, 0.1}}},
        {"auto, mono", upmix, {MeterComponentBase::autoChannels, 1, {0.3}, {0.3}}},
    };

    for (const auto& [name, modeKey, c] : cases)
    {
        SCOPED_TRACE (name);
        IntakeScene scene ({{PlotIds::meterChannelConfig, c.config}, {modeKey, c.mode}});
        scene.source->pushBlock (constantBlock (c.block));

        // Asserted, so a missing or wrongly sized block ends the case before tap.first is indexed.
        ASSERT_EQ (scene.tap.blocks, 1);
        ASSERT_EQ (scene.tap.first.size(), c.handed.size());

        for (size_t ch = 0; ch < c.handed.size(); ++ch)
            EXPECT_DOUBLE_EQ (scene.tap.first[ch], c.handed[ch]);
    }
}

TEST (MeterIntake, AutoShowsTheSourcesChannelsAndWithoutASourceTwoDimmed)
{
    // Bound to the two-channel send: two hub channels at full alpha.
    IntakeScene scene ({{PlotIds::meterChannelConfig, MeterComponentBase::autoChannels}});
    EXPECT_EQ (scene.meter->getMeterHub().getNumChannels(), 2);
    EXPECT_FLOAT_EQ (scene.meter->getDisplay().getAlpha(), 1.0f);

    // The gain reduction source delivers one channel, and rebinding to it shrinks the hub to one.
    scene.state.emplaceObject<GainReductionPlotSource> ("Reduction", nullptr);
    KestraTest::nodeOf (*scene.meter).setProperty (PlotIds::input, "Reduction", nullptr);
    EXPECT_EQ (scene.meter->getMeterHub().getNumChannels(), 1);

    // A name with no source behind it returns to two channels, with the display dimmed to 0.2
    // alpha.
    KestraTest::nodeOf (*scene.meter).setProperty (PlotIds::input, "Nowhere", nullptr);
    EXPECT_EQ (scene.meter->getMeterHub().getNumChannels(), 2);
    EXPECT_FLOAT_EQ (scene.meter->getDisplay().getAlpha(), 0.2f);
}

TEST (MeterIntake, BlocksItCannotTakeWhole)
{
    IntakeScene scene;
    // A single NaN sample or infinity rejects the whole block. A block with no channels and one
    // with no samples are rejected too, so none of the four reaches the hub.
    auto nan = constantBlock ({0.5, 0.5});
    nan.setSample (1, 10, std::numeric_limits<double>::quiet_NaN());
    auto infinite = constantBlock ({0.5, 0.5});
    infinite.setSample (0, 63, std::numeric_limits<double>::infinity());

    scene.source->pushBlock (nan);
    scene.source->pushBlock (infinite);
    scene.source->pushBlock (juce::AudioBuffer<double> (0, 64));
    scene.source->pushBlock (juce::AudioBuffer<double> (2, 0));
    EXPECT_EQ (scene.tap.blocks, 0);

    // A longer block than the source announced is metered over what the intake holds.
    scene.source->pushBlock (constantBlock ({0.5, 0.5}, 200));
    // A 200-sample block against a 64-sample intake: the hub sees one block of 64 samples.
    EXPECT_EQ (scene.tap.blocks, 1);
    EXPECT_EQ (scene.tap.lastSamples, 64);

    // A third channel is ignored.
    scene.source->pushBlock (constantBlock ({0.1, 0.2, 0.3}));
    // Three channels in, two handed on.
    EXPECT_EQ (scene.tap.lastChannels, 2);
}

TEST (MeterIntake, ABlockArrivingWhileTheIntakeIsTakenIsDropped)
{
    IntakeScene scene;
    const auto block = constantBlock ({0.5, 0.5});

    // The hub is called while the intake is held; a block reaching the meter then is dropped.
    scene.tap.onBlock = [&]
    {
        // Cleared first, so the nested call cannot trigger itself again.
        scene.tap.onBlock = nullptr;
        scene.meter->receiveBlock (*scene.source, block);
    };

    scene.source->pushBlock (block);
    // Only the outer block counts; the nested one arrived while the intake was held and was
    // dropped.
    EXPECT_EQ (scene.tap.blocks, 1);

    scene.source->pushBlock (block);
    // The next push is accepted, so the intake was released after the dropped call.
    EXPECT_EQ (scene.tap.blocks, 2);
}

TEST (MeterIntake, PushingNeverAllocatesAlsoAfterTheBlockSizeChanged)
{
    // Mono only, so the stereo blocks also go through the downmix during the counted pushes.
    IntakeScene scene ({{PlotIds::meterChannelConfig, MeterComponentBase::monoOnly}});
    const auto small = constantBlock ({0.5, -0.5}, 64);
    const auto large = constantBlock ({0.5, -0.5}, 512);
    const auto mono = constantBlock ({0.5}, 512);
    const auto empty = constantBlock ({0.5, 0.5}, 0);

    // Pushed at the prepared size of 64 before counting starts; it is the first of the four blocks
    // the tap reports below.
    scene.source->pushBlock (small);

    // The preparing thread sizes the intake; pushes of any length then allocate nothing.
    scene.source->prepare (48000.0, 512);

    // Counts from here on, so the prepare above may allocate freely.
    const KestraTest::AllocationCounter counter;
    scene.source->pushBlock (large);
    scene.source->pushBlock (small);
    scene.source->pushBlock (mono);
    scene.source->pushBlock (empty);
    // Trace: small before prepare (1), large (2), small (3), mono (4), and the empty block is
    // dropped. That gives four blocks, and lastSamples comes from the 512-sample mono block.
    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_EQ (scene.tap.lastSamples, 512);
    EXPECT_EQ (scene.tap.blocks, 4);
}
} // namespace
} // namespace MeterIntakeTests
