/*
 * Keeps one asset per content hash in a map under a re-entrant lock, together with a running byte
 * total and a list of distinct font name and hash pairs; store feeds both, and clear empties both.
 */
#include "canvas/state/SharedAssetStorage.h"

#include <algorithm>

namespace Tessavon::Pellomir
{
Asset::Ptr SharedAssetStorage::store (const Asset::Ptr& asset, bool& added)
{
    added = false;

    if (asset == nullptr || !asset->hasContent())
        return nullptr;

    const juce::ScopedLock sl (lock);
    // operator[] makes an empty slot for a new hash. A slot that holds an asset without content is
    // overwritten below, and its bytes are counted again.
    auto& entry = assets[asset->getContentHash()];

    if (entry != nullptr && entry->hasContent())
        return entry;

    entry = asset;
    totalBytes += (juce::int64) asset->getData()->size;

    if (asset->isFont())
    {
        const FontEntry font{asset->getName(), asset->getContentHash()};

        if (std::find (fonts.begin(), fonts.end(), font) == fonts.end())
            fonts.push_back (font);
    }

    added = true;
    return entry;
}

Asset::Ptr SharedAssetStorage::find (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    const auto found = assets.find (key);
    return found == assets.end() ? nullptr : found->second;
}

void SharedAssetStorage::clear()
{
    std::map<juce::String, Asset::Ptr> released;
    {
        const juce::ScopedLock sl (lock);
        // The assets are swapped out under the lock and released when `released` goes out of
        // scope, after the lock is let go.
        released.swap (assets);
        fonts.clear();
        totalBytes = 0;
    }
}

std::vector<SharedAssetStorage::FontEntry> SharedAssetStorage::getFonts() const
{
    const juce::ScopedLock sl (lock);
    return fonts;
}

juce::int64 SharedAssetStorage::getTotalBytes() const
{
    const juce::ScopedLock sl (lock);
    return totalBytes;
}

size_t SharedAssetStorage::getNumAssets() const
{
    const juce::ScopedLock sl (lock);
    return assets.size();
}
} // namespace Tessavon::Pellomir
