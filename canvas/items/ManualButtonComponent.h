#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** A momentary button that opens the design's "Manual" PDF asset: each click writes the asset's
    bytes to a new file in a folder of its own under the temporary folder, readable by the user
    alone, and opens it with the default application once every byte was written. An asset that
    is no PDF, or a write that fails, opens nothing and leaves no file. Message thread only. */
class ManualButtonComponent : public ButtonComponentBase
{
public:
    ManualButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ManualButtonComponent() override;

    /** The button's entries, then "Manual". */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** "Manual" names the manual's asset; other keys go to the button. */
    void update (const juce::Identifier& property) override;
    using ButtonComponentBase::update;

    /** The button's assets and the manual. */
    juce::ReferenceCountedArray<Asset> getUsedAssets (bool recursive) override;

    /** "Manual" while "DrawText" is on, else none. */
    void updateText() override;
    bool defaultDrawText() const override { return true; }

    void buttonClicked (juce::Button* clicked) override;

    const Asset::Ptr& getManualAsset() const noexcept { return manualAsset; }

    /** Writes the bytes to "manual.pdf" in a new folder under the parent that only the user may
        read; the file, or none when anything failed, in which case nothing is left behind. */
    static juce::File writeToPrivateFile (const juce::File& parent, const juce::MemoryBlock& bytes);

private:
    Asset::Ptr manualAsset;

    JUCE_DECLARE_NON_COPYABLE (ManualButtonComponent)
};
} // namespace Tessavon::Pellomir
