#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

namespace Tessavon
{
/** Audio samples that read as zero from the start without being cleared.

    A large block is a run of fresh pages from the system, which are neither cleared nor touched
    until a sample on them is written; a small one comes zeroed from the heap. Storage that is
    prepared but seldom used (a delay line that only a latency puts to work) so costs no time
    until it is needed.

    Allocates and frees: only off the audio thread. Moving keeps the samples where they are. */
class ZeroedAudioBuffer
{
public:
    ZeroedAudioBuffer() = default;
    ZeroedAudioBuffer (int numChannels, int numSamples);
    ~ZeroedAudioBuffer();

    ZeroedAudioBuffer (ZeroedAudioBuffer&& other) noexcept;
    ZeroedAudioBuffer& operator= (ZeroedAudioBuffer&& other) noexcept;

    ZeroedAudioBuffer (const ZeroedAudioBuffer&) = delete;
    ZeroedAudioBuffer& operator= (const ZeroedAudioBuffer&) = delete;

    /** The samples, for as long as this object (or the one it moved into) lives. Resizing the
        buffer would leave the zeroed storage: size a new ZeroedAudioBuffer instead. */
    juce::AudioBuffer<double>& getBuffer() noexcept { return buffer; }
    const juce::AudioBuffer<double>& getBuffer() const noexcept { return buffer; }

    /** Brings every page of the storage in, keeping the samples, so that writing them later
        touches no memory for the first time. */
    void makeResident() noexcept;

    /** The run of fresh pages the samples lie on; empty for a small block from the heap. Read it
        while nothing moves this object; it stays valid for as long as the storage lives. */
    struct Pages
    {
        void* start = nullptr;
        size_t bytes = 0;
    };

    Pages getPages() const noexcept { return pages ? Pages{storage, storageBytes} : Pages{}; }

    /** Brings the pages in without writing to them, so that another thread may write the samples
        meanwhile; the storage must live through the call. False where the system cannot do that
        (the pages then come in as they are first written). Any thread but the audio thread. */
    static bool bringIn (const Pages& pages) noexcept;

    /** From this many bytes on, the storage is fresh pages from the system. */
    static constexpr size_t pageStorageBytes = 64 * 1024;

private:
    void release() noexcept;

    void* storage = nullptr;
    size_t storageBytes = 0;
    bool pages = false;
    juce::AudioBuffer<double> buffer;
};
} // namespace Tessavon
