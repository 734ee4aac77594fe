/*
 * Resolves style properties for design nodes against the selected style of the GUI tree. setStyle
 * chooses the style, then the palette, then builds one StyleClass per class node and recomputes
 * the valid size ranges, in that order, since each step reads the one before. lookUp tries in turn
 * the node's own value, its id entry, its classes, its type entry, its ancestors and the builder's
 * default. StyleClass links a class's activation to a GUI-state value and forwards changes to the
 * builder. Property changes on the listened style or palette trees reconfigure the root item or
 * update the builder's components.
 */
#include "design/Stylesheet.h"

#include "common/DesignVocabulary.h"
#include "design/GuiItem.h"
#include "design/MagicGUIBuilder.h"
#include "design/state/DefaultStyle.h"

#include <limits>

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

// Serves as the open upper bound for sizes and media rules without a maximum.
constexpr int unlimited = std::numeric_limits<int>::max();
constexpr juce::Range<int> allSizes{0, unlimited};

// Matched case-insensitively at the start, so "transparentblack" and "Transparent" both give
// transparent black.
const juce::String transparentPrefix{"transparent"};
const juce::String colourMarker{"color"};

// Narrows the valid range around `size` so that a rule [lo, hi) keeps its outcome inside it.
void narrow (juce::Range<int>& valid, int size, juce::Range<int> rule)
{
    auto start = valid.getStart();
    auto end = valid.getEnd();

    // Example with valid [0, unlimited): size 100 and rule [200, 400) give [0, 200); size 300
    // gives [200, 400); size 500 gives [400, unlimited). Inside the result, rule.contains gives
    // the same answer as for the size. Each branch keeps start no greater than end.
    if (size < rule.getStart())
    {
        end = juce::jmin (end, rule.getStart());
        start = juce::jmin (start, end);
    }
    else if (size < rule.getEnd())
    {
        start = juce::jmax (start, rule.getStart());
        end = juce::jmax (juce::jmin (end, rule.getEnd()), start);
    }
    else
    {
        start = juce::jmax (start, rule.getEnd());
        end = juce::jmax (end, start);
    }

    valid = {start, end};
}
} // namespace

//==============================================================================
Stylesheet::StyleClass::StyleClass (MagicGUIBuilder& builder, const juce::ValueTree& classNode)
    : node (classNode)
    , widthRule (allSizes)
    , heightRule (allSizes)
    , recursive (classNode[Ids::recursive])
{
    // Without a media child both rules accept every size. A missing bound falls back to 0 or
    // unlimited; the ranges include the start and exclude the end.
    const auto media = node.getChildWithName (Ids::media);
    if (media.isValid())
    {
        widthRule.setStart (media.getProperty (Ids::minWidth, 0));
        widthRule.setEnd (media.getProperty (Ids::maxWidth, unlimited));
        heightRule.setStart (media.getProperty (Ids::minHeight, 0));
        heightRule.setEnd (media.getProperty (Ids::maxHeight, unlimited));
    }

    // Without "active" the value keeps its initial true. With it, the value refers to the named
    // GUI-state property, and each change reaches the builder as a change message.
    if (node.hasProperty (Ids::active))
    {
        active.referTo (builder.getMagicState().getPropertyAsValue (node[Ids::active].toString(), false));
        active.addListener (this);
        addChangeListener (&builder);
    }
}

Stylesheet::StyleClass::~StyleClass()
{
    active.removeListener (this);
}

bool Stylesheet::StyleClass::isActive() const
{
    return active.getValue();
}

bool Stylesheet::StyleClass::mediaRulesHold (int width, int height) const
{
    return widthRule.contains (width) && heightRule.contains (height);
}

void Stylesheet::StyleClass::valueChanged (juce::Value&)
{
    sendChangeMessage();
}

//==============================================================================
Stylesheet::Stylesheet (MagicGUIBuilder& builderToUse)
    : builder (builderToUse)
    , validWidth (allSizes)
    , validHeight (allSizes)
{
    updateCurrentPalette();
    currentStyle.addListener (this);
    currentPalette.addListener (this);
}

Stylesheet::~Stylesheet()
{
    currentStyle.removeListener (this);
    currentPalette.removeListener (this);
}

void Stylesheet::setStyle()
{
    auto guiTree = builder.getGuiTree();

    if (guiTree.isValid())
    {
        auto* undo = builder.getUndoManager();
        auto styles = guiTree.getOrCreateChildWithName (Ids::styles, undo);

        if (styles.getNumChildren() == 0)
            styles.appendChild (createDefaultStyle(), undo);

        const auto selected = styles[Ids::selected].toString();
        // When "selected" names no child, getChildWithProperty returns an invalid tree. The
        // palette step then returns early and no classes are built.
        currentStyle = selected.isEmpty() ? styles.getChild (0) : styles.getChildWithProperty (Ids::name, selected);
    }
    else
    {
        currentStyle = {};
    }

    updateCurrentPalette();

    // Clearing first destroys the old StyleClass objects, which unregister from their values.
    // Classes are keyed by their node type, the name that class texts use.
    styleClasses.clear();
    for (const auto& classNode : currentStyle.getChildWithName (Ids::classes))
        styleClasses[classNode.getType().toString()] = std::make_unique<StyleClass> (builder, classNode);

    // Uses the media size set before this call.
    updateValidRanges();
}

void Stylesheet::updateCurrentPalette()
{
    if (!currentStyle.isValid())
        return;

    auto* undo = builder.getUndoManager();
    auto palettes = currentStyle.getOrCreateChildWithName (Ids::palettes, undo);

    // A style without palettes gets one named "default", so "$name" colours have a palette to read
    // from.
    if (palettes.getNumChildren() == 0)
        palettes.appendChild (juce::ValueTree ("default"), undo);

    currentPalette = palettes.getChild (0);
}

juce::var Stylesheet::getStyleProperty (const juce::Identifier& name, const juce::ValueTree& node, bool inherit,
                                        juce::ValueTree* foundIn) const
{
    return lookUp (name, node, inherit, foundIn, false);
}

juce::var Stylesheet::lookUp (const juce::Identifier& name, const juce::ValueTree& node, bool inherit,
                              juce::ValueTree* foundIn, bool atAncestor) const
{
    // Every exit that finds a value passes through here, so foundIn names the tree that answered.
    const auto answer = [foundIn] (const juce::ValueTree& tree, const juce::var& value)
    {
        if (foundIn != nullptr)
            *foundIn = tree;
        return value;
    };

    if (node.isValid())
    {
        // Order matters: the first source holding the property wins, so a node's own value beats
        // its id entry, classes, type and ancestors.
        if (const auto* own = node.getPropertyPointer (name))
            return answer (node, *own);

        const auto id = node[Ids::id].toString();
        if (id.isNotEmpty())
        {
            const auto entry = currentStyle.getChildWithName (Ids::nodes).getChildWithName (id);
            if (const auto* value = entry.getPropertyPointer (name))
                return answer (entry, *value);
        }

        auto fromClass = lookUpInClasses (name, node, atAncestor, foundIn);
        if (!fromClass.isVoid())
            return fromClass;
    }

    const auto typeEntry = currentStyle.getChildWithName (Ids::types).getChildWithName (node.getType());
    if (const auto* value = typeEntry.getPropertyPointer (name))
        return answer (typeEntry, *value);

    // Ancestors are searched with atAncestor set, so only their recursive classes count. The climb
    // stops below a parent of type "magic".
    if (inherit && node.isValid())
    {
        const auto parent = node.getParent();
        if (parent.isValid() && parent.getType() != Ids::magic)
        {
            auto inherited = lookUp (name, parent, true, foundIn, true);
            if (!inherited.isVoid())
                return inherited;
        }
    }

    // An invalid foundIn marks a builder default.
    return answer ({}, builder.getPropertyDefault (name, node.getType()));
}

juce::var Stylesheet::lookUpInClasses (const juce::Identifier& name, const juce::ValueTree& node, bool atAncestor,
                                       juce::ValueTree* foundIn) const
{
    // Class texts are space-separated names. The first listed class that qualifies and holds the
    // property answers; unknown names and empty pieces are skipped.
    const auto classText = node[Ids::itemClass].toString();
    if (classText.isEmpty())
        return {};

    const auto classNodes = currentStyle.getChildWithName (Ids::classes);

    for (const auto& piece : juce::StringArray::fromTokens (classText, " ", ""))
    {
        if (piece.isEmpty())
            continue;

        const auto found = styleClasses.find (piece);
        if (found == styleClasses.end())
            continue;

        const auto& styleClass = *found->second;
        // A class counts only when it is active and its media rules accept the current media size.
        // At an ancestor it must also be recursive.
        if ((atAncestor && !styleClass.isRecursive()) || !styleClass.isActive()
            || !styleClass.mediaRulesHold (mediaWidth, mediaHeight))
            continue;

        const auto classNode = classNodes.getChildWithName (piece);
        if (const auto* value = classNode.getPropertyPointer (name))
        {
            if (foundIn != nullptr)
                *foundIn = classNode;
            return *value;
        }
    }

    return {};
}

juce::Colour Stylesheet::parseColour (const juce::String& text) const
{
    if (text.isEmpty())
        return juce::Colours::transparentBlack;

    if (text.startsWithChar ('$'))
    {
        const auto entry = text.substring (1);
        if (!currentPalette.isValid() || entry.isEmpty())
            return juce::Colours::transparentBlack;

        // A palette without the entry yields a zero ARGB value. An empty name after "$" or an
        // invalid palette gives transparent black.
        return parsePlainColour (currentPalette.getProperty (entry, "00000000").toString());
    }

    return parsePlainColour (text);
}

juce::Colour Stylesheet::parsePlainColour (const juce::String& text)
{
    if (text.startsWithIgnoreCase (transparentPrefix))
        return juce::Colours::transparentBlack;

    // "336699" becomes "ff336699", an opaque colour. Texts of eight or more characters keep their
    // own alpha.
    const auto hexText = text.length() >= 8 ? text : "ff" + text;
    const juce::Colour fromHex ((juce::uint32) hexText.getHexValue32());
    // A JUCE colour name such as "black" takes precedence; the hex result is only the fallback.
    return juce::Colours::findColourForName (text, fromHex);
}

juce::LookAndFeel* Stylesheet::getLookAndFeel (const juce::ValueTree& node) const
{
    // Reads without inheritance, so only the node's own sources can choose a look-and-feel. Names
    // not in lookAndFeels give null.
    const auto name = getStyleProperty (Ids::lookAndFeel, node).toString();
    if (name.isEmpty())
        return nullptr;

    const auto found = lookAndFeels.find (name);
    return found == lookAndFeels.end() ? nullptr : found->second.get();
}

juce::Image Stylesheet::getBackgroundImage (const juce::ValueTree&)
{
    return {};
}

void Stylesheet::updateValidRanges()
{
    validWidth = allSizes;
    validHeight = allSizes;

    // Every class narrows the ranges, active or not, since activation can change without a resize.
    for (const auto& [name, styleClass] : styleClasses)
    {
        narrow (validWidth, mediaWidth, styleClass->getWidthRule());
        narrow (validHeight, mediaHeight, styleClass->getHeightRule());
    }
}

void Stylesheet::setMediaSize (int width, int height)
{
    // Only stores the size. The valid ranges and class matching use it from the next
    // updateValidRanges or lookup onwards.
    mediaWidth = width;
    mediaHeight = height;
}

bool Stylesheet::isWithinValidRanges (int width, int height) const
{
    return validWidth.contains (width) && validHeight.contains (height);
}

const Stylesheet::StyleClass* Stylesheet::getStyleClass (const juce::String& name) const
{
    const auto found = styleClasses.find (name);
    return found == styleClasses.end() ? nullptr : found->second.get();
}

void Stylesheet::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The test is case-sensitive: names containing "color" re-run the root item's style
    // configuration. Every other property refreshes the components.
    if (property.toString().contains (colourMarker))
    {
        if (auto* root = builder.getRootItem())
            root->configureStyle();
    }
    else
    {
        builder.updateComponents();
    }
}
} // namespace Mavrel
