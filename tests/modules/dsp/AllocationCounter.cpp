/*
 * Counts heap allocations per thread for the allocation tests. The global operator new family and
 * the wrapped C allocation functions all bump one thread_local counter before taking memory from
 * the real allocator, and AllocationCounter reads that counter as a difference from the value it
 * saw at construction. Every operator new form gets its memory from __real_malloc or
 * __real_posix_memalign, so each delete form can release it with std::free. Counts are kept per
 * thread, so allocations made on other threads never show up in a counter.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

// The test executables link with --wrap for the C allocation functions (see
// kestra_use_allocation_counter), so every call to them from code linked into the executable,
// JUCE's HeapBlock and AudioBuffer included, lands here first.
extern "C"
{
    void* __real_malloc (std::size_t size);
    void* __real_calloc (std::size_t count, std::size_t size);
    void* __real_realloc (void* p, std::size_t size);
    void* __real_aligned_alloc (std::size_t alignment, std::size_t size);
    int __real_posix_memalign (void** result, std::size_t alignment, std::size_t size);
}

namespace
{
// Nothing in this file resets it, so only differences between two readings mean anything.
thread_local long allocationsOnThisThread = 0;

void* allocate (std::size_t size)
{
    ++allocationsOnThisThread;
    // Calls __real_malloc rather than malloc so that one operator new is counted once here and not
    // again through __wrap_malloc. A zero-byte request asks for 1 byte so that a null from malloc
    // (0) is not taken for failure and thrown as bad_alloc.
    return __real_malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    // posix_memalign rejects alignments smaller than sizeof (void*), so an alignas (4) request,
    // for example, is raised to 8 where pointers are 8 bytes.
    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
    void* result = nullptr;
    // posix_memalign reports failure through its return value and leaves result unspecified, so
    // null is returned explicitly in that case.
    return __real_posix_memalign (&result, align, size == 0 ? 1 : size) == 0 ? result : nullptr;
}
} // namespace

extern "C"
{
    void* __wrap_malloc (std::size_t size)
    {
        ++allocationsOnThisThread;
        return __real_malloc (size);
    }

    void* __wrap_calloc (std::size_t count, std::size_t size)
    {
        ++allocationsOnThisThread;
        return __real_calloc (count, size);
    }

    // A realloc that frees (size 0) is not an allocation; any other may move the block.
    void* __wrap_realloc (void* p, std::size_t size)
    {
        if (size != 0)
            ++allocationsOnThisThread;
        return __real_realloc (p, size);
    }

    void* __wrap_aligned_alloc (std::size_t alignment, std::size_t size)
    {
        ++allocationsOnThisThread;
        return __real_aligned_alloc (alignment, size);
    }

    int __wrap_posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        ++allocationsOnThisThread;
        return __real_posix_memalign (result, alignment, size);
    }
}

namespace KestraTest
{
AllocationCounter::AllocationCounter() noexcept
    : start (allocationsOnThisThread)
{
}

long AllocationCounter::getCount() const noexcept
{
    // Example: built when the thread had made 10 allocations and read after 13, it returns 3.
    return allocationsOnThisThread - start;
}
} // namespace KestraTest

void* operator new (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    // The array forms forward to the scalar ones, so each allocation is counted exactly once.
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, alignment);
}

// Every replaced new form hands out memory from malloc or posix_memalign, both released by free,
// so all twelve delete forms just free whatever size or alignment they are given; no release is
// counted.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
