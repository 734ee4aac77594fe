/*
 * Turns compiled-in resources into assets of the shared store. A name is looked up among the
 * built-in resources, its bytes are digested once per process, and the store is searched under its
 * lock. Only when no stored asset with content has that digest is a new default asset made from
 * the bytes and stored.
 */
#include "canvas/state/BuiltInAssets.h"

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"

#include <map>

namespace Tessavon::Pellomir
{
namespace
{
/** The digest of compiled-in bytes, worked out once per process: they never change. */
juce::String digestOf (const void* data, size_t size)
{
    static juce::CriticalSection lock;
    static std::map<const void*, juce::String> digests;
    const juce::ScopedLock sl (lock);
    // operator[] inserts an empty string the first time a pointer is seen, so an empty entry means
    // the digest is not yet worked out; the map is keyed by address alone.
    auto& digest = digests[data];

    if (digest.isEmpty())
        digest = CanvasState::assetDigest (data, size);

    return digest;
}
} // namespace

Asset::Ptr BuiltInAssets::createAsset (CanvasState& state, const juce::String& name, int layout)
{
    if (name.isEmpty())
        return nullptr;

    const auto* resource = BuiltInResources::find (name);

    if (resource == nullptr)
        return nullptr;

    return createAsset (state, name, resource->data, resource->size, layout);
}

Asset::Ptr BuiltInAssets::createAsset (CanvasState& state, const juce::String& name, const void* data, size_t size,
                                       int layout)
{
    if (data == nullptr || size == 0)
        return nullptr;

    const auto hash = digestOf (data, size);

    {
        const juce::ScopedLock sl (state.getAssetStore()->getLock());

        // A stored asset without content, such as a blank one, does not count as found.
        if (auto stored = state.getAsset (hash, false); stored != nullptr && stored->hasContent())
            return stored;
    }

    return state.storeAsset (new Asset (data, size, name, layout, true));
}
} // namespace Tessavon::Pellomir
