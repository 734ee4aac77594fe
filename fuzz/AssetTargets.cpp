#include "canvas/state/Asset.h"
#include "canvas/state/CanvasState.h"
#include "common/BinaryValueTreeGuard.h"
#include "common/SilentProcessor.h"
#include "fuzz/FuzzTargets.h"

namespace Tessavon::Fuzz
{
void decodeDesignAsset (const std::uint8_t* data, size_t size)
{
    // The first text laid out makes JUCE list the system's typefaces, which takes long under the
    // sanitizers: done once before the first input, so that timeouts measure inputs.
    static const auto typefacesListed = juce::Font ("Roboto", 10.0f, juce::Font::plain).getStringWidthFloat ("K") >= 0;
    juce::ignoreUnused (typefacesListed);

    const Pellomir::Asset::Ptr asset = new Pellomir::Asset (data, size, "fuzzed", Pellomir::Asset::none, false);
    require (asset->hasContent() == asset->getContentHash().isNotEmpty(), "an asset with content has its digest");

    if (asset->getDrawable() == nullptr)
        return;

    // Drawn as items draw it: fitted into an area, and turned for the other layout.
    juce::Image canvas (juce::Image::ARGB, 64, 48, true);
    juce::Graphics g (canvas);
    asset->drawWithin (g, canvas.getBounds().toFloat());
    asset->withVerticalLayout()->drawWithin (g, {4.0f, 4.0f, 20.0f, 40.0f});
}

void restoreDesignState (const std::uint8_t* data, size_t size)
{
    static SilentProcessor processor;
    static Pellomir::CanvasState state (processor, {});

    // The built-in fonts join the asset store on its first use, which takes long under the
    // sanitizers: done before the first input, so that timeouts measure inputs.
    static const auto fontsStored = state.getAssetStore() != nullptr;
    juce::ignoreUnused (fontsStored);
    const auto length = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
    state.setStateInformation (data, length);

    juce::MemoryBlock written;
    state.getStateInformation (written);
    require (BinaryValueTreeGuard::isSafe (written.getData(), written.getSize()), "the design state can be read again");
}
} // namespace Tessavon::Fuzz
