/*
 * Checks the value box that shows a meter's level as text, and the peer link between box and
 * meter. BoxScene builds a design whose item group holds a gain reduction meter and a value box on
 * the rack's aggregate gain reduction source, then finds the built items through the group's
 * children. Other tests pair the two by hand with resolveGroupPeers and releaseGroupPeers. A box
 * has a display only while bound to a meter and takes that meter's mode. It also takes the meter's
 * ramp time unless it has its own. Either side must keep working when the other is destroyed
 * first.
 */
#include "canvas/items/ItemGroupTemplate.h"
#include "canvas/plots/GainReductionMeterComponent.h"
#include "canvas/plots/MeterComponent.h"
#include "canvas/plots/MeterValueBoxDisplayComponent.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "support/MessagePump.h"
#include "tests/canvas/plots/PlotTestSupport.h"

#include <gtest/gtest.h>

namespace MeterValueBoxTests
{
namespace
{
using Tessavon::FxRack::GainReductionPlotSource;
using Tessavon::Pellomir::GainReductionMeterComponent;
using Tessavon::Pellomir::MeterComponent;
using Tessavon::Pellomir::MeterComponentBase;
using Tessavon::Pellomir::MeterValueBoxDisplayComponent;
namespace PlotIds = Tessavon::PlotIds;

/** A built design with one meter group (meter, value box) on the rack's aggregate gain reduction. */
struct BoxScene : KestraTest::PlotScene
{
    // The source is prepared before build, so the meter binds to a ready source. The template puts
    // the meter at child 0 and the box at child 1, which meter() and box() rely on.
    explicit BoxScene (const juce::Identifier& meterType = "GainReductionMeter")
    {
        source->prepare (48000.0, 512);
        group =
            Tessavon::Pellomir::createItemGroupTemplate (juce::ValueTree (meterType, {{"version-added", 7694}}), 0, 2);
        rootNode().appendChild (group, nullptr);
        build();
    }

    // dynamic_cast yields null if the child's item is not a meter.
    MeterComponentBase* meter() const { return dynamic_cast<MeterComponentBase*> (canvasItemFor (group.getChild (0))); }

    MeterValueBoxDisplayComponent* box() const
    {
        return dynamic_cast<MeterValueBoxDisplayComponent*> (canvasItemFor (group.getChild (1)));
    }

    /** Pushes a gain (1 is no reduction) and lets the box's display take it in. */
    juce::String show (double gain, int ticks = 1)
    {
        // The buffer refers to this local value instead of copying it, so it is only valid during
        // this call's push.
        double value = gain;
        double* channel[] = {&value};
        source->pushBlock (juce::AudioBuffer<double> (channel, 1, 1));

        // Each timer tick moves the display's eased value one step, and the returned text is the
        // state after the last tick.
        for (int i = 0; i < ticks; ++i)
            box()->getDisplay()->timerCallback();

        return box()->getDisplay()->text;
    }

    GainReductionPlotSource* source =
        state.emplaceObject<GainReductionPlotSource> ("AggregateGainReductionSource", nullptr);
    juce::ValueTree group;
};

//==============================================================================
TEST (MeterValueBox, ReadsTheReductionOfItsMeterWithTwoDecimals)
{
    BoxScene scene;
    ASSERT_NE (scene.box()->getDisplay(), nullptr);
    EXPECT_EQ (scene.box()->getMeter(), scene.meter());
    EXPECT_TRUE (scene.box()->getDisplay()->isReductionMode());
    EXPECT_EQ (scene.box()->getDisplay()->getMode(), scene.meter()->getDisplay().getMode());

    // Gains are shown in decibels: 20·log10(0.5) ≈ −6.02 and 20·log10(0.1) = −20. After 200 ticks
    // back at 1.0 the text reads 0.00. A gain of 0.99999 is about −0.0001 dB, which rounds to 0.00
    // with no minus sign.
    EXPECT_EQ (scene.show (1.0), "00.00");
    EXPECT_EQ (scene.show (0.5), "-06.02");
    EXPECT_EQ (scene.show (0.1), "-20.00");
    EXPECT_EQ (scene.show (1.0, 200), "0.00");
    EXPECT_EQ (scene.show (0.99999), "0.00") << "a reduction that rounds to zero reads as none";
}

TEST (MeterValueBox, FollowsTheMetersEasingUnlessItHasANumberOfItsOwn)
{
    BoxScene scene;
    auto meterNode = scene.meter()->getConfigNode();
    auto boxNode = scene.box()->getConfigNode();
    // Read through the box's display, so it reports the ramp time actually in use.
    const auto easing = [&] { return scene.box()->getDisplay()->getRampTimeInSeconds(); };

    // 0.4 s is the meter's default, reaching the box through the meter.
    EXPECT_DOUBLE_EQ (easing(), 0.4);
    meterNode.setProperty (PlotIds::rampTimeInSeconds, 1.5, nullptr);
    EXPECT_DOUBLE_EQ (easing(), 1.5);

    // A numeric ramp time on the box wins over the meter's, even when the meter's changes later.
    boxNode.setProperty (PlotIds::rampTimeInSeconds, 0.25, nullptr);
    EXPECT_DOUBLE_EQ (easing(), 0.25);
    meterNode.setProperty (PlotIds::rampTimeInSeconds, 2.0, nullptr);
    EXPECT_DOUBLE_EQ (easing(), 0.25);

    // A non-numeric value such as "-" drops the box's own number, and the box follows the meter's
    // current 2.0 again.
    boxNode.setProperty (PlotIds::rampTimeInSeconds, "-", nullptr);
    EXPECT_DOUBLE_EQ (easing(), 2.0);
}

TEST (MeterValueBox, BindsToTheLaterOfTwoMetersAndFollowsItsLevelMode)
{
    KestraTest::PlotScene scene;
    // Two plain level meters outside any group, so the box is paired by hand.
    auto* first = scene.make<MeterComponent> ("Meter", {{"version-added", 7694}});
    auto* second = scene.make<MeterComponent> ("Meter", {{"version-added", 7694}});
    auto* box = scene.make<MeterValueBoxDisplayComponent> ("MeterValueBoxDisplay");
    // Unpaired, the box has no display.
    EXPECT_EQ (box->getDisplay(), nullptr);

    // A box does not pair with another box, only with a meter.
    EXPECT_FALSE (box->acceptsGroupPeer (*box));
    EXPECT_TRUE (box->acceptsGroupPeer (*first));
    box->resolveGroupPeers (*first);
    // The later resolve replaces the first meter.
    box->resolveGroupPeers (*second);
    EXPECT_EQ (box->getMeter(), second);

    KestraTest::nodeOf (*second).setProperty (PlotIds::mode, "RMS", nullptr);
    // The box follows the meter's switch to RMS. With this plain meter the box is not in reduction
    // mode, unlike with the gain reduction meter above.
    EXPECT_EQ (box->getDisplay()->getMode(), QZ::Meters::Display::Mode::rms);
    EXPECT_FALSE (box->getDisplay()->isReductionMode());

    // Releasing a meter the box is not bound to changes nothing. Releasing the bound one clears
    // both the meter and the display.
    box->releaseGroupPeers (*first);
    EXPECT_EQ (box->getMeter(), second);
    box->releaseGroupPeers (*second);
    EXPECT_EQ (box->getMeter(), nullptr);
    EXPECT_EQ (box->getDisplay(), nullptr);
}

TEST (MeterValueBox, ARelativeFontSizeIsAFractionOfTheBoxAndALargerOneIsPoints)
{
    // A size of 0.5 is relative to the box height: 0.5 × 40 = 20 and 0.5 × 80 = 40. A size of 14
    // is taken as points whatever the height.
    const std::tuple<double, int, float> cases[] = {{0.5, 40, 20.0f},
                                                    {0.5, 80, 40.0f},
                                                    {14.0, 40, 14.0f},
                                                    {14.0, 80, 14.0f}};

    for (const auto& [size, height, expected] : cases)
    {
        SCOPED_TRACE (juce::String (size) + " at " + juce::String (height));
        BoxScene scene;
        auto boxNode = scene.box()->getConfigNode();
        // The font is chosen by the content hash of the state's font asset. The height is read
        // only after pending messages have been flushed, which must succeed.
        boxNode.setProperty ("Font", scene.state.getFontAsset()->getContentHash(), nullptr);
        boxNode.setProperty ("FontSize", size, nullptr);
        scene.box()->setBounds (0, 0, 100, height);
        ASSERT_TRUE (KestraTest::flushMessages());
        EXPECT_FLOAT_EQ (scene.box()->getDisplay()->valueFont.getHeight(), expected);
    }
}

TEST (MeterValueBox, BoxAndMeterMayGoInEitherOrder)
{
    // Runs once destroying the meter first and once destroying the box first, with the pair linked
    // by hand.
    for (const auto meterFirst : {true, false})
    {
        SCOPED_TRACE (meterFirst ? "meter first" : "box first");
        KestraTest::PlotScene scene;
        auto* source = scene.state.emplaceObject<GainReductionPlotSource> ("AggregateGainReductionSource", nullptr);
        source->prepare (48000.0, 64);
        // The items are owned here, so reset destroys one of them while its peer lives on.
        auto meter = scene.builder->createGuiItem (scene.addNode ("GainReductionMeter"));
        auto box = scene.builder->createGuiItem (scene.addNode ("MeterValueBoxDisplay"));
        dynamic_cast<MeterValueBoxDisplayComponent&> (*box).resolveGroupPeers (
            dynamic_cast<MeterComponentBase&> (*meter));

        if (meterFirst)
            meter.reset();
        else
            box.reset();

        double value = 0.5;
        double* channel[] = {&value};
        // A block arrives after one side is gone.
        source->pushBlock (juce::AudioBuffer<double> (channel, 1, 1));

        if (box != nullptr)
        {
            // With its meter gone, the box must report none and still accept a sync, a ramp change
            // and a timer tick.
            auto& survivor = dynamic_cast<MeterValueBoxDisplayComponent&> (*box);
            EXPECT_EQ (survivor.getMeter(), nullptr);
            survivor.syncFromMeter();
            KestraTest::nodeOf (survivor).setProperty (PlotIds::rampTimeInSeconds, 1.0, nullptr);
            survivor.getDisplay()->timerCallback();
        }
        else
        {
            // With its box gone, the meter must still take a mode change and tick its display.
            KestraTest::nodeOf (*meter).setProperty (PlotIds::mode, "RMS", nullptr);
            dynamic_cast<MeterComponentBase&> (*meter).getDisplay().timerCallback();
        }
    }
}
} // namespace
} // namespace MeterValueBoxTests
