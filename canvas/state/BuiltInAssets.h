#pragma once

#include "canvas/state/Asset.h"

namespace Tessavon::Pellomir
{
class CanvasState;

/** The fonts and default pictures compiled into the plug-in, as assets of the shared store. */
class BuiltInAssets
{
public:
    /** The stored asset with the named resource's bytes, made and stored when there is none; null
        for an empty or unknown name. The layout counts only when the asset is made. Any thread. */
    static Asset::Ptr createAsset (CanvasState& state, const juce::String& name, int layout);

    /** As above for compiled-in bytes found elsewhere, stored under the name; null without bytes.
        The bytes must stay for the whole process: their digest is worked out once. Any thread. */
    static Asset::Ptr createAsset (CanvasState& state, const juce::String& name, const void* data, size_t size,
                                   int layout);
};
} // namespace Tessavon::Pellomir
