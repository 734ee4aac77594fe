/*
 * Tests ParameterChangeRelay and the rack's bypass path that uses it. A value set through the
 * relay from any thread is stored at once, but listeners hear of it only when deliverPending runs,
 * and then once, with the current value. Only registered parameters are ever marked, and
 * registration stops at capacity. The last test checks that bypassing in an audio block switches
 * both gain stages without allocating, and that their listeners are told later on the message
 * thread.
 */
#include "rack/fxrack/ParameterChangeRelay.h"
#include "../../modules/dsp/AllocationCounter.h"
#include "RackTestFront.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "parameters/managers/InOutGainManager.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tessavon::FxRack;

namespace
{
/** Counts value changes and notes whether every one came on the message thread. */
struct ChangeRecorder : public juce::AudioProcessorParameter::Listener
{
    // The fields are atomic because calls may come from any thread.
    void parameterValueChanged (int, float newValue) override
    {
        ++calls;
        lastValue = newValue;
        // Once a single call comes from off the message thread this stays false.
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }

    void parameterGestureChanged (int, bool) override {}

    std::atomic<int> calls{0};
    std::atomic<float> lastValue{-1.0f};
    std::atomic<bool> allOnMessageThread{true};
};

juce::AudioParameterBool makeSwitch (const char* id)
{
    // Each switch starts true, so setting 0 is a change a listener can see.
    return juce::AudioParameterBool (juce::ParameterID{id, 1}, id, true);
}
} // namespace

TEST (ParameterChangeRelayTest, MarksAreDeliveredOnceWithTheCurrentValueAndOnlyForRegisteredParameters)
{
    auto registered = makeSwitch ("registered");
    auto other = makeSwitch ("other");
    ChangeRecorder registeredRecorder, otherRecorder;
    registered.addListener (&registeredRecorder);
    other.addListener (&otherRecorder);

    ParameterChangeRelay relay;
    ASSERT_TRUE (relay.add (registered));

    // The three sets of the registered switch end at 0. Delivery should later report that final
    // value, once.
    std::thread (
        [&]
        {
            relay.setValue (registered, 0.0f);
            relay.setValue (registered, 1.0f);
            relay.setValue (registered, 0.0f);
            // other was never added, so its value is stored but no mark is kept for it.
            relay.setValue (other, 0.0f);
        })
        .join();

    // Stored at once, told to nobody yet.
    EXPECT_FALSE (registered.get());
    EXPECT_FALSE (other.get());
    EXPECT_EQ (registeredRecorder.calls.load(), 0);

    relay.deliverPending();
    // The second call finds no mark left, so the count stays at 1.
    relay.deliverPending();

    EXPECT_EQ (registeredRecorder.calls.load(), 1);
    EXPECT_EQ (registeredRecorder.lastValue.load(), 0.0f);
    EXPECT_EQ (otherRecorder.calls.load(), 0);

    // A cleared relay forgets its marks.
    relay.setValue (registered, 1.0f);
    // clear drops the mark that the 1.0 set left, so the next delivery tells nobody.
    relay.clear();
    relay.deliverPending();
    EXPECT_EQ (registeredRecorder.calls.load(), 1);

    registered.removeListener (&registeredRecorder);
    other.removeListener (&otherRecorder);
}

TEST (ParameterChangeRelayTest, AFullRelayRefusesMoreParameters)
{
    std::vector<std::unique_ptr<juce::AudioParameterBool>> switches;
    ParameterChangeRelay relay;

    // Fills the relay to exactly its capacity.
    for (int i = 0; i < ParameterChangeRelay::capacity; ++i)
    {
        switches.push_back (
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID{juce::String (i), 1}, "s", true));
        EXPECT_TRUE (relay.add (*switches.back()));
    }

    // A parameter that is already registered is accepted again even when the relay is full; only a
    // new one is refused.
    EXPECT_TRUE (relay.add (*switches.front()));
    auto extra = makeSwitch ("extra");
    EXPECT_FALSE (relay.add (extra));
}

TEST (ParameterChangeRelayTest, BypassSwitchesTheGainStagesAndTellsTheirListenersLaterOnTheMessageThread)
{
    // Set up before the rack, and the updater is kept from starting before the Processor is built.
    const juce::ScopedJuceInitialiser_GUI gui;
    QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);

    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.prepareToPlay (48000.0, 64);

    auto* gains = rack.getInOutGainManager();
    juce::AudioProcessorParameter* stages[] = {gains->getInputGainNode()->getNode()->getEnabledParameter(),
                                               gains->getOutputGainNode()->getNode()->getEnabledParameter()};
    ChangeRecorder recorders[2];

    for (int i = 0; i < 2; ++i)
        stages[i]->addListener (&recorders[i]);

    // Stays -1 if the thread never reaches the counted block.
    long allocations = -1;

    std::thread (
        [&]
        {
            juce::AudioBuffer<double> buffer (2, 64);
            juce::MidiBuffer midi;

            for (int i = 0; i < 4; ++i)
            {
                buffer.clear();
                rack.processBlock (buffer, midi);
            }

            // The bypass is set on the rendering thread; the next block applies it to both gain
            // stages.
            front.bypass->setValue (1.0f);
            const KestraTest::AllocationCounter counter;
            // Counting covers only this bypassed block, which must not allocate.
            rack.processBlock (buffer, midi);
            allocations = counter.getCount();
        })
        .join();

    EXPECT_EQ (allocations, 0);

    for (int i = 0; i < 2; ++i)
    {
        // The enabled values are already 0 when the block returns, but no listener has been called
        // yet.
        EXPECT_EQ (stages[i]->getValue(), 0.0f);
        EXPECT_EQ (recorders[i].calls.load(), 0);
    }

    // Pumping the message loop delivers what the block marked.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return recorders[0].calls > 0 && recorders[1].calls > 0; }));

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (recorders[i].calls.load(), 1);
        EXPECT_EQ (recorders[i].lastValue.load(), 0.0f);
        EXPECT_TRUE (recorders[i].allOnMessageThread.load());
        stages[i]->removeListener (&recorders[i]);
    }
}
