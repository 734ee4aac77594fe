#pragma once

#include <atomic>
#include <memory>

namespace Tessavon
{
/** Hands storage made on another thread to a thread that must not allocate or free, and takes
    the storage it replaces back, to be freed off that thread.

    offer and clear run off the taking thread, one call at a time; clear only while take cannot
    run. take runs on the taking thread and never allocates or frees. */
template <typename Storage>
class ReservedHandOver
{
public:
    ReservedHandOver() = default;
    ~ReservedHandOver() { clear(); }

    ReservedHandOver (const ReservedHandOver&) = delete;
    ReservedHandOver& operator= (const ReservedHandOver&) = delete;

    /** Puts the storage in place of any not yet taken, and frees the storage last given back,
        which the taking thread no longer reads. */
    void offer (std::unique_ptr<Storage> storage)
    {
        delete retired.exchange (nullptr);
        delete waiting.exchange (storage.release());
    }

    /** Frees what waits and what was given back. */
    void clear()
    {
        delete waiting.exchange (nullptr);
        delete retired.exchange (nullptr);
    }

    /** Taking thread: when storage waits and the storage given back last time has been freed,
        calls swapIn (storage), which moves the held contents into it and swaps it with the
        storage in use; what `storage` holds after the call is given back. True when it took. */
    template <typename SwapIn>
    bool take (SwapIn&& swapIn) noexcept
    {
        if (waiting.load (std::memory_order_relaxed) == nullptr || retired.load() != nullptr)
            return false;

        auto* storage = waiting.exchange (nullptr);

        if (storage == nullptr)
            return false;

        swapIn (*storage);
        retired.store (storage);
        return true;
    }

private:
    std::atomic<Storage*> waiting{nullptr}, retired{nullptr};
};
} // namespace Tessavon
