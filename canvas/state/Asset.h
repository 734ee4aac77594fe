#pragma once

#include "canvas/state/ReferenceCountedObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::Pellomir
{
/** A picture, vector drawing, font or PDF document decoded from bytes, shared through counted
    pointers and kept in the process-wide asset store under the digest of its bytes.

    An asset never changes after construction, except its list of undo holders. It may be made,
    read and released on any thread; drawing happens on the message thread. */
class Asset : public ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Asset>;

    enum Layout
    {
        none = 0,
        vertical = 1,
        horizontal = 2
    };

    /** A private copy of an asset's bytes, shared with its copies. */
    class TempData : public ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<TempData>;

        TempData (const void* data, size_t numBytes)
            : size (numBytes)
            , bytes (data, numBytes)
        {
        }

        const size_t size;
        const juce::MemoryBlock bytes;
    };

    /** Base of undoable actions that hold assets while they sit in an undo history; the design
        writer does not count these holders as uses of the asset. Message thread. */
    class UndoableAction : public juce::UndoableAction
    {
    public:
        ~UndoableAction() override;

    protected:
        /** Keeps the asset and registers this action as one of its holders. */
        void holdAsset (const Asset::Ptr& asset);

        juce::ReferenceCountedArray<Asset> heldAssets;

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (UndoableAction)
    };

    /** Decodes the bytes: a raster picture or an SVG document becomes a drawable, else font bytes
        a typeface, else text starting with "%PDF" a document; anything else gives no content.
        A layout of 0 is chosen from the drawable's shape. */
    Asset (const void* data, size_t numBytes, const juce::String& name, int layout, bool isDefault);

    /** A copy with its own drawable, sharing everything else; never a PDF, without holders. */
    Asset (const Asset& other);

    Asset& operator= (const Asset&) = delete;
    ~Asset() override = default;

    /** A new asset without content, for the caller alone. */
    static Ptr createBlank();

    /** This asset when horizontal, else a copy turned to run horizontally. */
    Ptr withHorizontalLayout() const;

    /** This asset when vertical, else a copy turned to run vertically. */
    Ptr withVerticalLayout() const;

    /** Draws the drawable centred into the area, keeping its aspect ratio. */
    void drawWithin (juce::Graphics& g, juce::Rectangle<float> area, juce::AffineTransform extra = {}) const;

    bool hasContent() const noexcept { return isFontAsset || isPdfAsset || drawable != nullptr; }

    /** The drawable's bounds mapped through the transform; empty without a drawable. */
    juce::Rectangle<float> getBounds() const;

    const juce::Drawable* getDrawable() const noexcept { return drawable.get(); }
    const juce::Font& getFont() const noexcept { return font; }
    bool isFont() const noexcept { return isFontAsset; }
    bool isPdf() const noexcept { return isPdfAsset; }
    juce::Colour getMainColour() const noexcept { return mainColour; }
    int getLayout() const noexcept { return layout; }
    const juce::String& getContentHash() const noexcept { return contentHash; }
    juce::AffineTransform getTransform() const noexcept { return transform; }
    const juce::String& getName() const noexcept { return name; }
    bool isDefault() const noexcept { return isDefaultAsset; }
    bool hasShapedOutline() const noexcept { return shapedOutline; }

    /** The bytes as imported; null without content. */
    const TempData* getData() const noexcept { return data.get(); }

    /** The number of undo actions that hold this asset. Any thread. */
    int getNumHolders() const;

private:
    /** Makes the drawable when the bytes hold one; false when they break a decoding limit. */
    bool decodeDrawable (const void* bytes, size_t numBytes);
    void readSvgDetails (const void* bytes, size_t numBytes);
    void chooseLayout();
    void addHolder (UndoableAction* action);
    void removeHolder (UndoableAction* action);

    std::unique_ptr<juce::Drawable> drawable;
    juce::Font font{14.0f};
    bool isFontAsset = false;
    bool isPdfAsset = false;
    juce::Colour mainColour;
    int layout = none;
    juce::String contentHash;
    juce::AffineTransform transform;
    juce::String name;
    bool isDefaultAsset = false;
    bool shapedOutline = false;
    juce::Array<juce::WeakReference<UndoableAction>> holders;
    mutable juce::SpinLock holdersLock;
    TempData::Ptr data;
};
} // namespace Tessavon::Pellomir
