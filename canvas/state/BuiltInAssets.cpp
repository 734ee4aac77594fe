#include "canvas/state/BuiltInAssets.h"

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"

namespace Tessavon::Pellomir
{
Asset::Ptr BuiltInAssets::createAsset (CanvasState& state, const juce::String& name, int layout)
{
    if (name.isEmpty())
        return nullptr;

    const auto* resource = BuiltInResources::find (name);

    if (resource == nullptr)
        return nullptr;

    const auto hash = CanvasState::assetDigest (resource->data, resource->size);

    {
        const juce::ScopedLock sl (state.getAssetStore()->getLock());

        if (auto stored = state.getAsset (hash, false); stored != nullptr && stored->hasContent())
            return stored;
    }

    return state.storeAsset (new Asset (resource->data, resource->size, name, layout, true));
}
} // namespace Tessavon::Pellomir
