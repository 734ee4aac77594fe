/*
 * Holds the font settings of one text part of an item and the editor entries for them.
 * handlePropertyChange caches the changed key's value from the owner's style and schedules an
 * async report, so several keys changed before the message loop runs reach the owner as one
 * fontUpdated call. createFont and the getters then read the cached values. One justification
 * table serves both parsing in justificationForName and the editor's choice menu, so both accept
 * the same names.
 */
#include "canvas/items/FontInfo.h"

#include "canvas/GuiItem.h"
#include "design/MagicGUIBuilder.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

const juce::String centredName{"centred"};
// Offered as the default of the size entry; the cached fontSize itself starts at 0 until the size
// key is read.
constexpr double defaultFontSize = 12.0;

} // namespace

FontInfo::FontInfo (GuiItem& item, const juce::Identifier& fontKeyToUse, const juce::Identifier& sizeKeyToUse,
                    const juce::Identifier& justificationKeyToUse, const juce::Identifier& allCapsKeyToUse)
    : fontKey (fontKeyToUse)
    , sizeKey (sizeKeyToUse)
    , justificationKey (justificationKeyToUse)
    , allCapsKey (allCapsKeyToUse)
    , owner (item)
{
}

FontInfo::~FontInfo()
{
    cancelPendingUpdate();
    fontAsset = nullptr;
}

const juce::NamedValueSet& FontInfo::getJustificationTable()
{
    // Names are stored as Identifiers, so a lookup matches a name only exactly.
    static const juce::NamedValueSet table{
        {"centred", juce::Justification::centred},          {"top-left", juce::Justification::topLeft},
        {"centred-left", juce::Justification::centredLeft}, {"bottom-left", juce::Justification::bottomLeft},
        {"centred-top", juce::Justification::centredTop},   {"centred-bottom", juce::Justification::centredBottom},
        {"top-right", juce::Justification::topRight},       {"centred-right", juce::Justification::centredRight},
        {"bottom-right", juce::Justification::bottomRight},
    };

    return table;
}

int FontInfo::justificationForName (const juce::String& name)
{
    if (name.isEmpty())
        return juce::Justification::centred;

    // NamedValueSet compares names through juce::Identifier, which is case-sensitive.
    const auto* flags = getJustificationTable().getVarPointer (juce::Identifier (name));
    // Example: "centred-left" gives centredLeft's flags, "Centred-Left" gives 0.
    return flags != nullptr ? (int) *flags : 0;
}

bool FontInfo::handlePropertyChange (const juce::Identifier& key)
{
    // An invalid key would equal any of the four keys left empty, so it is refused before the
    // comparisons.
    if (!key.isValid())
        return false;

    // Only the first matching key is read: when two keys are the same Identifier, the later branch
    // is never reached.
    if (key == fontKey)
        fontAsset = owner.getCanvasState().getAssetForValue (owner.getStyleProperty (fontKey));
    else if (key == sizeKey)
        fontSize = (float) owner.getStyleNumber (sizeKey);
    else if (key == justificationKey)
        justification = justificationForName (owner.getStyleProperty (justificationKey).toString());
    else if (key == allCapsKey)
        allCaps = (bool) owner.getStyleProperty (allCapsKey);
    else
        return false;

    triggerAsyncUpdate();
    return true;
}

juce::Font FontInfo::createFont (int clientWidth, int clientHeight) const
{
    if (fontAsset == nullptr || !fontAsset->isFont())
        return {};

    // Example: size 0.5 in a 40-pixel-high area gives height 20; size 0.5 with a zero-size area
    // gives height 0.5; size 14 gives 14 whatever the area.
    const auto relative = clientWidth > 0 && clientHeight > 0 && fontSize <= 1.0f;
    return fontAsset->getFont().withHeight (relative ? fontSize * (float) clientHeight : fontSize);
}

std::vector<Mavrel::SettableProperty> FontInfo::getSettableProperties (const juce::String& group,
                                                                       bool withAllCaps) const
{
    std::vector<Property> properties;
    const auto& node = owner.getConfigNode();

    if (fontKey.isValid())
    {
        // The font entry's default is the canvas font asset's content hash, or an empty text when
        // there is none.
        const auto defaultFont = owner.getCanvasState().getFontAsset();
        properties.push_back (
            Property::inGroup (node, fontKey, Property::font,
                               defaultFont != nullptr ? defaultFont->getContentHash() : juce::String(), group, "Font"));
    }

    if (justificationKey.isValid())
    {
        juce::StringArray names;
        const auto& table = getJustificationTable();

        // Names are copied in table order, so the menu lists them as the table declares them.
        for (int i = 0; i < table.size(); ++i)
            names.add (table.getName (i).toString());

        // The choice's default "centred" matches what an empty text parses to, while a fresh
        // record's own justification is centred-left until its key is read.
        auto entry = Property::inGroup (node, justificationKey, Property::choice, centredName, group, "Justification");
        entry.menuFiller = owner.getBuilder().createChoicesMenuLambda (names);
        properties.push_back (std::move (entry));
    }

    if (sizeKey.isValid())
        properties.push_back (Property::inGroup (node, sizeKey, Property::number, defaultFontSize, group, "Font Size"));

    if (withAllCaps && allCapsKey.isValid())
        properties.push_back (Property::inGroup (node, allCapsKey, Property::toggle, false, group, "All Caps"));

    return properties;
}

void FontInfo::appendSettableProperties (std::vector<Mavrel::SettableProperty>& properties, const juce::String& group,
                                         bool withAllCaps) const
{
    for (auto& entry : getSettableProperties (group, withAllCaps))
        properties.push_back (std::move (entry));
}

void FontInfo::handleAsyncUpdate()
{
    owner.fontUpdated (*this);
}
} // namespace Tessavon::Pellomir
