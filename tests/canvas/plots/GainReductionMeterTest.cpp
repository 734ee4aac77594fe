/*
 * Tests the gain-reduction meter item: its default colours and range, how smoothing strength maps
 * to a ramp exponent, the order of its input menu, and the primary flag that one meter can hold
 * for the module behind its source. addSource registers GainReductionPlotSource objects in the
 * scene's state, each with a row, slot and name. findProperty picks one settable property by name.
 * PrimaryScene pairs two compressor processors with sources A and B, so the flag can be checked
 * both on the nodes and on each module's gain-reduction parameter.
 */
#include "canvas/plots/GainReductionMeterComponent.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/GainReductionParameter.h"
#include "tests/canvas/plots/PlotTestSupport.h"

#include <gtest/gtest.h>

namespace GainReductionMeterTests
{
namespace
{
using Tessavon::FxRack::CppFxModuleProcessor;
using Tessavon::FxRack::GainReductionPlotSource;
using Tessavon::Pellomir::GainReductionMeterComponent;
using Display = QZ::Meters::Display;
namespace PlotIds = Tessavon::PlotIds;

// Returns a pointer into the given vector, valid only while that vector lives, or null when no
// property has the name.
const Mavrel::SettableProperty* findProperty (const std::vector<Mavrel::SettableProperty>& properties,
                                              const juce::Identifier& name)
{
    for (const auto& property : properties)
        if (property.name == name)
            return &property;

    return nullptr;
}

GainReductionPlotSource* addSource (KestraTest::PlotScene& scene, const juce::String& key, const juce::String& name,
                                    int row, int slot, CppFxModuleProcessor* owner = nullptr)
{
    // The key is the text a meter's input names; owner is the module whose parameter a primary
    // flag reaches, and is null by default.
    auto* source = scene.state.emplaceObject<GainReductionPlotSource> (key, owner);
    source->setName (name);
    source->rowIndex = row;
    source->slotIndex = slot;
    return source;
}

//==============================================================================
TEST (GainReductionMeter, AnOrangeBarHangsFromZeroOnBlackOverTheRangeOfItsEntries)
{
    KestraTest::PlotScene scene;
    auto* meter = scene.make<GainReductionMeterComponent> ("GainReductionMeter");
    auto& display = meter->getDisplay();

    // Reduction mode is on and only the low colour is set, so the mid and high colours are fully
    // transparent.
    EXPECT_TRUE (display.isReductionMode());
    EXPECT_EQ (meter->getMeterHub().getNumChannels(), 1);
    EXPECT_EQ (display.findColour (Display::lowColourId).getARGB(), 0xffffa500u);
    EXPECT_EQ (display.findColour (Display::midColourId).getARGB(), 0u);
    EXPECT_EQ (display.findColour (Display::highColourId).getARGB(), 0u);
    EXPECT_EQ (display.findColour (Display::trackColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (display.findColour (Display::scaleTextColourId).getARGB(), 0xb2ffffffu);

    // A node without range keys shows the entries' defaults.
    EXPECT_FLOAT_EQ (display.getRange().start, -65.0f);
    EXPECT_FLOAT_EQ (display.getRange().end, 0.0f);
    EXPECT_FLOAT_EQ (display.getRange().skew, 1.0f);

    // Changing the node after construction recolours the bar and the numbers without a rebuild.
    KestraTest::nodeOf (*meter).setProperty (PlotIds::meterColour, "ff00ff00", nullptr);
    KestraTest::nodeOf (*meter).setProperty ("NumbersColour", "ff112233", nullptr);
    EXPECT_EQ (display.findColour (Display::lowColourId).getARGB(), 0xff00ff00u);
    EXPECT_EQ (display.findColour (Display::scaleTextColourId).getARGB(), 0xff112233u);
}

TEST (GainReductionMeter, SmoothingStrengthsGiveExponentsFromOneToTwenty)
{
    // The expected exponents fit 1 + 19 × strength / 100 clamped to 1..20: 25 gives 1 + 4.75 =
    // 5.75, while 250 and -5 clamp to 20 and 1.
    const std::pair<double, double> cases[] = {{0.0, 1.0}, {100.0, 20.0}, {250.0, 20.0}, {-5.0, 1.0}, {25.0, 5.75}};

    for (const auto& [strength, exponent] : cases)
    {
        SCOPED_TRACE (strength);
        // A new scene for each case, so each meter is built from its own node.
        KestraTest::PlotScene scene;
        auto* meter = scene.make<GainReductionMeterComponent> (
            "GainReductionMeter", {{PlotIds::smoothedPeaks, true}, {PlotIds::smoothedPeaksStrength, strength}});
        EXPECT_TRUE (meter->getDisplay().getLevelState().isRampCurveEnabled());
        EXPECT_DOUBLE_EQ (meter->getDisplay().getLevelState().getRampExponent(), exponent);
    }
}

TEST (GainReductionMeter, ItsMenuListsTheAggregateFirstThenRowSlotAndNameOrder)
{
    KestraTest::PlotScene scene;
    // unknownPosition marks sources that have no row or slot; such sources sort after all placed
    // ones.
    constexpr auto unknown = GainReductionPlotSource::unknownPosition;
    addSource (scene, "b", "Limiter", 1, 0);
    addSource (scene, "c", "Compressor B", 0, 2);
    // The aggregate is added midway, with a name that would sort last, yet it must come first and
    // be the default input.
    addSource (scene, "AggregateGainReductionSource", "Zzz All", unknown, unknown);
    addSource (scene, "d", "Compressor A", 0, 2);
    addSource (scene, "e", "Gate", 0, 0);
    addSource (scene, "f", "Elsewhere", unknown, unknown);

    auto* meter = scene.make<GainReductionMeterComponent> ("GainReductionMeter");
    const auto properties = meter->getSettableProperties();
    const auto* input = findProperty (properties, PlotIds::input);
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->defaultValue.toString(), "AggregateGainReductionSource");

    juce::ComboBox menu;
    input->menuFiller (menu);
    juce::StringArray texts, keys;

    // Each item's key is stored in the combo box's properties under ID_ followed by its item id.
    for (int i = 0; i < menu.getNumItems(); ++i)
    {
        texts.add (menu.getItemText (i));
        keys.add (menu.getProperties()["ID_" + juce::String (menu.getItemId (i))].toString());
    }

    // Gate at row 0 slot 0 leads. The two compressors at row 0 slot 2 tie on position and are
    // ordered by name, A before B. Row 1 follows, and the unplaced source ends the list.
    EXPECT_EQ (texts, juce::StringArray ({"Zzz All", "Gate", "Compressor A", "Compressor B", "Limiter", "Elsewhere"}));
    EXPECT_EQ (keys, juce::StringArray ({"AggregateGainReductionSource", "e", "d", "c", "b", "f"}));
}

/** Two compressors whose gain-reduction sources "A" and "B" are registered, and two
    gain-reduction meters of the built design, the first on "A" and flagged primary. */
struct PrimaryScene : KestraTest::PlotScene
{
    PrimaryScene()
    {
        addSource (*this, "A", "Compressor A", 0, 0, &moduleA);
        addSource (*this, "B", "Compressor B", 0, 1, &moduleB);
        // Only this first meter is built here, flagged primary; each test adds any second meter
        // itself.
        first = addNode ("GainReductionMeter", {{PlotIds::input, "A"}, {PlotIds::primaryReductionMeter, true}});
    }

    GainReductionMeterComponent* meterFor (const juce::ValueTree& node) const
    {
        return dynamic_cast<GainReductionMeterComponent*> (canvasItemFor (node));
    }

    bool isPrimary (const CppFxModuleProcessor& module) const
    {
        return module.getGainReductionParameter()->isPrimary();
    }

    // Both are built with the compressor type; the test asserts that a gain-reduction parameter
    // exists before relying on it.
    CppFxModuleProcessor moduleA{Tessavon::ModuleTypes::compressorTypeId, nullptr, nullptr, {}};
    CppFxModuleProcessor moduleB{Tessavon::ModuleTypes::compressorTypeId, nullptr, nullptr, {}};
    juce::ValueTree first;
};

TEST (GainReductionMeter, ThePrimaryFlagIsOfferedBesideASecondMeterAndMovesWithTheSource)
{
    PrimaryScene scene;
    ASSERT_NE (scene.moduleA.getGainReductionParameter(), nullptr);
    scene.build();
    EXPECT_TRUE (scene.isPrimary (scene.moduleA));
    // A lone meter is not offered the flag.
    EXPECT_EQ (findProperty (scene.meterFor (scene.first)->getSettableProperties(), PlotIds::primaryReductionMeter),
               nullptr);

    auto second = scene.addNode ("GainReductionMeter", {{PlotIds::input, "B"}});
    scene.build();
    // Once a second meter exists, the first is offered the flag too; B's parameter stays not
    // primary because its meter is unflagged.
    EXPECT_NE (findProperty (scene.meterFor (scene.first)->getSettableProperties(), PlotIds::primaryReductionMeter),
               nullptr);
    EXPECT_FALSE (scene.isPrimary (scene.moduleB));

    // Switching the second on first switches the first off, in one undoable step.
    const auto properties = scene.meterFor (second)->getSettableProperties();
    const auto* flag = findProperty (properties, PlotIds::primaryReductionMeter);
    ASSERT_NE (flag, nullptr);
    auto* undo = scene.builder->getUndoManager();
    ASSERT_NE (undo, nullptr);
    undo->beginNewTransaction();
    // process receives the new value and a setter: for true it clears the flag on the other meter
    // and runs the setter, and both changes go through the undo manager.
    flag->customValueFunction.process (true, [&] { second.setProperty (PlotIds::primaryReductionMeter, true, undo); });
    EXPECT_FALSE ((bool) scene.first[PlotIds::primaryReductionMeter]);
    EXPECT_TRUE ((bool) second[PlotIds::primaryReductionMeter]);
    EXPECT_FALSE (scene.isPrimary (scene.moduleA));
    EXPECT_TRUE (scene.isPrimary (scene.moduleB));

    // One undo brings back both flags, which shows that the clearing and the setter joined one
    // transaction.
    undo->undo();
    EXPECT_TRUE ((bool) scene.first[PlotIds::primaryReductionMeter]);
    EXPECT_FALSE ((bool) second[PlotIds::primaryReductionMeter]);

    // Switching off runs no clearing.
    flag->customValueFunction.process (false, [] {});
    EXPECT_TRUE ((bool) scene.first[PlotIds::primaryReductionMeter]);

    // The flag moves from A's parameter to B's with the source.
    second.setProperty (PlotIds::input, "A", nullptr);
    scene.moduleA.getGainReductionParameter()->setPrimary (true);
    scene.moduleB.getGainReductionParameter()->setPrimary (false);
    scene.first.setProperty (PlotIds::input, "B", nullptr);
    // Pointing the flagged meter at B moves primary status from A's parameter to B's.
    EXPECT_FALSE (scene.isPrimary (scene.moduleA));
    EXPECT_TRUE (scene.isPrimary (scene.moduleB));
}
} // namespace
} // namespace GainReductionMeterTests
