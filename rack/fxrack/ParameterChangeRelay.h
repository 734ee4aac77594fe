#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Tessavon::FxRack
{
/** Lets the audio thread change a few known parameters the way setValueNotifyingHost does,
    without calling anybody there: the value is stored at once, and the parameter's listeners and
    its processor's listeners (the host among them) hear of it later on the message thread, when a
    timer picks up the change marks.

    Threads: add and clear run on the message thread while no block uses the relay; setValue runs
    on the audio thread and takes no lock and allocates nothing; deliverPending and the timer run
    on the message thread. */
class ParameterChangeRelay : private juce::Timer
{
public:
    static constexpr int capacity = 8;

    ParameterChangeRelay() = default;
    ~ParameterChangeRelay() override;

    /** Registers a parameter whose changes are to be relayed and starts the pick-up timer when a
        message manager exists. False when the relay is full. */
    bool add (juce::AudioProcessorParameter& parameter);

    /** Stores the value; a registered parameter is marked for delivery. */
    void setValue (juce::AudioProcessorParameter& parameter, float newValue) noexcept;

    /** Tells the listeners of every marked parameter its current value, once per mark. */
    void deliverPending();

    /** Stops the timer and forgets every parameter and mark, delivering nothing. */
    void clear();

private:
    void timerCallback() override { deliverPending(); }

    std::array<std::atomic<juce::AudioProcessorParameter*>, capacity> parameters{};
    std::atomic<std::uint32_t> pending{0};

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeRelay)
};
} // namespace Tessavon::FxRack
