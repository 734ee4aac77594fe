#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::Pellomir
{
class GuiItem;

/** The font of a text-bearing item, read from four of its style keys: the font asset, the size
    (at most 1 a fraction of the client height, else points), the justification and all-caps.
    Once the keys are read again it tells the item, later on the message thread, that its font is
    ready. Owned by its item; message thread only. */
class FontInfo : private juce::AsyncUpdater
{
public:
    FontInfo (GuiItem& owner, const juce::Identifier& fontKey, const juce::Identifier& sizeKey,
              const juce::Identifier& justificationKey, const juce::Identifier& allCapsKey);
    ~FontInfo() override;

    /** Whether the property is one of the four keys. */
    bool refersTo (const juce::Identifier& property) const;

    /** Reads the keys through the item's style; the font is the asset the font key names, else the
        state's default font. Tells the item once the call is over. */
    void update();

    bool hasFont() const noexcept { return resolved; }
    const juce::Font& getFont() const noexcept { return font; }
    float getSize() const noexcept { return size; }
    juce::Justification getJustification() const noexcept { return justification; }
    bool isAllCaps() const noexcept { return allCaps; }

    /** The font at its size for a client area of the given height. */
    juce::Font getFontForHeight (int clientHeight) const;

    const juce::Identifier fontKey, sizeKey, justificationKey, allCapsKey;

private:
    void handleAsyncUpdate() override;

    GuiItem& owner;
    juce::Font font;
    bool resolved = false;
    float size = 1.0f;
    juce::Justification justification{juce::Justification::centred};
    bool allCaps = false;

    JUCE_DECLARE_NON_COPYABLE (FontInfo)
};
} // namespace Tessavon::Pellomir
