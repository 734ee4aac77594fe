#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Tessavon
{
/** Lets realtime threads read data that the message thread replaces, without ever waiting.

    A reader holds a ReadScope while it uses the data. The message thread publishes the new data
    first and then hands what it replaced to retire(), which frees it as soon as every reader that
    might still see it has left its scope. Readers never block; the message thread waits at most
    for the scopes that were already open. */
class RealtimeReadGate
{
public:
    RealtimeReadGate() = default;
    ~RealtimeReadGate();

    RealtimeReadGate (const RealtimeReadGate&) = delete;
    RealtimeReadGate& operator= (const RealtimeReadGate&) = delete;

    class ReadScope
    {
    public:
        explicit ReadScope (const RealtimeReadGate& gateToEnter) noexcept;
        ~ReadScope();

        ReadScope (const ReadScope&) = delete;
        ReadScope& operator= (const ReadScope&) = delete;

    private:
        const RealtimeReadGate& gate;
        int phase;
    };

    /** Waits until every read scope opened before this call has closed. Returns false at once,
        without waiting, when the calling thread is itself inside a read scope of this gate. */
    bool waitForReaders() const;

    /** Frees the given object once no reader can see it any more: at once when the calling
        thread is not reading, otherwise at a later retire or when the gate goes. */
    void retire (std::shared_ptr<const void> garbage);

private:
    bool isEnteredByThisThread() const noexcept;
    void waitUntilLeft (int phaseToDrain) const;

    mutable std::atomic<int> currentPhase{0};
    mutable std::array<std::atomic<int>, 2> readers{};
    std::vector<std::shared_ptr<const void>> pending;
};
} // namespace Tessavon
