/*
 * Keeps one atomic bit per link, packed 64 to a word, so any thread can flag a link and the
 * consumer can collect the flags.
 */
#include "modules/host/state/LinkChangeFlags.h"

namespace Tessavon::FxRack
{
void LinkChangeFlags::resize (int numLinks)
{
    // Rounds up: 65 links need (65 + 63) / 64 = 2 words, and 0 links leave no array.
    wordCount = (numLinks + 63) / 64;
    words.reset (wordCount > 0 ? new std::atomic<uint64_t>[(size_t) wordCount] : nullptr);
    clear();
}

void LinkChangeFlags::set (int link) noexcept
{
    // Out-of-range links are ignored. Link 70 sets bit 6 of word 1.
    if (link < 0 || link / 64 >= wordCount)
        return;

    words[(size_t) (link / 64)].fetch_or (uint64_t{1} << (link % 64));
    anySet = true;
}

void LinkChangeFlags::clear() noexcept
{
    anySet = false;

    for (int w = 0; w < wordCount; ++w)
        words[(size_t) w] = 0;
}

// Counts the trailing zero bits; take only passes words that are not zero.
int LinkChangeFlags::lowestBit (uint64_t bits) noexcept
{
    int index = 0;

    while ((bits & 1) == 0)
    {
        bits >>= 1;
        ++index;
    }

    return index;
}
} // namespace Tessavon::FxRack
