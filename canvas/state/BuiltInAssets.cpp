#include "canvas/state/BuiltInAssets.h"

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"

#include <map>

namespace Tessavon::Pellomir
{
namespace
{
/** The resource's digest, worked out once per process: the compiled-in bytes never change. */
juce::String digestOf (const BuiltInResources::Resource& resource)
{
    static juce::CriticalSection lock;
    static std::map<const BuiltInResources::Resource*, juce::String> digests;
    const juce::ScopedLock sl (lock);
    auto& digest = digests[&resource];

    if (digest.isEmpty())
        digest = CanvasState::assetDigest (resource.data, resource.size);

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

    const auto hash = digestOf (*resource);

    {
        const juce::ScopedLock sl (state.getAssetStore()->getLock());

        if (auto stored = state.getAsset (hash, false); stored != nullptr && stored->hasContent())
            return stored;
    }

    return state.storeAsset (new Asset (resource->data, resource->size, name, layout, true));
}
} // namespace Tessavon::Pellomir
