#include "parameters/RealtimeReadGate.h"

#include <algorithm>
#include <thread>

namespace Tessavon
{
namespace
{
// The gates whose read scopes the current thread is inside, innermost last.
constexpr int maxNestedScopes = 128;
thread_local std::array<const RealtimeReadGate*, maxNestedScopes> enteredGates{};
thread_local int numEnteredGates = 0;
} // namespace

RealtimeReadGate::ReadScope::ReadScope (const RealtimeReadGate& gateToEnter) noexcept
    : gate (gateToEnter)
    , phase (gateToEnter.currentPhase.load())
{
    gate.readers[(size_t) phase].fetch_add (1);

    if (numEnteredGates < maxNestedScopes)
        enteredGates[(size_t) numEnteredGates] = &gate;

    ++numEnteredGates;
}

RealtimeReadGate::ReadScope::~ReadScope()
{
    --numEnteredGates;
    gate.readers[(size_t) phase].fetch_sub (1);
}

RealtimeReadGate::~RealtimeReadGate() = default;

bool RealtimeReadGate::isEnteredByThisThread() const noexcept
{
    const auto recorded = std::min (numEnteredGates, maxNestedScopes);

    for (int i = 0; i < recorded; ++i)
        if (enteredGates[(size_t) i] == this)
            return true;

    return false;
}

void RealtimeReadGate::waitUntilLeft (int phaseToDrain) const
{
    while (readers[(size_t) phaseToDrain].load() != 0)
        std::this_thread::yield();
}

bool RealtimeReadGate::waitForReaders() const
{
    if (isEnteredByThisThread())
        return false;

    // Readers that took the phase before the last flip may still be counted under the other
    // phase: drain those first, then flip and drain the phase that was current.
    const auto phase = currentPhase.load();
    waitUntilLeft (1 - phase);
    currentPhase.store (1 - phase);
    waitUntilLeft (phase);
    return true;
}

void RealtimeReadGate::retire (std::shared_ptr<const void> garbage)
{
    if (garbage != nullptr)
        pending.push_back (std::move (garbage));

    if (pending.empty() || !waitForReaders())
        return;

    // Freeing may call back into code that retires more, so take the list out first.
    auto freed = std::move (pending);
    pending.clear();
}
} // namespace Tessavon
