/*
 * Owns one zero-filled block of doubles and exposes it as a juce::AudioBuffer whose channel
 * pointers point into that block. On non-Windows systems large blocks come from an anonymous mmap
 * and others from calloc. release() frees the block with the call that matches how it was
 * allocated, which the pages flag records. makeResident touches the memory so its pages are mapped
 * before use, trying madvise first and falling back to one write every 4096 bytes. A move hands
 * the block to the target and leaves the source empty.
 */
#include "common/ZeroedAudioBuffer.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#if !JUCE_WINDOWS
#include <sys/mman.h>
#endif

namespace Tessavon
{
ZeroedAudioBuffer::ZeroedAudioBuffer (int numChannels, int numSamples)
{
    const auto channels = juce::jmax (0, numChannels);
    const auto samples = juce::jmax (0, numSamples);
    // Channels lie a multiple of four samples apart, as in JUCE's own buffers.
    const auto stride = ((size_t) samples + 3) & ~(size_t) 3;
    // At least one byte is allocated, so a buffer with zero channels or zero samples still has
    // storage; 2 channels of 5 samples take 2 * 8 * 8 = 128 bytes.
    storageBytes = juce::jmax ((size_t) 1, (size_t) channels * stride * sizeof (double));

#if !JUCE_WINDOWS
    if (storageBytes >= pageStorageBytes)
    {
        storage = mmap (nullptr, storageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap signals failure with MAP_FAILED rather than null, so storage is reset to null and
        // calloc is tried instead.
        pages = storage != MAP_FAILED;

        if (!pages)
            storage = nullptr;
    }
#endif

    // calloc and an anonymous mapping both return zeroed memory, so every sample starts at 0.0.
    if (storage == nullptr)
        storage = std::calloc (1, storageBytes);

    if (storage == nullptr)
        throw std::bad_alloc();

    std::vector<double*> channelStarts ((size_t) channels);

    for (size_t ch = 0; ch < channelStarts.size(); ++ch)
        channelStarts[ch] = static_cast<double*> (storage) + ch * stride;

    // The AudioBuffer refers to the block without owning it, so the block must outlive the buffer;
    // release() clears the buffer first for that reason.
    buffer = juce::AudioBuffer<double> (channelStarts.data(), channels, samples);
}

ZeroedAudioBuffer::~ZeroedAudioBuffer()
{
    release();
}

ZeroedAudioBuffer::ZeroedAudioBuffer (ZeroedAudioBuffer&& other) noexcept
    : storage (std::exchange (other.storage, nullptr))
    , storageBytes (std::exchange (other.storageBytes, 0))
    , pages (std::exchange (other.pages, false))
    , buffer (std::move (other.buffer))
{
    // The moved-from buffer is reset so it no longer points into a block that this object now
    // owns.
    other.buffer = {};
}

ZeroedAudioBuffer& ZeroedAudioBuffer::operator= (ZeroedAudioBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        storage = std::exchange (other.storage, nullptr);
        storageBytes = std::exchange (other.storageBytes, 0);
        pages = std::exchange (other.pages, false);
        buffer = std::move (other.buffer);
        other.buffer = {};
    }

    return *this;
}

void ZeroedAudioBuffer::makeResident() noexcept
{
    if (storage == nullptr)
        return;

    // The fallback loop runs only when madvise is unavailable or fails.
    if (bringIn (getPages()))
        return;

    // One write per page, of the value it holds.
    auto* bytes = static_cast<volatile char*> (storage);

    for (size_t i = 0; i < storageBytes; i += 4096)
        bytes[i] = bytes[i];
}

bool ZeroedAudioBuffer::bringIn (const Pages& pages) noexcept
{
#if defined(MADV_POPULATE_WRITE)
    // Faults the pages in as for a write without changing a byte: safe beside a writing thread.
    return pages.start != nullptr && madvise (pages.start, pages.bytes, MADV_POPULATE_WRITE) == 0;
#else
    juce::ignoreUnused (pages);
    return false;
#endif
}

void ZeroedAudioBuffer::release() noexcept
{
    // The buffer is cleared before the free, so it never points into freed memory.
    buffer = {};

#if !JUCE_WINDOWS
    if (pages)
        munmap (storage, storageBytes);
    else
#endif
        std::free (storage);

    // Zeroing the fields makes a second release(), such as the one in the destructor after a move,
    // free nothing.
    storage = nullptr;
    storageBytes = 0;
    pages = false;
}
} // namespace Tessavon
