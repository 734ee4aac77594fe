#pragma once

#include "canvas/state/Asset.h"

#include <map>
#include <utility>
#include <vector>

namespace Tessavon::Pellomir
{
/** The process-wide store of assets, keyed by content hash, with the fonts in storing order and
    the bytes stored since it was last emptied.

    Threads: every operation takes the store's re-entrant lock; callers may hold it across several
    operations (a design load holds it for its whole run). */
class SharedAssetStorage
{
public:
    struct FontEntry
    {
        juce::String name;
        juce::String contentHash;

        bool operator== (const FontEntry& other) const
        {
            return name == other.name && contentHash == other.contentHash;
        }
    };

    /** Stores an asset with content unless one with content is stored under its hash; returns the
        stored one. Null for a null asset or one without content. `added` tells whether this one
        was stored. */
    Asset::Ptr store (const Asset::Ptr& asset, bool& added);

    /** The asset stored under the key, or null. */
    Asset::Ptr find (const juce::String& key) const;

    /** Releases every asset and font entry and sets the byte total to 0. */
    void clear();

    std::vector<FontEntry> getFonts() const;
    juce::int64 getTotalBytes() const;
    size_t getNumAssets() const;

    /** Calls the function with every entry in key order, under the lock. */
    template <typename Function>
    void forEach (Function&& function) const
    {
        const juce::ScopedLock sl (lock);

        for (const auto& [key, asset] : assets)
            function (key, asset);
    }

    juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    std::map<juce::String, Asset::Ptr> assets;
    std::vector<FontEntry> fonts;
    mutable juce::CriticalSection lock;
    juce::int64 totalBytes = 0;
};
} // namespace Tessavon::Pellomir
