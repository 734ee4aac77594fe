/*
 * Relays audio-thread parameter changes to listeners through a bit mask. add fills the first free
 * slot of a fixed array of atomic pointers. setValue stores the value and sets the bit of that
 * parameter's slot. Every 50 ms the timer calls deliverPending, which swaps the mask for zero and
 * notifies each marked parameter with its current value, so repeated changes between two pick-ups
 * produce one notification.
 */
#include "rack/fxrack/ParameterChangeRelay.h"

namespace Tessavon::FxRack
{
namespace
{
constexpr int pickUpIntervalMs = 50;
}

ParameterChangeRelay::~ParameterChangeRelay()
{
    clear();
}

bool ParameterChangeRelay::add (juce::AudioProcessorParameter& parameter)
{
    for (auto& slot : parameters)
    {
        auto* current = slot.load();

        if (current == &parameter)
            return true;

        if (current != nullptr)
            continue;

        slot.store (&parameter);

        // Without a message manager no timer is started, and deliverPending must then be called
        // directly.
        if (!isTimerRunning() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer (pickUpIntervalMs);

        return true;
    }

    return false;
}

void ParameterChangeRelay::setValue (juce::AudioProcessorParameter& parameter, float newValue) noexcept
{
    parameter.setValue (newValue);

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i].load (std::memory_order_relaxed) == &parameter)
        {
            // Slot i owns bit i, so slot 3 sets the mask value 8. With 8 slots only the low 8 bits
            // of the mask are ever used.
            pending.fetch_or (std::uint32_t{1} << i, std::memory_order_release);
            return;
        }
    }
}

void ParameterChangeRelay::deliverPending()
{
    const auto marks = pending.exchange (0, std::memory_order_acquire);

    if (marks == 0)
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if ((marks & (std::uint32_t{1} << i)) != 0)
            if (auto* parameter = parameters[i].load())
                parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void ParameterChangeRelay::clear()
{
    stopTimer();

    for (auto& slot : parameters)
        slot.store (nullptr);

    pending = 0;
}
} // namespace Tessavon::FxRack
