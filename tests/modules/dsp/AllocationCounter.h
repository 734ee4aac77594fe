#pragma once

namespace KestraTest
{
/** Counts the allocations made on the calling thread while it exists: global operator new and
    the C allocation functions (malloc, calloc, realloc, aligned_alloc, posix_memalign) called
    from code linked into the test executable, JUCE's included.
    AllocationCounter.cpp replaces the global operator new and delete for the whole test
    executable and wraps the C functions at link time; a suite takes it through
    kestra_use_allocation_counter, and no other file of the suite may replace them. */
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
