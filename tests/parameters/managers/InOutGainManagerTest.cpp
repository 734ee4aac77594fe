/*
 * Tests the manager of the rack's input and output gain macros against a fake processor front and
 * a fake rack. A restore reads an InOutGainManager node and places each macro on the front or on
 * the rack processor, going by its stored AddedToPlugin flag or, without one, by the rack design.
 * Later restores keep reusing the same two macros. When linked, a gesture on one gain mirrors the
 * other around the link centre, and each macro drives a gain stage node whose gain/gain parameter
 * the tests read in decibels. Several tests run moves on other threads while the message thread
 * changes links and mappings.
 */
#include "parameters/managers/InOutGainManager.h"
#include "../MacroTestFakes.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"
#include "parameters/GainMacroAssignableParameter.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
using Properties = std::initializer_list<std::pair<const char*, juce::var>>;

// Builds a tree node of the given type with each property set, without undo.
juce::ValueTree makeNode (const char* type, Properties properties)
{
    juce::ValueTree node{type};

    for (const auto& [name, value] : properties)
        node.setProperty (name, value, nullptr);

    return node;
}

/** A rack tree's "InOutGainManager" node with the two gain macros' children. */
juce::ValueTree makeGainNode (bool linked, Properties input = {}, Properties output = {})
{
    auto node = makeNode ("InOutGainManager", {{"Linked", linked}});
    node.appendChild (makeNode ("InputGain", input), nullptr);
    node.appendChild (makeNode ("OutputGain", output), nullptr);
    return node;
}

// Each test gets a fresh manager whose prompt callback records the dialog text and keeps its
// dismissal callback, so the test decides when the user answers.
class InOutGainManagerTest : public ::testing::Test
{
protected:
    KestraTest::FakeProcessorFront front;
    KestraTest::FakeRack rack;
    std::unique_ptr<InOutGainManager> manager;
    std::vector<juce::String> prompts;
    std::function<void()> pendingDismissal;

    void SetUp() override
    {
        manager = std::make_unique<InOutGainManager> (front, rack);
        manager->setPrompt (
            [this] (const juce::String& title, const juce::String& message, const juce::String& button,
                    std::function<void()> onDismissed)
            {
                // Title, message and button are joined with | so that one string comparison checks
                // all three.
                prompts.push_back (title + "|" + message + "|" + button);
                pendingDismissal = std::move (onDismissed);
            });
    }

    // Destroys the manager while the fixture's fakes are still alive.
    void TearDown() override { manager.reset(); }

    // A Slider bound to the id in the rack design is what makes a restore without stored flags put
    // that macro on the front.
    void bindInDesign (const char* parameterId)
    {
        rack.design.appendChild (makeNode ("Slider", {{"parameter", parameterId}}), nullptr);
    }

    GainMacroParameter& input() const { return *manager->getInputGainMacro(); }
    GainMacroParameter& output() const { return *manager->getOutputGainMacro(); }

    // Sets the gain without a gesture, as automation would, and linked mirroring ignores such
    // moves.
    static void setGain (GainMacroParameter& macro, float decibels)
    {
        macro.setValueNotifyingHost (macro.toNormalisedValue (decibels));
    }

    /** Moves a gain macro the way a control does: inside a gesture. */
    static void drag (GainMacroParameter& macro, float decibels)
    {
        macro.beginChangeGesture();
        setGain (macro, decibels);
        macro.endChangeGesture();
    }

    // Reads the stage's own gain parameter and converts it from 0 ... 1 back to decibels.
    static float stageGain (FxModuleProcessorWrapper* stage)
    {
        auto* gain = dynamic_cast<juce::RangedAudioParameter*> (stage->getNode()->getParameterById ("gain/gain"));
        return gain->convertFrom0to1 (gain->getValue());
    }

    /** Both gain macros on the front, linked at the given gains. */
    void linkAt (float inputDecibels, float outputDecibels)
    {
        bindInDesign ("InputGain");
        bindInDesign ("OutputGain");
        manager->restoreState (makeGainNode (false));
        setGain (input(), inputDecibels);
        setGain (output(), outputDecibels);
        manager->applyPendingLink();
        EXPECT_TRUE (KestraTest::flushMessages());
    }
};
} // namespace

TEST_F (InOutGainManagerTest, LinkedGainsMirrorTheMovedOneAroundTheCentre)
{
    const auto hostUpdatesBefore = front.parameterInfoUpdates;
    // 6 and -6 dB sit symmetric about 0 dB, and the manager reports a link centre of 0.
    linkAt (6.0f, -6.0f);
    EXPECT_GT (front.parameterInfoUpdates, hostUpdatesBefore);

    ASSERT_TRUE (manager->isLinkActive());
    EXPECT_FLOAT_EQ (manager->getLinkCentre(), 0.0f);
    EXPECT_TRUE (input().isMetaParameter());

    // Around a centre of 0 the partner takes the negated gain: the input at 9 dB puts the output,
    // and its stage, at -9 dB.
    drag (input(), 9.0f);
    EXPECT_NEAR (output().getGainDecibels(), -9.0f, 0.006f);
    EXPECT_NEAR (stageGain (manager->getOutputGainNode()), -9.0f, 0.006f);
    EXPECT_NEAR (stageGain (manager->getInputGainNode()), 9.0f, 0.006f);

    // The link works both ways, output at -2 dB bringing the input to 2 dB, and once the drag ends
    // no gesture owns the link.
    drag (output(), -2.0f);
    EXPECT_NEAR (input().getGainDecibels(), 2.0f, 0.006f);
    EXPECT_EQ (manager->getGestureParameterIndex(), -1);

    // Unlinked, each moves alone.
    manager->getLinkedValue() = false;
    // The unlink is checked only after the pending messages have run.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (manager->isLinkActive());
    EXPECT_FALSE (input().isMetaParameter());
    drag (input(), 4.0f);
    EXPECT_NEAR (output().getGainDecibels(), -2.0f, 0.006f);
}

TEST_F (InOutGainManagerTest, OnlyTheGestureInProgressDrivesItsPartner)
{
    linkAt (0.0f, 0.0f);
    const auto inputIndex = input().getParameterIndex();
    const auto outputIndex = output().getParameterIndex();
    ASSERT_GE (inputIndex, 0);
    ASSERT_GE (outputIndex, 0);

    // Automation without a gesture.
    setGain (input(), 5.0f);
    // The output stays at 0 dB because without a gesture the input moves alone.
    EXPECT_NEAR (output().getGainDecibels(), 0.0f, 0.006f);

    // A second gesture waits until the first has ended.
    input().beginChangeGesture();
    output().beginChangeGesture();
    // The first gesture to begin owns the link, and the output's later gesture does not take it
    // over.
    EXPECT_EQ (manager->getGestureParameterIndex(), inputIndex);
    // A move by the non-owner leaves its partner at 5 dB, while the owner's move to 1 dB puts the
    // output at -1 dB.
    setGain (output(), -3.0f);
    EXPECT_NEAR (input().getGainDecibels(), 5.0f, 0.006f);
    setGain (input(), 1.0f);
    EXPECT_NEAR (output().getGainDecibels(), -1.0f, 0.006f);
    // Ending the non-owner's gesture keeps the input as owner; only the owner's end clears the
    // index to -1.
    output().endChangeGesture();
    EXPECT_EQ (manager->getGestureParameterIndex(), inputIndex);
    input().endChangeGesture();
    EXPECT_EQ (manager->getGestureParameterIndex(), -1);

    // Suspended while the front restores its state.
    manager->setSuspended (true);
    // While suspended the gesture does not reach the partner, which stays at -1 dB; once resumed,
    // the same 7 dB drag mirrors to -7 dB.
    drag (input(), 7.0f);
    EXPECT_NEAR (output().getGainDecibels(), -1.0f, 0.006f);
    manager->setSuspended (false);
    drag (input(), 7.0f);
    EXPECT_NEAR (output().getGainDecibels(), -7.0f, 0.006f);
}

TEST_F (InOutGainManagerTest, RestoreWithoutAddedToPluginFollowsTheDesign)
{
    // Each case restores a tree without macro values into a fresh front, rack and manager, then
    // checks which side each macro lands on.
    struct Case
    {
        const char* what;
        const char* boundInDesign;
        juce::var storedInput, storedOutput;
        bool inputOnFront, outputOnFront;
    };

    // Without stored flags the design decides: a bound macro goes on the front and the rest on the
    // rack processor. Stored flags override the design, here putting the bound input on the rack
    // and the unbound output on the front.
    const Case cases[] = {
        {"design binds the input", "InputGain", {}, {}, true, false},
        {"design binds nothing", "", {}, {}, false, false},
        {"stored flags win", "InputGain", false, true, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KestraTest::FakeProcessorFront caseFront;
        KestraTest::FakeRack caseRack;
        InOutGainManager caseManager (caseFront, caseRack);

        if (juce::String (c.boundInDesign).isNotEmpty())
            caseRack.design.appendChild (makeNode ("Slider", {{"parameter", c.boundInDesign}}), nullptr);

        auto node = makeGainNode (false);

        if (!c.storedInput.isVoid())
            node.getChild (0).setProperty ("AddedToPlugin", c.storedInput, nullptr);

        if (!c.storedOutput.isVoid())
            node.getChild (1).setProperty ("AddedToPlugin", c.storedOutput, nullptr);

        caseManager.restoreState (node);

        auto* in = caseManager.getInputGainMacro();
        auto* out = caseManager.getOutputGainMacro();
        EXPECT_EQ (caseFront.getParameters().contains (in), c.inputOnFront);
        // Each macro is on exactly one of the two sides.
        EXPECT_EQ (caseRack.rackProcessor.getParameters().contains (in), !c.inputOnFront);
        EXPECT_EQ (caseFront.getParameters().contains (out), c.outputOnFront);
        EXPECT_EQ (caseRack.rackProcessor.getParameters().contains (out), !c.outputOnFront);
        EXPECT_EQ (in->isAddedToPlugin(), c.inputOnFront);

        juce::ValueTree written{"InOutGainManager"};
        // writeState records the placement, and only a macro on the rack gets a MacroValue
        // property.
        caseManager.writeState (written);
        EXPECT_EQ ((bool) written.getChildWithName ("InputGain")["AddedToPlugin"], c.inputOnFront);
        EXPECT_EQ (written.getChildWithName ("InputGain").hasProperty ("MacroValue"), !c.inputOnFront);
    }
}

TEST_F (InOutGainManagerTest, LaterRestoresReadIntoTheSameGainMacros)
{
    bindInDesign ("InputGain");
    // The output, on the rack, takes its stored MacroValue, while the input, on the front with no
    // stored value, sits at its default.
    manager->restoreState (makeGainNode (false, {{"name", "Drive In"}}, {{"MacroValue", 0.25}}));

    auto* firstInput = &input();
    auto* firstOutput = &output();
    const auto frontParameters = front.getParameters().size();
    const auto rackParameters = rack.rackProcessor.getParameters().size();
    EXPECT_EQ (frontParameters, 1);
    EXPECT_EQ (rackParameters, 1);
    EXPECT_EQ (input().getName (100), "Drive In");
    EXPECT_FLOAT_EQ (output().getValue(), 0.25f);
    EXPECT_FLOAT_EQ (input().getValue(), input().getDefaultValue());
    ASSERT_TRUE (KestraTest::flushMessages());
    // Once messages run, the restore has led the rack to refresh the design's parameters at least
    // twice.
    EXPECT_GE (rack.designParameterRefreshes, 2);

    setGain (input(), 5.0f);
    // A second restore, linked and with new names and values, must reuse both objects and leave
    // both parameter lists at their sizes.
    manager->restoreState (makeGainNode (true, {{"name", "In"}}, {{"MacroValue", 0.5}, {"unit", "dB"}}));

    EXPECT_EQ (&input(), firstInput);
    EXPECT_EQ (&output(), firstOutput);
    EXPECT_EQ (front.getParameters().size(), frontParameters);
    EXPECT_EQ (rack.rackProcessor.getParameters().size(), rackParameters);
    EXPECT_EQ (input().getName (100), "In");
    EXPECT_FLOAT_EQ (output().getValue(), 0.5f);
    // The 5 dB set before this restore is back at 0 dB after it.
    EXPECT_NEAR (input().getGainDecibels(), 0.0f, 0.006f);
    EXPECT_TRUE (manager->isLinkActive());
    EXPECT_EQ (input().getAssignments().size(), 1u);

    // A tree without the node resets both, and they stay where they were placed.
    manager->restoreState ({});
    EXPECT_EQ (front.getParameters().size(), frontParameters);
    EXPECT_EQ (output().getUnit(), "dB");
    EXPECT_TRUE (output().getAddedToPluginValue().getValue().isVoid());
}

TEST_F (InOutGainManagerTest, TheRestoreThatMakesTheGainMacrosSetsThePlayingStagesOnlyToTheirDecibels)
{
    // Every value a stage's gain takes is heard by a rack that plays meanwhile.
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        juce::RangedAudioParameter* gain = nullptr;
        std::vector<float> decibels;

        void parameterValueChanged (int, float value) override { decibels.push_back (gain->convertFrom0to1 (value)); }
        void parameterGestureChanged (int, bool) override {}
    };

    // One recorder per stage, attached before the restore that first makes the gain macros.
    Recorder recorders[2];
    FxModuleProcessorWrapper* const stages[] = {manager->getInputGainNode(), manager->getOutputGainNode()};

    for (int i = 0; i < 2; ++i)
    {
        recorders[i].gain =
            dynamic_cast<juce::RangedAudioParameter*> (stages[i]->getNode()->getParameterById ("gain/gain"));
        recorders[i].gain->addListener (&recorders[i]);
    }

    manager->restoreState (makeGainNode (false));

    for (auto& recorder : recorders)
    {
        recorder.gain->removeListener (&recorder);
        // Each stage must have been set at least once, and every value it took must be 0 dB, never
        // another gain on the way.
        EXPECT_FALSE (recorder.decibels.empty());

        for (const auto decibels : recorder.decibels)
            EXPECT_NEAR (decibels, 0.0f, 0.006f);
    }
}

TEST_F (InOutGainManagerTest, ResetRangeRestoresTheGainScaleAndUnlinks)
{
    // Links at 3 and -3 dB, then gives the output a custom knob range and unit.
    linkAt (3.0f, -3.0f);
    ASSERT_TRUE (manager->isLinkActive());
    output().setKnobRange (-10.0, 10.0, 1.0, 1.0);
    output().setUnit ("%");

    // resetRange brings back the default gain scale; with skew 1.5 the mid point is -64 + 76 ×
    // 0.5^(1/1.5), about -16.123 dB. It also returns the gain to 0 dB and clears the linked value,
    // so the input stops being a meta parameter.
    output().resetRange();
    ASSERT_TRUE (KestraTest::flushMessages());

    const auto& range = output().getKnobRange();
    EXPECT_EQ (range.start, -64.0);
    EXPECT_EQ (range.end, 12.0);
    EXPECT_EQ (range.interval, 0.01);
    EXPECT_EQ (range.skew, 1.5);
    EXPECT_FALSE (output().isKnobLinear());
    EXPECT_NEAR (output().getKnobValueAtMidPoint(), -16.123, 0.001);
    EXPECT_EQ (output().getUnit(), "dB");
    EXPECT_EQ (output().getInitialKnobValue(), 0.0);
    EXPECT_NEAR (output().getGainDecibels(), 0.0f, 1e-4f);
    EXPECT_NEAR (stageGain (manager->getOutputGainNode()), 0.0f, 1e-4f);
    EXPECT_FALSE ((bool) manager->getLinkedValue().getValue());
    EXPECT_FALSE (manager->isLinkActive());
    EXPECT_FALSE (input().isMetaParameter());
}

TEST_F (InOutGainManagerTest, AGainMacroThatLosesItsUseIsResetAfterAPromptWhenFarFromZero)
{
    // Both macros are stored as not added to the plug-in.
    manager->restoreState (makeGainNode (false, {{"AddedToPlugin", false}}, {{"AddedToPlugin", false}}));

    struct Case
    {
        float decibels;
        bool prompts;
    };

    // Losing use is simulated by calling macroUsedInFinalProductChanged on the input's type
    // listeners. 2.5 and -3 dB are expected to reset at once without a prompt, and -4 dB to prompt
    // first.
    for (const auto& c : {Case{2.5f, false}, Case{-3.0f, false}, Case{-4.0f, true}})
    {
        SCOPED_TRACE (c.decibels);
        prompts.clear();
        setGain (input(), c.decibels);
        input().callTypeListeners ([this] (MacroParameter::TypeListener& l)
                                   { l.macroUsedInFinalProductChanged (&input()); });
        ASSERT_TRUE (KestraTest::flushMessages());

        if (c.prompts)
        {
            ASSERT_EQ (prompts.size(), 1u);
            // The gain stays at -4 dB until the stored dismissal runs, and that call resets it to
            // 0 dB.
            EXPECT_EQ (prompts[0], "Reset Gain|This action requires resetting the connected gain parameter.\n Your "
                                   "gain will be adjusted by -4.00 dB.|Continue");
            EXPECT_NEAR (input().getGainDecibels(), c.decibels, 0.006f);
            pendingDismissal();
        }
        else
        {
            EXPECT_TRUE (prompts.empty());
        }

        EXPECT_NEAR (input().getGainDecibels(), 0.0f, 1e-4f);
    }

    // A macro added to the plug-in is left alone.
    prompts.clear();
    // Once the macro is added to the plug-in, the same signal neither prompts nor moves its -10 dB
    // gain.
    input().getAddedToPluginValue() = true;
    setGain (input(), -10.0f);
    input().callTypeListeners ([this] (MacroParameter::TypeListener& l)
                               { l.macroUsedInFinalProductChanged (&input()); });
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (prompts.empty());
    EXPECT_NEAR (input().getGainDecibels(), -10.0f, 0.006f);
}

TEST_F (InOutGainManagerTest, GainStagesAreMonoForTheirLayouts)
{
    // Each case sets the rack's layout flags and the mono state each stage is expected to report.
    struct Case
    {
        bool monoInAndOut, monoInStereoOut, inputMono, outputMono;
    };

    for (const auto& c :
         {Case{false, false, false, false}, Case{true, false, true, true}, Case{false, true, true, false}})
    {
        rack.monoInAndOut = c.monoInAndOut;
        rack.monoInStereoOut = c.monoInStereoOut;

        // Each stage is prepared and runs one block before its mono flag is read.
        for (auto* stage : {manager->getInputGainNode(), manager->getOutputGainNode()})
            stage->prepare (44100.0, 64);

        juce::AudioBuffer<double> block (2, 64);
        juce::MidiBuffer midi;
        block.clear();
        manager->getInputGainNode()->processBlock (block, midi);
        manager->getOutputGainNode()->processBlock (block, midi);

        EXPECT_EQ (manager->getInputGainNode()->getNode()->isMonoNode(), c.inputMono);
        EXPECT_EQ (manager->getOutputGainNode()->getNode()->isMonoNode(), c.outputMono);
    }
}

TEST_F (InOutGainManagerTest, ALinkedMoveOnAnotherThreadAllocatesNothing)
{
    linkAt (0.0f, 0.0f);
    const auto target = input().toNormalisedValue (6.0f);
    long allocations = -1;

    std::thread automation (
        [&]
        {
            // The counter lives on the automation thread across a full linked gesture, and the
            // mirror to -6 dB must happen with a count of zero.
            const KestraTest::AllocationCounter counter;
            input().beginChangeGesture();
            input().setValueNotifyingHost (target);
            input().endChangeGesture();
            allocations = counter.getCount();
        });
    automation.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_NEAR (output().getGainDecibels(), -6.0f, 0.006f);
}

// Linked moves and pushes run on two threads while the message thread links, unlinks and adds and
// removes mappings; run it under the thread sanitizer as well.
TEST_F (InOutGainManagerTest, LinkedMovesOnOtherThreadsWhileTheMessageThreadChangesLinksAndMappings)
{
    struct CountingListener : public juce::AudioProcessorParameter::Listener
    {
        // Atomic because the mover and pusher threads deliver the changes.
        std::atomic<int> calls{0};
        void parameterValueChanged (int, float) override { calls.fetch_add (1); }
        void parameterGestureChanged (int, bool) override {}
    };

    constexpr int rounds = 300;
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> targets;
    std::vector<std::unique_ptr<CountingListener>> counters;
    std::vector<int> callsAtRemoval;

    for (int i = 0; i < rounds; ++i)
    {
        // Targets use the same -64 ... 12 range as the gain scale.
        targets.push_back (KestraTest::makeTarget ("t" + juce::String (i), -64.0f, 12.0f));
        counters.push_back (std::make_unique<CountingListener>());
        targets.back()->addListener (counters.back().get());
    }

    linkAt (0.0f, 0.0f);
    std::atomic<bool> stop{false};

    std::thread mover (
        [&]
        {
            // Mover: linked gestures on the input from this thread, sweeping 0 ... 0.99.
            for (auto step = 0; !stop.load(); ++step)
            {
                input().beginChangeGesture();
                input().setValueNotifyingHost ((float) (step % 100) / 100.0f);
                input().endChangeGesture();
            }
        });

    std::thread pusher (
        [&]
        {
            // Pusher: pushes on the output without gestures from a third thread.
            for (auto step = 0; !stop.load(); ++step)
                output().setValueNotifyingHost ((float) (step % 37) / 37.0f);
        });

    // Each round assigns one target to both macros, then links, unlinks or leaves the link alone
    // according to i % 3, and finally removes the target again.
    for (int i = 0; i < rounds; ++i)
    {
        auto* target = targets[(size_t) i].get();
        input().addAssignedParameter (target, nullptr);
        output().addAssignedParameter (target, nullptr);

        if (i % 3 == 0)
            manager->applyPendingLink();
        else if (i % 3 == 1)
            manager->getLinkedValue() = false;

        // Runs what is pending without waiting: the rounds race the other threads, not a message.
        KestraTest::pumpMessagesFor (0);
        std::this_thread::yield();

        input().removeAssignedParameter (target, nullptr, true);
        output().removeAssignedParameter (target, nullptr, true);
        // Snapshot of the target's change count at the moment of removal.
        callsAtRemoval.push_back (counters[(size_t) i]->calls.load());
    }

    stop = true;
    mover.join();
    pusher.join();

    // No change may reach a target after its removal returned, so each count must equal its
    // snapshot.
    for (int i = 0; i < rounds; ++i)
        EXPECT_EQ (counters[(size_t) i]->calls.load(), callsAtRemoval[(size_t) i]) << i;

    for (int i = 0; i < rounds; ++i)
        targets[(size_t) i]->removeListener (counters[(size_t) i].get());
}

TEST_F (InOutGainManagerTest, OnlyARestoreThatAsksResetsTheGainMacrosAddedToThePlugin)
{
    bindInDesign ("InputGain");
    // The first restore, passed false, creates the macros with the input on the front and the
    // output on the rack.
    manager->restoreState (makeGainNode (false, {}, {{"MacroValue", 0.25}}), false);
    const auto fiveDecibels = (double) input().toNormalisedValue (5.0f);

    // A restore passed false keeps the input's stored 5 dB, and the output on the rack reads its
    // MacroValue of 0.75.
    manager->restoreState (makeGainNode (false, {{"value", fiveDecibels}}, {{"MacroValue", 0.75}}), false);
    EXPECT_NEAR (input().getGainDecibels(), 5.0f, 0.006f);
    EXPECT_FLOAT_EQ (output().getValue(), 0.75f);

    // Passed true, the restore puts the input at its default despite the stored 5 dB, while the
    // output on the rack still reads its MacroValue.
    manager->restoreState (makeGainNode (false, {{"value", fiveDecibels}}, {{"MacroValue", 0.25}}), true);
    EXPECT_FLOAT_EQ (input().getValue(), input().getDefaultValue());
    EXPECT_FLOAT_EQ (output().getValue(), 0.25f);
}
