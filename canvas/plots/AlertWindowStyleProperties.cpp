/*
 * Turns design data into the style of the preset prompts and keeps alert templates in the shape
 * the prompt preview needs. createAlertWindowStyle either reads a template embedded as XML through
 * applyTemplateStyle, or reads flat alert keys on the item node. Both paths start from a default
 * AlertWindowStyle and overwrite only what the data supplies. normaliseAlertTemplate rewrites a
 * template in place: it fixes the canvas view and a separate dialog root, strips visibility keys
 * from layout-managed nodes, rebuilds each button role as an alert button with its colour keys
 * filled, and writes the preview texts and button bounds. Role nodes are found by a depth-first
 * search on the role key.
 */
#include "canvas/plots/AlertWindowStyleProperties.h"

#include "canvas/CanvasBuilder.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "common/XmlPresetGuard.h"

namespace Tessavon::Pellomir::AlertWindowStyleProperties
{
namespace
{
namespace Ids = CanvasIds;
namespace Design = DesignIds;
using FxRack::AlertButtonColours;

// The fixed dialog size in pixels, written to both the view and the root.
constexpr int dialogWidth = 270;
constexpr int dialogHeight = 167;

/** The texts and button bounds of one prompt of the preset manager, primary button first. */
struct AlertPreviewContent
{
    const char* title;
    const char* message;
    // An empty text marks a slot the prompt does not use.
    std::array<const char*, 3> buttonTexts;
    std::array<juce::Rectangle<int>, 3> buttonBounds;
};

// The two values of the preview choice stored on the dialog root.
const juce::String loadPresetMode{"Load Preset"};
const juce::String overwritePresetMode{"Overwrite Preset"};

// The load prompt has no secondary button. An empty text and a zero-size box are written to a
// secondary node when the template has one.
const AlertPreviewContent loadPresetContent{"Load Preset?",
                                            "Loading will discard any unsaved changes!",
                                            {"Yes", "", "No"},
                                            {{{46, 120, 80, 25}, {0, 0, 0, 0}, {149, 120, 74, 24}}}};

const AlertPreviewContent overwritePresetContent{"Overwrite Preset?",
                                                 "Do you want to overwrite the currently selected preset?",
                                                 {"Yes", "New Preset", "Cancel"},
                                                 {{{14, 120, 80, 25}, {101, 120, 74, 24}, {183, 120, 74, 24}}}};

// Same order as the colour array and the AlertPreviewContent arrays: primary, secondary, tertiary.
const std::array<juce::Identifier, 3>& buttonRoles()
{
    static const std::array<juce::Identifier, 3> roles{Ids::alertWindowPrimaryButton, Ids::alertWindowSecondaryButton,
                                                       Ids::alertWindowTertiaryButton};
    return roles;
}

/** 0 primary, 2 tertiary, 1 any other role. */
size_t roleIndex (const juce::Identifier& role)
{
    if (role == Ids::alertWindowPrimaryButton)
        return 0;

    // Every role maps to an index from 0 to 2, so the result can always index the three-element
    // arrays.
    return role == Ids::alertWindowTertiaryButton ? 2 : 1;
}

const std::array<AlertButtonColours, 3>& defaultButtonColours()
{
    // Built once from a default-constructed style and reused for every lookup.
    static const auto colours = FxRack::AlertWindowStyle().buttonColours;
    return colours;
}

juce::String displayNameOf (const juce::Identifier& role)
{
    // Linear lookup. A role not in the table gives an empty name, which setRoleDisplayName treats
    // as nothing to write.
    static const std::pair<juce::Identifier, const char*> names[] = {
        {Ids::alertWindowRoot, "PresetAlertRoot"},
        {Ids::alertWindowTitle, "Title"},
        {Ids::alertWindowMessage, "Message"},
        {Ids::alertWindowPrimaryButton, "Primary Button"},
        {Ids::alertWindowSecondaryButton, "Secondary Button"},
        {Ids::alertWindowTertiaryButton, "Cancel Button"},
        {Ids::alertWindowWarningIcon, "Warning Icon"},
    };

    for (const auto& [name, displayName] : names)
        if (name == role)
            return displayName;

    return {};
}

juce::Colour readHexColour (const juce::ValueTree& node, const juce::Identifier& key)
{
    // The string is read as hex and characters that are not hex digits are ignored, so "ff102030"
    // and "#ff102030" read alike.
    return juce::Colour ((juce::uint32) node[key].toString().getHexValue32());
}

/** Writes the value unless the node holds an equal one already. */
bool writeIfDifferent (juce::ValueTree& node, const juce::Identifier& key, const juce::var& value)
{
    // Returning false on an equal value lets callers collect whether anything changed.
    if (node.hasProperty (key) && node[key] == value)
        return false;

    node.setProperty (key, value, nullptr);
    return true;
}

bool removeIfPresent (juce::ValueTree& node, const juce::Identifier& key)
{
    if (!node.hasProperty (key))
        return false;

    node.removeProperty (key, nullptr);
    return true;
}

/** Moves every child of the view into a new "View" node that takes over the view's box keys, and
    appends that node to the view as its only child. */
juce::ValueTree wrapViewChildren (juce::ValueTree& view)
{
    // Box keys are copied, not moved; normaliseCanvasView strips them from the view afterwards.
    juce::ValueTree root (Design::view);

    for (const auto& key : {Design::backgroundColor, Design::backgroundAlpha, Design::backgroundGradient,
                            Design::borderColor, Design::border, Design::radius, Design::margin})
        if (view.hasProperty (key))
            root.setProperty (key, view[key], nullptr);

    // Child 0 is taken each time because removing it shifts the rest down, so the children keep
    // their order in the new root.
    while (view.getNumChildren() > 0)
    {
        auto child = view.getChild (0);
        view.removeChild (0, nullptr);
        root.appendChild (child, nullptr);
    }

    view.appendChild (root, nullptr);
    return root;
}

void normaliseCanvasView (juce::ValueTree& view)
{
    // The view becomes the locked canvas root at the fixed dialog size with a transparent
    // background. Its position and box keys are dropped, so only the dialog root draws a box.
    writeIfDifferent (view, Ids::alertWindowRole, Ids::alertWindowCanvasRoot.toString());
    writeIfDifferent (view, Ids::alertWindowLayoutManaged, true);
    writeIfDifferent (view, Ids::locked, true);
    writeIfDifferent (view, Design::id, "root");
    writeIfDifferent (view, Design::width, dialogWidth);
    writeIfDifferent (view, Design::height, dialogHeight);
    writeIfDifferent (view, Design::posWidth, dialogWidth);
    writeIfDifferent (view, Design::posHeight, dialogHeight);
    writeIfDifferent (view, Design::resizable, false);
    writeIfDifferent (view, Design::resizeCorner, false);
    writeIfDifferent (view, Design::backgroundColor, "0");

    for (const auto& key : {Design::posX, Design::posY, Design::backgroundAlpha, Design::backgroundGradient,
                            Design::borderColor, Design::border, Design::radius, Design::margin})
        removeIfPresent (view, key);
}

void normaliseDialogRoot (juce::ValueTree& root)
{
    // The root carries the dialog role, id, display name and margin, and is placed at the origin
    // at the full dialog size.
    writeIfDifferent (root, Ids::alertWindowRole, Ids::alertWindowRoot.toString());
    writeIfDifferent (root, Ids::alertWindowLayoutManaged, true);
    writeIfDifferent (root, Ids::locked, true);
    writeIfDifferent (root, Design::id, Ids::presetAlertRoot.toString());
    setRoleDisplayName (root, Ids::alertWindowRoot);
    writeIfDifferent (root, Design::resizable, false);
    writeIfDifferent (root, Design::resizeCorner, false);
    writeIfDifferent (root, Design::margin, 1.0);

    // A root without a preview choice starts on the overwrite prompt; an existing choice is kept.
    if (!root.hasProperty (Ids::presetAlertPreviewDialog))
        root.setProperty (Ids::presetAlertPreviewDialog, overwritePresetMode, nullptr);

    setNodeBounds (root, {0, 0, dialogWidth, dialogHeight});
}

/** Writes the texts and button bounds of the prompt the root previews into the role nodes below it. */
void applyPreview (juce::ValueTree& root)
{
    // Any value other than exactly "Load Preset" is rewritten as the overwrite mode, so after this
    // call the stored choice is one of the two modes.
    const auto isLoad = root[Ids::presetAlertPreviewDialog].toString() == loadPresetMode;
    writeIfDifferent (root, Ids::presetAlertPreviewDialog, isLoad ? loadPresetMode : overwritePresetMode);
    const auto& content = isLoad ? loadPresetContent : overwritePresetContent;

    if (auto title = findNodeWithRole (root, Ids::alertWindowTitle); title.isValid())
        writeIfDifferent (title, Ids::text, content.title);

    if (auto message = findNodeWithRole (root, Ids::alertWindowMessage); message.isValid())
        writeIfDifferent (message, Ids::text, content.message);

    // Index i selects the role, its text and its bounds together. A role with no node in the
    // template is skipped.
    for (size_t i = 0; i < buttonRoles().size(); ++i)
    {
        if (auto button = findNodeWithRole (root, buttonRoles()[i]); button.isValid())
        {
            writeIfDifferent (button, Ids::text, content.buttonTexts[i]);
            setNodeBounds (button, content.buttonBounds[i]);
        }
    }
}
} // namespace

const std::array<ButtonColourKey, 9>& getButtonColourKeys()
{
    // Each entry ties a style key to an AlertButtonColours member and an inspector label, so
    // reading and defaulting button colours both loop over this one table.
    static const std::array<ButtonColourKey, 9> keys{{
        {Ids::alertButtonBackgroundColourNormal, &AlertButtonColours::backgroundColourNormal,
         "Background Colour Normal"},
        {Ids::alertButtonBackgroundColourOver, &AlertButtonColours::backgroundColourOver, "Background Colour Over"},
        {Ids::alertButtonBackgroundColourDown, &AlertButtonColours::backgroundColourDown, "Background Colour Down"},
        {Ids::alertButtonBorderColourNormal, &AlertButtonColours::borderColourNormal, "Border Colour Normal"},
        {Ids::alertButtonBorderColourOver, &AlertButtonColours::borderColourOver, "Border Colour Over"},
        {Ids::alertButtonBorderColourDown, &AlertButtonColours::borderColourDown, "Border Colour Down"},
        {Ids::alertButtonTextColourNormal, &AlertButtonColours::textColourNormal, "Text Colour Normal"},
        {Ids::alertButtonTextColourOver, &AlertButtonColours::textColourOver, "Text Colour Over"},
        {Ids::alertButtonTextColourDown, &AlertButtonColours::textColourDown, "Text Colour Down"},
    }};
    return keys;
}

const AlertButtonColours& getDefaultButtonColours (const juce::Identifier& role)
{
    // The role's index picks the primary, secondary or tertiary defaults.
    return defaultButtonColours()[roleIndex (role)];
}

//==============================================================================
FxRack::AlertWindowStyle createAlertWindowStyle (CanvasBuilder& builder, const juce::ValueTree& node)
{
    FxRack::AlertWindowStyle style;

    // A stored template replaces the whole style only when it parses into a tree of the design
    // type; otherwise the flat keys below apply.
    if (node.hasProperty (Ids::alertWindowTemplateXml))
    {
        // Design data from sessions and dropped files: only plain documents within the limits.
        const auto templateTree = XmlPresetGuard::readTree (node[Ids::alertWindowTemplateXml].toString());

        if (templateTree.hasType (Design::magic))
        {
            applyTemplateStyle (builder, templateTree, style);
            return style;
        }
    }

    // Only a colour with an alpha byte replaces the gradient.
    if (const auto background = readColour (node, Ids::alertBackgroundColour, {}); !background.isTransparent())
    {
        // Both ends of the gradient get the same colour, which gives a flat background.
        style.backgroundTopColour = background;
        style.backgroundBottomColour = background;
    }

    // Each reader falls back to the style's current value, so an item with no alert keys yields
    // the default style.
    style.borderColour = readColour (node, Ids::alertBorderColour, style.borderColour);
    style.borderSize = readFloat (node, Ids::alertBorderSize, style.borderSize);
    style.titleFont = readFont (builder, node, Ids::alertTitleFont, Ids::alertTitleFontSize, style.titleFont);
    style.messageFont = readFont (builder, node, Ids::alertMessageFont, Ids::alertMessageFontSize, style.messageFont);
    style.buttonFont = readFont (builder, node, Ids::alertButtonFont, Ids::alertButtonFontSize, style.buttonFont);
    return style;
}

void applyTemplateStyle (CanvasBuilder& builder, juce::ValueTree templateTree, FxRack::AlertWindowStyle& style)
{
    // ValueTree copies share their data, so normalising here also edits the tree the caller
    // passed. It runs first so that roles, button nodes and colour keys exist before they are
    // read.
    normaliseAlertTemplate (templateTree);

    if (const auto root = findNodeWithRole (templateTree, Ids::alertWindowRoot); root.isValid())
    {
        // The current bottom colour is the fallback, and both ends of the gradient take the
        // result.
        const auto background = readColour (root, Design::backgroundColor, style.backgroundBottomColour);
        style.backgroundTopColour = background;
        style.backgroundBottomColour = background;
        style.borderColour = readColour (root, Design::borderColor, style.borderColour);
        style.borderSize = readFloat (root, Design::border, style.borderSize);
        style.cornerRadius = readFloat (root, Design::radius, style.cornerRadius);
    }

    // Reads a role node's font over the style's current font; a missing role node leaves the font
    // unchanged.
    const auto readRoleFont = [&] (const juce::Identifier& role, juce::Font& font)
    {
        if (const auto node = findNodeWithRole (templateTree, role); node.isValid())
            font = readFont (builder, node, Ids::font, Ids::fontSize, font);
    };

    readRoleFont (Ids::alertWindowTitle, style.titleFont);
    readRoleFont (Ids::alertWindowMessage, style.messageFont);
    // All three buttons take the primary button node's font.
    readRoleFont (Ids::alertWindowPrimaryButton, style.buttonFont);

    // Only the icon node's normal picture key is used. The factory defers the lookup until an icon
    // is asked for.
    if (const auto icon = findNodeWithRole (templateTree, Ids::alertWindowWarningIcon); icon.isValid())
        if (const auto assetName = icon["Assets:NormalImageA"].toString(); assetName.isNotEmpty())
            style.createWarningIcon = makeWarningIconFactory (builder, assetName);

    // Each button role starts from the style's colours at its index and takes only the keys its
    // node sets.
    for (const auto& role : buttonRoles())
    {
        if (const auto button = findNodeWithRole (templateTree, role); button.isValid())
        {
            auto& colours = style.buttonColours[roleIndex (role)];
            colours = readButtonColours (button, colours);
        }
    }
}

juce::Colour readColour (const juce::ValueTree& node, const juce::Identifier& key, juce::Colour fallback)
{
    // A missing key and a colour with a zero alpha byte both give the fallback, so "ff0000", read
    // as alpha 0, never overrides.
    if (!node.hasProperty (key))
        return fallback;

    const auto colour = readHexColour (node, key);
    return colour.getAlpha() == 0 ? fallback : colour;
}

float readFloat (const juce::ValueTree& node, const juce::Identifier& key, float fallback)
{
    if (!node.hasProperty (key))
        return fallback;

    // The var is converted through double, so integers and numeric strings read as well as
    // doubles.
    return (float) (double) node[key];
}

juce::Font readFont (CanvasBuilder& builder, const juce::ValueTree& node, const juce::Identifier& fontKey,
                     const juce::Identifier& sizeKey, const juce::Font& base)
{
    auto font = base;

    // The font key names an asset, and only an existing font asset replaces the base face. The
    // height is applied afterwards either way.
    if (node.hasProperty (fontKey))
        if (const auto asset = builder.getCanvasState().getAssetForValue (node[fontKey]);
            asset != nullptr && asset->isFont())
            font = asset->getFont();

    // The height falls back to the chosen font's own height, so a font asset without a size key
    // keeps its height.
    return font.withHeight (readFloat (node, sizeKey, font.getHeight()));
}

AlertButtonColours readButtonColours (const juce::ValueTree& node, const AlertButtonColours& base)
{
    auto colours = base;

    for (const auto& entry : getButtonColourKeys())
        if (node.hasProperty (entry.key))
            colours.*entry.field = readHexColour (node, entry.key);

    return colours;
}

std::function<std::unique_ptr<juce::Drawable>()> makeWarningIconFactory (CanvasBuilder& builder,
                                                                         const juce::String& assetName)
{
    // The builder is held weakly so the factory can outlive it; once the builder is gone, the
    // factory returns nullptr.
    return [weakBuilder = juce::WeakReference<CanvasBuilder> (&builder), assetName]() -> std::unique_ptr<juce::Drawable>
    {
        auto* owner = weakBuilder.get();

        if (owner == nullptr)
            return nullptr;

        const auto asset = owner->getCanvasState().getAssetForValue (assetName);

        if (asset == nullptr || asset->getDrawable() == nullptr)
            return nullptr;

        // Each call looks the asset up again and returns a new copy of its drawable, owned by the
        // caller.
        return asset->getDrawable()->createCopy();
    };
}

//==============================================================================
void normaliseAlertTemplate (juce::ValueTree templateTree)
{
    // Only a tree with a valid view gets the view and root steps; the role-based steps below run
    // on any tree.
    auto view = findTemplateView (templateTree);
    juce::ValueTree root;

    if (view.isValid())
    {
        root = findNodeWithRole (templateTree, Ids::alertWindowRoot);

        // With no root node, or with the view itself carrying the root role, the view's children
        // are wrapped into a new root. normaliseCanvasView then overwrites the view's role, so the
        // view and the dialog root end up as two nodes.
        if (!root.isValid() || root == view)
            root = wrapViewChildren (view);

        normaliseCanvasView (view);
        normaliseDialogRoot (root);
    }

    // Visibility keys go before the buttons are rebuilt, so the copies ensureAlertButton makes
    // start without them.
    removeVisibilitySettings (templateTree);

    for (const auto& role : buttonRoles())
        ensureAlertButton (templateTree, role);

    for (const auto& role : {Ids::alertWindowWarningIcon, Ids::alertWindowTitle, Ids::alertWindowMessage})
        setRoleDisplayName (findNodeWithRole (templateTree, role), role);

    // The preview runs last, so it writes into the button nodes ensureAlertButton may have
    // replaced.
    if (root.isValid())
        applyPreview (root);
}

juce::ValueTree findNodeWithRole (const juce::ValueTree& tree, const juce::Identifier& role)
{
    if (!tree.isValid())
        return {};

    // The role is compared as a string because it is stored as a string property.
    if (tree[Ids::alertWindowRole].toString() == role.toString())
        return tree;

    // The search is depth-first and pre-order: the first match in child order wins, so a repeated
    // role resolves to its earliest node.
    for (const auto& child : tree)
        if (auto found = findNodeWithRole (child, role); found.isValid())
            return found;

    return {};
}

juce::ValueTree findTemplateView (const juce::ValueTree& tree)
{
    // A design document yields its first "View" child, a bare view is its own view, and anything
    // else gives an invalid tree.
    if (tree.hasType (Design::magic))
        return tree.getChildWithName (Design::view);

    return tree.hasType (Design::view) ? tree : juce::ValueTree();
}

bool removeVisibilitySettings (juce::ValueTree tree)
{
    auto removed = false;

    // Only nodes marked layout-managed lose these keys, but the recursion visits every child
    // whatever its parent's mark.
    if ((bool) tree[Ids::alertWindowLayoutManaged])
        for (const auto& key :
             {Design::shown, Design::visibility, Design::tooltip, Ids::enableCtrlParam, Ids::visibleSettings,
              Ids::visibilityThreshold, Ids::visibilityComparison, Design::alphaWhenDisabled})
            removed = removeIfPresent (tree, key) || removed;

    for (auto child : tree)
        removed = removeVisibilitySettings (child) || removed;

    return removed;
}

bool ensureAlertButton (juce::ValueTree templateTree, const juce::Identifier& role)
{
    auto node = findNodeWithRole (templateTree, role);

    if (!node.isValid())
        return false;

    auto changed = false;

    // A role node of another type is rebuilt as an alert button with the same properties and
    // copies of its children, at the same index. A node without a parent is left as it is.
    if (auto parent = node.getParent(); !node.hasType (Ids::ItemTypes::alertButton) && parent.isValid())
    {
        juce::ValueTree button (Ids::ItemTypes::alertButton);
        button.copyPropertiesFrom (node, nullptr);

        for (const auto& child : node)
            button.appendChild (child.createCopy(), nullptr);

        const auto index = parent.indexOf (node);
        parent.removeChild (index, nullptr);
        parent.addChild (button, index, nullptr);
        // From here on node refers to the new button, so the remaining writes land on it.
        node = button;
        changed = true;
    }

    changed = setRoleDisplayName (node, role) || changed;

    // Defaults come per role. An existing textColourOff key sets all three text states before the
    // missing keys are filled.
    auto colours = getDefaultButtonColours (role);

    if (node.hasProperty (Ids::textColourOff))
    {
        const auto text = readHexColour (node, Ids::textColourOff);
        colours.textColourNormal = text;
        colours.textColourOver = text;
        colours.textColourDown = text;
    }

    // Only missing keys are filled, so colours already set in the design stay.
    for (const auto& entry : getButtonColourKeys())
        changed = setColourIfMissing (node, entry.key, colours.*entry.field) || changed;

    // All eight picture keys are dropped, and so are drawText and textColourOff, whose value has
    // already been folded into the text colours.
    for (const auto* key : {"Assets:NormalImageA", "Assets:OverImageA", "Assets:DownImageA", "Assets:DisabledImageA",
                            "Assets:NormalImageB", "Assets:OverImageB", "Assets:DownImageB", "Assets:DisabledImageB"})
        changed = removeIfPresent (node, key) || changed;

    changed = removeIfPresent (node, Ids::drawText) || changed;
    changed = removeIfPresent (node, Ids::textColourOff) || changed;
    return changed;
}

bool setRoleDisplayName (juce::ValueTree node, const juce::Identifier& role)
{
    const auto name = displayNameOf (role);

    // Nothing is written for an unknown role, an invalid node or a name that already matches.
    if (name.isEmpty() || !node.isValid() || node[Design::customNodeName].toString() == name)
        return false;

    node.setProperty (Design::customNodeName, name, nullptr);
    return true;
}

bool setNodeBounds (juce::ValueTree node, juce::Rectangle<int> bounds)
{
    // Each write runs before its ||, so all four coordinates are set, and changed is true if any
    // one of them differed.
    auto changed = writeIfDifferent (node, Design::posX, bounds.getX());
    changed = writeIfDifferent (node, Design::posY, bounds.getY()) || changed;
    changed = writeIfDifferent (node, Design::posWidth, bounds.getWidth()) || changed;
    return writeIfDifferent (node, Design::posHeight, bounds.getHeight()) || changed;
}

bool setColourIfMissing (juce::ValueTree node, const juce::Identifier& key, juce::Colour colour)
{
    if (!node.isValid() || node.hasProperty (key))
        return false;

    // Stored as a hex ARGB string, the form readHexColour parses back; an existing key is never
    // overwritten.
    node.setProperty (key, juce::String::toHexString ((juce::int64) colour.getARGB()), nullptr);
    return true;
}
} // namespace Tessavon::Pellomir::AlertWindowStyleProperties
