/*
 * Tests for the aggregate gain-reduction parameter. A manager follows a rack with one compressor
 * in each of two rows. The aggregate multiplies the counted modules' gains (one minus each
 * reduction) and reports one minus that product. The plot source gets the product itself. Further
 * cases cover clamping, disabled and excluded modules, host notification only once the parameter
 * is added to a processor, the decibel text, deferred updates, a mirror parameter losing its
 * module, and deletion of replaced aggregates the manager owns.
 */
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/gainreduction/AggregateGainReductionParameter.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "parameters/GainReductionMirrorParameter.h"
#include "support/MessagePump.h"
#include "support/StubProcessor.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

namespace
{
namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::GraphRack;
using KestraTest::GraphRow;
using KestraTest::TestModuleNode;
using Tessavon::FxRack::AggregateGainReductionParameter;
using Tessavon::FxRack::GainReductionParameterManager;

/** Keeps the last value a plot source received. */
class ValueTap : public Tessavon::Pellomir::QuenbryPlotSource::Listener
{
public:
    void receiveBlock (Tessavon::Pellomir::QuenbryPlotSource&, const juce::AudioBuffer<double>& block) override
    {
        // Only the first sample of channel 0 is kept.
        last = block.getSample (0, 0);
    }

    double last = -1.0;
};

class HostNotifications : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    int values = 0, gestures = 0;
};

/** Two compressors in two rows, the manager and the aggregate, as the rack's restore sets them up. */
struct AggregateRack
{
    AggregateRack()
    {
        // The manager listens before any row exists, so it sees each compressor as it is added.
        rack.addListener (&manager);
        first = &rack.addRow ("Row 1").add (ModuleTypes::compressorTypeId);
        secondRow = &rack.addRow ("Row 2");
        second = &secondRow->add (ModuleTypes::compressorTypeId);

        aggregate = new AggregateGainReductionParameter (manager);
        manager.addListener (aggregate);
        // Passing true hands the aggregate to the manager, which deletes it when it is replaced,
        // as the last test counts.
        manager.setAggregateParameter (aggregate, true);
        aggregate->registerPlotSource ("AggregateGainReductionSource");
        rack.canvas->findObject<Tessavon::FxRack::GainReductionPlotSource> ("AggregateGainReductionSource")
            ->addListener (&tap);
    }

    // The destructor body runs before the members are destroyed, so rows leave while the manager,
    // aggregate and tap are still alive.
    ~AggregateRack() { rack.removeAllRows(); }

    float aggregateOf (float firstValue, float secondValue)
    {
        first->getGainReductionParameter()->setValueNotifyingHost (firstValue);
        second->getGainReductionParameter()->setValueNotifyingHost (secondValue);
        // Called directly because an ordinary parameter change only marks an update.
        aggregate->updateAggregate();
        return aggregate->getValue();
    }

    GraphRack rack{true};
    GainReductionParameterManager manager{rack};
    TestModuleNode *first = nullptr, *second = nullptr;
    GraphRow* secondRow = nullptr;
    AggregateGainReductionParameter* aggregate = nullptr;
    ValueTap tap;
};

TEST (AggregateGainReduction, MultipliesTheCountedGains)
{
    AggregateRack setup;
    // Reductions 0.5 and 0.5 are gains 0.5 each. Their product 0.25 goes to the tap, the aggregate
    // is 1 - 0.25 = 0.75, and 20·log10(0.25) gives -12.04 dB.
    EXPECT_FLOAT_EQ (setup.aggregateOf (0.5f, 0.5f), 0.75f);
    EXPECT_DOUBLE_EQ (setup.tap.last, 0.25);
    EXPECT_EQ (setup.aggregate->getText (setup.aggregate->getValue(), 8), "-12.04");

    struct Case
    {
        float first, second, expected;
    };

    // A value outside 0..1 is clamped before it counts.
    for (const auto& c : {Case{0.0f, 0.5f, 0.5f}, Case{1.5f, 0.2f, 1.0f}, Case{-0.5f, 0.2f, 0.2f}})
        EXPECT_FLOAT_EQ (setup.aggregateOf (c.first, c.second), c.expected) << c.first << " " << c.second;

    // Its plot source is named as the rack's.
    EXPECT_EQ (setup.aggregate->getDspSource()->getName(), "Aggregate");
}

TEST (AggregateGainReduction, LeavesOutDisabledAndExcludedModules)
{
    AggregateRack setup;
    auto& excluded = setup.manager.getExcludedFromAggregation();

    // With the second row disabled, only the first module counts, so the aggregate is 0.5.
    setup.secondRow->enabled = false;
    EXPECT_FLOAT_EQ (setup.aggregateOf (0.5f, 0.5f), 0.5f);
    setup.secondRow->enabled = true;

    // Setting the first module's enabled parameter to 0.5 leaves only the second counted, so the
    // aggregate is 0.25. The first stays that way for the next step.
    setup.first->getEnabledParameter()->setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (setup.aggregateOf (0.5f, 0.25f), 0.25f);

    // With the second module also excluded, nothing counts: the aggregate is 0 and the tap gets a
    // gain of 1.
    excluded.add (setup.second->getGainReductionParameter());
    EXPECT_FLOAT_EQ (setup.aggregateOf (0.5f, 0.25f), 0.0f);
    EXPECT_DOUBLE_EQ (setup.tap.last, 1.0);

    // Removing the module drops its exclusion too.
    setup.secondRow->remove (*setup.second);
    EXPECT_TRUE (excluded.isEmpty());
}

TEST (AggregateGainReduction, TellsTheHostOnlyWithAHostIndex)
{
    AggregateRack setup;
    HostNotifications host;
    setup.aggregate->addListener (&host);

    // While the manager owns the aggregate and no processor holds it, changes reach no listener.
    EXPECT_FLOAT_EQ (setup.aggregateOf (0.5f, 0.0f), 0.5f);
    EXPECT_EQ (host.values + host.gestures, 0);

    // Added to the plug-in front, which owns it from then on: a gesture around each change.
    KestraTest::StubProcessor front;
    // false gives up the manager's ownership, and addParameter passes it to the front. One change
    // then brings one value callback between a begin and an end gesture.
    setup.manager.setAggregateParameter (setup.aggregate, false);
    front.addParameter (setup.aggregate);
    EXPECT_FLOAT_EQ (setup.aggregateOf (0.2f, 0.0f), 0.2f);
    EXPECT_EQ (host.values, 1);
    EXPECT_EQ (host.gestures, 2);
    setup.aggregate->removeListener (&host);
}

TEST (AggregateGainReduction, ShowsTheReductionInDecibels)
{
    GraphRack rack;
    GainReductionParameterManager manager (rack);
    AggregateGainReductionParameter aggregate (manager);

    struct Case
    {
        float value;
        const char* text;
    };

    // 0.5 is 20·log10(0.5) ≈ -6.02 dB, and 1.0 shows the -100 dB floor. Parsing back caps at
    // 0.99999, because -100 dB maps to just below full reduction.
    for (const auto& c : {Case{0.0f, "0.00"}, Case{0.5f, "-6.02"}, Case{0.75f, "-12.04"}, Case{1.0f, "-100.00"}})
    {
        EXPECT_EQ (aggregate.getText (c.value, 16), c.text);
        EXPECT_NEAR (aggregate.getValueForText (c.text), juce::jmin (c.value, 0.99999f), 1e-4);
    }

    EXPECT_EQ (aggregate.getParameterID(), "aggregateGainReduction");
    EXPECT_EQ (aggregate.getName (100), "Aggregate Gain Reduction");
    EXPECT_EQ (aggregate.getLabel(), "dB");
    // A positive decibel text is read as no reduction.
    EXPECT_EQ (aggregate.getValueForText ("12"), 0.0f);
    EXPECT_EQ (aggregate.getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
}

TEST (AggregateGainReduction, ChangesOnTheAudioThreadOnlyMarkAnUpdate)
{
    AggregateRack setup;
    setup.first->getGainReductionParameter()->setValueNotifyingHost (0.5f);
    // The change only marks an update, so the aggregate stays 0 until the message queue is
    // flushed.
    EXPECT_FLOAT_EQ (setup.aggregate->getValue(), 0.0f);

    // The update runs on the message thread.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FLOAT_EQ (setup.aggregate->getValue(), 0.5f);
}

TEST (GainReductionMirror, DropsItsSourceWhenTheModuleLeaves)
{
    AggregateRack setup;
    // The mirror copies the second compressor's gain-reduction value and forwards changes to its
    // own listeners.
    QZ::GainReductionMirrorParameter mirror (*setup.second->getGainReductionParameter());
    setup.manager.addListener (&mirror);
    HostNotifications host;
    mirror.addListener (&host);

    setup.second->getGainReductionParameter()->setValueNotifyingHost (0.4f);
    EXPECT_FLOAT_EQ (mirror.getValue(), 0.4f);
    EXPECT_EQ (host.values, 1);

    // Another module's removal changes nothing.
    auto& third = setup.secondRow->add (ModuleTypes::compressorTypeId);
    setup.secondRow->remove (third);
    EXPECT_FLOAT_EQ (mirror.getValue(), 0.4f);

    setup.secondRow->remove (*setup.second);
    // Removing its module sets the mirror to 0 without a further host callback. Later changes
    // elsewhere do not reach it either, as the count of 1 shows.
    EXPECT_FLOAT_EQ (mirror.getValue(), 0.0f);

    setup.first->getGainReductionParameter()->setValueNotifyingHost (0.9f);
    EXPECT_EQ (host.values, 1);
    setup.manager.removeListener (&mirror);
    mirror.removeListener (&host);
}
} // namespace

TEST (AggregateGainReduction, AReplacedOwnedAggregateIsDeleted)
{
    struct Counted : AggregateGainReductionParameter
    {
        Counted (GainReductionParameterManager& m, int& count)
            : AggregateGainReductionParameter (m)
            , destroyed (count)
        {
        }
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };

    GraphRack rack;
    int destroyed = 0;

    {
        GainReductionParameterManager manager (rack);
        auto* second = new Counted (manager, destroyed);
        // The first owned aggregate is deleted when the second replaces it. Setting the same
        // pointer again deletes nothing.
        manager.setAggregateParameter (new Counted (manager, destroyed), true);
        manager.setAggregateParameter (second, true);
        EXPECT_EQ (destroyed, 1);
        manager.setAggregateParameter (second, true);
        EXPECT_EQ (destroyed, 1) << "set again, still its own";

        Counted kept (manager, destroyed);
        // Switching to an unowned aggregate deletes the owned one, which makes two. Setting null
        // afterwards leaves kept alone.
        manager.setAggregateParameter (&kept, false);
        EXPECT_EQ (destroyed, 2);
        manager.setAggregateParameter (nullptr, false);
    }

    // The third destruction is kept's own, as a stack object at the end of the scope.
    EXPECT_EQ (destroyed, 3);
}
