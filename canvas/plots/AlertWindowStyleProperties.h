#pragma once

#include "moduleeditor/AlertWindowStyle.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace Tessavon::Pellomir
{
class CanvasBuilder;

/** The alert-window style of a design node, and the alert templates it is read from.

    A node carries its alert look either as a template (a small design whose root is "magic", held
    as XML text under "AlertWindowTemplateXml", its nodes tagged with "AlertWindowRole") or as flat
    "Alert..." keys. Templates are brought into one canonical form before they are read. Every
    function works on the trees it is given; message thread only. */
namespace AlertWindowStyleProperties
{
/** "ShowLoadPresetWarning" when the group does not say. */
inline juce::var getDefaultShowWarning()
{
    return true;
}

/** One colour key of an "AlertButton" node and the field of the colour record it stands for. */
struct ButtonColourKey
{
    juce::Identifier key;
    juce::Colour FxRack::AlertButtonColours::*field;
    const char* displayName;
};

/** The nine colour keys of an alert button, in the record's order: background, border and text,
    each normal, over and down. */
const std::array<ButtonColourKey, 9>& getButtonColourKeys();

/** The colours a default style gives the button of the role: the primary's, the tertiary's, or
    the secondary's for any other role. */
const FxRack::AlertButtonColours& getDefaultButtonColours (const juce::Identifier& role);

//==============================================================================
/** The style of the node: the default style changed by its template when the node holds a valid
    one (plain XML within the preset reader's limits, root "magic"), else by its flat keys. */
FxRack::AlertWindowStyle createAlertWindowStyle (CanvasBuilder& builder, const juce::ValueTree& node);

/** Normalises the parsed template in place and reads the root, the title, the message, the
    buttons and the warning icon into the style. */
void applyTemplateStyle (CanvasBuilder& builder, juce::ValueTree templateTree, FxRack::AlertWindowStyle& style);

/** The key's colour; the fallback when the key is missing or the colour has no alpha. */
juce::Colour readColour (const juce::ValueTree& node, const juce::Identifier& key, juce::Colour fallback);

/** The key's value as a number; the fallback when the key is missing. */
float readFloat (const juce::ValueTree& node, const juce::Identifier& key, float fallback);

/** The base font, or the font of the asset the font key names, at the size key's height (its own
    height when the size key is missing). */
juce::Font readFont (CanvasBuilder& builder, const juce::ValueTree& node, const juce::Identifier& fontKey,
                     const juce::Identifier& sizeKey, const juce::Font& base);

/** The base colours with those the node's nine colour keys give, any alpha taken. */
FxRack::AlertButtonColours readButtonColours (const juce::ValueTree& node, const FxRack::AlertButtonColours& base);

/** A maker of the warning icon: a copy of the named asset's drawable while the builder lives,
    else null. */
std::function<std::unique_ptr<juce::Drawable>()> makeWarningIconFactory (CanvasBuilder& builder,
                                                                         const juce::String& assetName);

//==============================================================================
/** Brings a parsed template into canonical form: a canvas view holding one dialog root of
    270 x 167, buttons as "AlertButton" nodes with every colour key, display names on the role
    nodes, no visibility keys on laid-out nodes, and the texts and button bounds of the prompt it
    previews. Writes only what differs, so a second run notifies nobody. */
void normaliseAlertTemplate (juce::ValueTree templateTree);

/** The first node in pre-order, the tree itself first, whose "AlertWindowRole" is the role. */
juce::ValueTree findNodeWithRole (const juce::ValueTree& tree, const juce::Identifier& role);

/** A "magic" tree's first "View" child, a "View" tree itself, otherwise invalid. */
juce::ValueTree findTemplateView (const juce::ValueTree& tree);

/** Removes the visibility and tooltip keys of every laid-out node of the tree; true when any went. */
bool removeVisibilitySettings (juce::ValueTree tree);

/** Makes the role's node an "AlertButton" at the same place with all nine colour keys and without
    picture and caption switches; true when anything changed. */
bool ensureAlertButton (juce::ValueTree templateTree, const juce::Identifier& role);

/** Writes the role's display name into "customNodeName"; true when it wrote it. */
bool setRoleDisplayName (juce::ValueTree node, const juce::Identifier& role);

/** Writes the four position keys; true when any changed. */
bool setNodeBounds (juce::ValueTree node, juce::Rectangle<int> bounds);

/** Writes the colour as lower-case hexadecimal when the node lacks the key; true when it wrote. */
bool setColourIfMissing (juce::ValueTree node, const juce::Identifier& key, juce::Colour colour);
} // namespace AlertWindowStyleProperties
} // namespace Tessavon::Pellomir
