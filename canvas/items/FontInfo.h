#pragma once

#include "canvas/state/Asset.h"
#include "design/SettableProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Tessavon::Pellomir
{
class GuiItem;

/** The font of one text part of an item, read from up to four style keys of the item's node: the
    font asset, the size (above 1 a height in points, else a fraction of the content height), the
    justification (one of the table's names) and all-caps. An empty key is neither read nor
    offered. The item offers its keys through `handlePropertyChange`; once the keys read in one
    pass are in, the item hears `fontUpdated` once, later on the message thread. Owned by its item
    and destroyed with it; message thread only. */
class FontInfo : private juce::AsyncUpdater
{
public:
    FontInfo (GuiItem& owner, const juce::Identifier& fontKey, const juce::Identifier& sizeKey,
              const juce::Identifier& justificationKey, const juce::Identifier& allCapsKey);

    /** Drops a pending report, so the owner never hears of the record after it. */
    ~FontInfo() override;

    /** Re-reads the key when it is one of the four (in the order font, size, justification,
        all-caps) and asks for the report; false, changing nothing, for any other key. */
    bool handlePropertyChange (const juce::Identifier& key);

    /** The font for a content area of that size: JUCE's default font without a font asset, else
        the asset's font at the size in points, or at the size times the height when the size is at
        most 1 and the area is not empty. */
    juce::Font createFont (int clientWidth, int clientHeight) const;

    /** The font, justification and size entries, and the all-caps one when asked, each with the
        group; entries whose key is empty are left out. */
    std::vector<Mavrel::SettableProperty> getSettableProperties (const juce::String& group, bool withAllCaps) const;

    /** Appends the entries of the group, the all-caps one only when asked. */
    void appendSettableProperties (std::vector<Mavrel::SettableProperty>& properties, const juce::String& group,
                                   bool withAllCaps = false) const;

    /** The justification names and their flags, made on first use and kept for the program. */
    static const juce::NamedValueSet& getJustificationTable();

    /** The flags of a justification text: centred for an empty text, 0 for a name the table lacks
        (the table is case-sensitive). */
    static int justificationForName (const juce::String& name);

    const Asset::Ptr& getFontAsset() const noexcept { return fontAsset; }
    float getFontSize() const noexcept { return fontSize; }
    int getJustification() const noexcept { return justification; }
    bool isAllCaps() const noexcept { return allCaps; }
    GuiItem& getOwner() const noexcept { return owner; }

    const juce::Identifier fontKey, sizeKey, justificationKey, allCapsKey;

private:
    void handleAsyncUpdate() override;

    GuiItem& owner;
    Asset::Ptr fontAsset;
    float fontSize = 0.0f;
    int justification = juce::Justification::centredLeft;
    bool allCaps = false;

    JUCE_DECLARE_NON_COPYABLE (FontInfo)
};
} // namespace Tessavon::Pellomir
