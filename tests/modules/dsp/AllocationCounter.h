#pragma once

namespace KestraTest
{
/** Counts the global operator new calls made on the calling thread while it exists.
    AllocationCounter.cpp replaces the global operator new and delete for the whole test
    executable; no other file of this suite may replace them. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;

    /** Allocations on this thread since construction. */
    long getCount() const noexcept;

private:
    long start;
};
} // namespace KestraTest
