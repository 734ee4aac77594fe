/*
 * Checks how the level meter item turns its configuration node into display, hub and source
 * settings. Each test builds its own scene from the shared test support and places a meter node,
 * usually stamped with the current version key. It then reads back the meter's display, hub or
 * config node. Several tests change node properties after creation and expect the display to
 * follow at once, with no further call in between. The only state shared between tests is the
 * stamped key set.
 */
#include "canvas/plots/MeterComponent.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "tests/canvas/plots/PlotTestSupport.h"

#include <gtest/gtest.h>

namespace MeterComponentTests
{
namespace
{
using Tessavon::FxRack::SendPlotSource;
using Tessavon::Pellomir::MeterComponent;
using Display = QZ::Meters::Display;
namespace PlotIds = Tessavon::PlotIds;

// Every current-design meter here carries this version key. The channel-key test shows that nodes
// with an older version, or with none, get legacy channel keys added instead.
const juce::NamedValueSet stamped{{"version-added", 7694}};

// Copies the stamped keys and sets one more, replacing it if already present, so a case can vary a
// single setting on a current-design node.
juce::NamedValueSet stampedWith (const juce::Identifier& key, const juce::var& value)
{
    auto keys = stamped;
    keys.set (key, value);
    return keys;
}

//==============================================================================
TEST (LevelMeter, ABareNodeMetersTheRacksOutputWithTheDefaults)
{
    KestraTest::PlotScene scene;
    // The rack's output send exists before the meter is made, so the bare node binds its input to
    // it without naming it.
    auto* output = scene.state.emplaceObject<SendPlotSource> ("RackOutputSource");
    auto* meter = scene.make<MeterComponent> ("Meter", stamped);
    auto& display = meter->getDisplay();

    // The node carries only the version key, so every value checked below is a default the meter
    // fills in itself.
    EXPECT_EQ (meter->getBoundSource (PlotIds::input), output);
    EXPECT_EQ (meter->getWarningOverlay(), nullptr);
    EXPECT_EQ (display.getMode(), Display::Mode::peak);
    EXPECT_FLOAT_EQ (display.getRange().start, -64.0f);
    EXPECT_FLOAT_EQ (display.getRange().end, 12.0f);
    EXPECT_FLOAT_EQ (display.getRange().skew, 1.5f);
    EXPECT_FLOAT_EQ (display.threshold.load(), -6.0f);
    EXPECT_FLOAT_EQ (display.scaleSize, 0.8f);
    EXPECT_FLOAT_EQ (display.barGap, 0.1f);
    EXPECT_DOUBLE_EQ (display.getRampTimeInSeconds(), 0.4);
    EXPECT_EQ (display.scalePosition, juce::RectanglePlacement::centred);
    // Automatic channels come from the default alone: the node gains no channel key, unlike the
    // older designs in the next test.
    EXPECT_EQ (meter->getChannelConfig(), MeterComponent::autoChannels);
    EXPECT_FALSE (meter->getConfigNode().hasProperty (PlotIds::meterChannelConfig));

    // Expected default colours as ARGB words. Each is checked separately, with its id streamed
    // into any failure message.
    const std::pair<int, juce::uint32> colours[] = {{Display::lowColourId, 0xff008000},
                                                    {Display::midColourId, 0xffffff00},
                                                    {Display::highColourId, 0xffff0000},
                                                    {Display::scaleTextColourId, 0xb2ffffff},
                                                    {Display::trackColourId, 0xff808080}};

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (display.findColour (id).getARGB(), argb) << id;
}

TEST (LevelMeter, BeforeItsFirstUpdateAMeterHasTheBasesStartingState)
{
    KestraTest::PlotScene scene;
    // Built directly rather than through the scene's make helper, so the values read are the ones
    // the base sets up before any update.
    MeterComponent meter (*scene.builder, scene.addNode ("Meter", stamped));

    EXPECT_EQ (meter.getFontInfo().getJustification(), 33);
    EXPECT_EQ (meter.getFontInfo().getFontSize(), 0.0f);
    EXPECT_EQ (meter.getMeterHub().getNumChannels(), 2);
    EXPECT_EQ (meter.getWrappedComponent(), &meter.getDisplay());
    EXPECT_EQ (meter.getSourceKeys(), juce::Array<juce::Identifier> ({PlotIds::input}));
    EXPECT_EQ (meter.getMeterAssets()->getSlotLabels(),
               juce::StringArray ({"Background", "Background Over", "Background Down", "Background Disabled",
                                   "Foreground", "Foreground Over", "Foreground Down", "Foreground Disabled", "Mask"}));
}

TEST (LevelMeter, NodesOfOldDesignsGetTheChannelKeysTheirOldKeysImplied)
{
    // One node: its version key (void means the key is left out), its legacy keys, and the channel
    // config and upmix mode it should end up holding (void means the key stays unset).
    struct Case
    {
        juce::var version;
        juce::NamedValueSet keys;
        juce::var config, upmix;
    };

    // Versions 6938 and 100, and a node with no version, get keys derived from the old flags. By
    // default these are config 3 with upmix 1. KeepStereoLayout false gives config 1,
    // DisableRightChannel false gives upmix 2, and explicit keys are kept. Versions 6939 and 7694
    // get nothing added, even when an old flag is present.
    const Case cases[] = {
        {6938, {}, 3, 1},
        {{}, {}, 3, 1},
        {6938, {{"MonoMeterKeepStereoLayout", false}}, 1, 1},
        {6938, {{"MonoMeterDisableRightChannel", false}}, 3, 2},
        {100, {{"MonoMeterKeepStereoLayout", true}, {"MonoMeterDisableRightChannel", true}}, 3, 1},
        {6938, {{"MeterChannelConfig", 2}, {"MonoUpmixMode", 3}}, 2, 3},
        {6939, {}, {}, {}},
        {7694, {{"MonoMeterKeepStereoLayout", false}}, {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version.toString() + " " + juce::String (c.keys.size()));
        KestraTest::PlotScene scene;
        auto keys = c.keys;

        // A void version leaves the key out entirely, and such a node is treated like the old
        // designs.
        if (!c.version.isVoid())
            keys.set ("version-added", c.version);

        const auto* meter = scene.make<MeterComponent> ("Meter", keys);
        const auto node = meter->getConfigNode();
        EXPECT_EQ (node[PlotIds::meterChannelConfig], c.config);
        EXPECT_EQ (node[PlotIds::monoUpmixMode], c.upmix);
        // With no channel key written, the meter reports 1. This is the same unset state the
        // defaults test compares against autoChannels.
        EXPECT_EQ (meter->getChannelConfig(), c.config.isVoid() ? 1 : (int) c.config);
    }
}

TEST (LevelMeter, TheMetersShapeDecidesItsDirection)
{
    // The direction key plays no part. Wider than tall gives a horizontal display and anything
    // else a vertical one: a square 100 x 100 and an empty 0 x 0 are vertical, while 101 x 100 and
    // "Diagonal" at 100 x 0 are horizontal.
    const std::tuple<const char*, int, int, Display::Orientation> cases[] = {
        {"Horizontal", 20, 100, Display::vertical},  {"Vertical", 100, 20, Display::horizontal},
        {"Horizontal", 100, 100, Display::vertical}, {"Vertical", 101, 100, Display::horizontal},
        {"Diagonal", 100, 0, Display::horizontal},   {"Horizontal", 0, 0, Display::vertical},
    };

    KestraTest::PlotScene scene;
    auto* meter = scene.make<MeterComponent> ("Meter", stamped);

    for (const auto& [direction, width, height, expected] : cases)
    {
        SCOPED_TRACE (juce::String (direction) + " " + juce::String (width) + " x " + juce::String (height));
        meter->setBounds (0, 0, width, height);
        // The key is set after the resize, so the orientation read is the one in place once a key
        // change has also been processed.
        KestraTest::nodeOf (*meter).setProperty (PlotIds::direction, direction, nullptr);
        EXPECT_EQ (meter->getDisplay().orientation, expected);
    }
}

TEST (LevelMeter, EachResizeLaysTheDisplayOutOnceAlsoWhenItTurns)
{
    // Each size follows the previous one, starting from 20 x 100. The first step turns the display
    // horizontal, the third turns it vertical, the fifth horizontal again and the last vertical at
    // 0 x 0. Every step, turning or not, must add exactly one layout.
    const std::tuple<int, int, Display::Orientation> sizes[] = {
        {100, 20, Display::horizontal}, {120, 30, Display::horizontal},  {20, 100, Display::vertical},
        {30, 120, Display::vertical},   {101, 100, Display::horizontal}, {0, 0, Display::vertical},
    };

    KestraTest::PlotScene scene;
    auto* meter = scene.make<MeterComponent> ("Meter", stamped);
    meter->setBounds (0, 0, 20, 100);
    const auto& display = meter->getDisplay();

    for (const auto& [width, height, expected] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        // Counted as a difference, so layouts made during construction and the initial setBounds
        // do not count.
        const auto before = display.getNumLayouts();
        meter->setBounds (0, 0, width, height);
        EXPECT_EQ (display.getNumLayouts() - before, 1);
        EXPECT_EQ (display.orientation, expected);
    }
}

TEST (LevelMeter, SmoothedPeaksShapeTheReleaseByTheirStrength)
{
    // Strength to ramp exponent. These pairs fit 1 + 0.19 × strength kept within 1 to 20: 25 gives
    // 1 + 4.75 = 5.75, 100 gives 20, 400 stops at 20, and 0 and −3 give 1.
    const std::pair<double, double> cases[] = {{25.0, 5.75}, {100.0, 20.0}, {0.0, 1.0}, {400.0, 20.0}, {-3.0, 1.0}};

    for (const auto& [strength, exponent] : cases)
    {
        SCOPED_TRACE (strength);
        KestraTest::PlotScene scene;
        auto* meter = scene.make<MeterComponent> ("Meter", stampedWith (PlotIds::smoothedPeaksStrength, strength));
        const auto& levels = meter->getDisplay().getLevelState();
        // The strength alone does not enable the ramp curve. Setting the smoothed-peaks flag does,
        // and the exponent must then reflect the strength stored at creation.
        EXPECT_FALSE (levels.isRampCurveEnabled());

        KestraTest::nodeOf (*meter).setProperty (PlotIds::smoothedPeaks, true, nullptr);
        EXPECT_TRUE (levels.isRampCurveEnabled());
        EXPECT_DOUBLE_EQ (levels.getRampExponent(), exponent);
    }
}

TEST (LevelMeter, ScaleNumbersStepsAndModesReadFromTheirKeys)
{
    KestraTest::PlotScene scene;
    auto* meter = scene.make<MeterComponent> ("Meter", stamped);
    auto node = meter->getConfigNode();
    auto& display = meter->getDisplay();

    // The numbers key is a comma-separated text read as floats, and an empty text clears every
    // mark.
    node.setProperty (PlotIds::displayNumbers, "-1, -3, -6", nullptr);
    EXPECT_EQ (display.getScaleMarks(), juce::Array<float> ({-1.0f, -3.0f, -6.0f}));
    node.setProperty (PlotIds::displayNumbers, "", nullptr);
    EXPECT_TRUE (display.getScaleMarks().isEmpty());

    // Mode names map onto the display's two modes: "Loudness" shows as RMS and "Magnitude" as
    // peak.
    const std::pair<const char*, Display::Mode> modes[] = {{"RMS", Display::Mode::rms},
                                                           {"Magnitude", Display::Mode::peak},
                                                           {"Loudness", Display::Mode::rms}};

    for (const auto& [text, mode] : modes)
    {
        node.setProperty (PlotIds::mode, text, nullptr);
        EXPECT_EQ (display.getMode(), mode) << text;
    }

    // Step counts are kept within 0 to 4096: −3 gives 0, and both 5000 and 1e9 give 4096.
    const std::pair<double, int> steps[] = {{12.0, 12}, {-3.0, 0}, {1.0e9, 4096}, {5000.0, 4096}};

    for (const auto& [value, expected] : steps)
    {
        node.setProperty (PlotIds::numSteps, value, nullptr);
        EXPECT_EQ (display.numSegments, expected) << value;
    }

    // Placement names map to juce::RectanglePlacement flags, "yTop" being 8. An unknown name gives
    // 0 rather than keeping the previous placement.
    node.setProperty (PlotIds::numbersPlacement, "yTop", nullptr);
    EXPECT_EQ (display.scalePosition, 8);
    node.setProperty (PlotIds::numbersPlacement, "somewhere", nullptr);
    EXPECT_EQ (display.scalePosition, 0);
}

TEST (LevelMeter, ListsTheMixModeItsChannelConfigurationUses)
{
    // The config key is always listed. The downmix key is listed only for config 2 and the upmix
    // key only for config 3.
    const std::tuple<int, bool, bool> cases[] = {{1, false, false}, {2, true, false}, {3, false, true}};

    for (const auto& [config, downmix, upmix] : cases)
    {
        SCOPED_TRACE (config);
        KestraTest::PlotScene scene;
        const auto names = KestraTest::propertyNamesOf (
            *scene.make<MeterComponent> ("Meter", stampedWith (PlotIds::meterChannelConfig, config)));
        EXPECT_TRUE (names.contains ("MeterChannelConfig"));
        EXPECT_EQ (names.contains ("StereoDownmixMode"), downmix);
        EXPECT_EQ (names.contains ("MonoUpmixMode"), upmix);
        // The smoothing strength is not listed for any of these nodes.
        EXPECT_FALSE (names.contains ("SmoothedPeaksStrength"));
    }
}

TEST (LevelMeter, ItsSourceMenuListsTheSendsByName)
{
    KestraTest::PlotScene scene;
    // Both sends get display names, so the menu must show "Output" and "Send 1" rather than the
    // ids.
    scene.state.emplaceObject<SendPlotSource> ("RackOutputSource")->setName ("Output");
    scene.state.emplaceObject<SendPlotSource> ("send-1")->setName ("Send 1");
    auto* meter = scene.make<MeterComponent> ("Meter", stamped);

    for (const auto& property : meter->getSettableProperties())
    {
        if (property.name != PlotIds::input)
            continue;

        // The default stays the rack output's id even though the menu shows names.
        EXPECT_EQ (property.defaultValue.toString(), "RackOutputSource");
        juce::ComboBox menu;
        property.menuFiller (menu);
        ASSERT_EQ (menu.getNumItems(), 2);
        juce::StringArray texts{menu.getItemText (0), menu.getItemText (1)};
        EXPECT_TRUE (texts.contains ("Output") && texts.contains ("Send 1"));
        // Returning here skips the failure below, which is reached only if no Input entry exists.
        return;
    }

    ADD_FAILURE() << "no Input entry";
}
} // namespace
} // namespace MeterComponentTests
