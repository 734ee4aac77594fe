#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Tessavon::FxRack
{
/** One changed-flag per parameter link, for a consumer on the processing thread: any thread sets a
    flag with an atomic OR; the consumer takes them with one exchange per 64 links. A flag set while
    its word is being taken stays set for the next take.

    Sized on the message thread before processing starts. */
class LinkChangeFlags
{
public:
    void resize (int numLinks);

    /** Any thread. */
    void set (int link) noexcept;

    /** Clears every flag. */
    void clear() noexcept;

    /** Calls visit (link) for every set flag, lowest first, clearing them; false when none was
        set. */
    template <typename Visitor>
    bool take (Visitor&& visit) noexcept
    {
        if (!anySet.exchange (false) || wordCount < 1)
            return false;

        for (int w = 0; w < wordCount; ++w)
            for (auto bits = words[(size_t) w].exchange (0); bits != 0; bits &= bits - 1)
                visit (64 * w + lowestBit (bits));

        return true;
    }

    int getWordCount() const noexcept { return wordCount; }

private:
    static int lowestBit (uint64_t bits) noexcept;

    std::unique_ptr<std::atomic<uint64_t>[]> words;
    int wordCount = 0;
    std::atomic<bool> anySet{false};
};
} // namespace Tessavon::FxRack
