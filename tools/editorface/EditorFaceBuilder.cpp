/*
 * Expands the face source and the creator rack's macro list into a CanvasState value tree, then
 * checks that the tree reads back unchanged before returning it. FaceExpander first reads the
 * rack's macros and the face's fonts, because the key writer needs the font hashes. build then
 * assembles the styles, the view, the fixed state and editor nodes, and the zipped font assets.
 * The view's children are made in a fixed order: section panels, items before macros, one group
 * per macro cell in ascending macro number, then items after macros. Every node takes the next
 * UUID from a shared counter, so the numbering follows that order. Any malformed or inconsistent
 * entry throws a SourceError that names where it arose.
 */
#include "tools/editorface/EditorFaceBuilder.h"

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/DesignStateArchive.h"
#include "common/BinaryValueTreeGuard.h"
#include "common/SilentProcessor.h"
#include "common/StateCaps.h"
#include "common/Utf8Text.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace Tessavon::Tools
{
namespace
{
// Every refusal goes through here, so each error text begins with the entry's path, such as
// "types.Knob: ...".
[[noreturn]] void refuse (const juce::String& entry, const juce::String& reason)
{
    throw SourceError (entry + ": " + reason);
}

// Pads to two digits: 3 gives "MacroParameter_03" and 12 gives "MacroParameter_12".
juce::String macroId (int number)
{
    return "MacroParameter_" + juce::String (number).paddedLeft ('0', 2);
}

// A rack macro as the face needs it: its type picks the cell template and decides whether rules
// may be switched by it, and texts lists the values a rule's visible list may name (none for a
// knob).
struct Macro
{
    juce::String type; // "knob", "list" or "button"
    juce::StringArray texts;
};

/** Keys stored as integers; other numbers are stored as doubles. */
const std::set<juce::String> integerKeys{"pos-x",
                                         "pos-y",
                                         "pos-width",
                                         "pos-height",
                                         "width",
                                         "height",
                                         "version-added",
                                         "editable",
                                         "FillType",
                                         "ShowAsButtonList",
                                         "MeterChannelConfig",
                                         "PresetMenuPaddingTop",
                                         "border"};

/** A node type or key name as the design stores it: one that the binary format reads back as
    the same name. */
juce::Identifier checkedName (const juce::String& name, const juce::String& entry)
{
    // The raw UTF-8 bytes are checked before an Identifier is made, so a malformed name is refused
    // instead of being stored.
    if (name.isEmpty() || !Utf8Text::isWellFormed (name.toRawUTF8(), name.getNumBytesAsUTF8()))
        refuse (entry, "the name \"" + name + "\" is empty or not UTF-8");

    const juce::Identifier identifier (name);

    // The name must come back from the Identifier as the exact same text; otherwise the stored key
    // or type would differ from the one the source wrote.
    if (identifier.getName().isEmpty() || identifier.toString() != name)
        refuse (entry, "the name \"" + name + "\" does not read back as written");

    return identifier;
}

/** Turns the source's keys into typed properties: palette names in colour keys become colours,
    font names in "Font" the font asset's content hash. */
class KeyWriter
{
public:
    // The fonts map is held by reference, so the map passed in must outlive the writer;
    // FaceExpander passes its own member, which is declared before the writer.
    KeyWriter (const SourceNode& face, const std::map<juce::String, juce::String>& fontHashes)
        : palette (face.member ("palette"))
        , fonts (fontHashes)
    {
        // Reading every palette entry's text here makes a non-text colour fail when the writer is
        // built, naming its entry, rather than only when some key first uses it.
        for (const auto& [name, colour] : palette.members())
            colour.text();
    }

    /** Writes the keys of an object; nothing for a node without keys. */
    void write (juce::ValueTree& node, const SourceNode& keys, const juce::String& entry) const
    {
        // Key names get the same round-trip check as node types, and each value goes through
        // typed, which throws rather than store a value it cannot convert.
        for (const auto& [name, value] : keys.members())
            node.setProperty (checkedName (name, entry), typed (name, value, entry), nullptr);
    }

    /** Writes the keys of the member of that name when the node has it. */
    void writeMember (juce::ValueTree& node, const SourceNode& holder, const char* name,
                      const juce::String& entry) const
    {
        if (holder.has (name))
            write (node, holder.member (name), entry);
    }

private:
    // The tests run in a fixed order: booleans first so they stay bools, then numbers, then
    // strings, and anything else is refused. For example, "pos-x": 12.0 becomes the int 12,
    // "pos-x": 12.5 is refused, and "alpha": 12 becomes the double 12.0.
    juce::var typed (const juce::String& key, const SourceNode& value, const juce::String& entry) const
    {
        if (value.value.isBool())
            return value.value;

        if (value.value.isInt() || value.value.isInt64() || value.value.isDouble())
        {
            // NaN and infinities are refused for every numeric key, whether it is stored as an
            // integer or not.
            if (!std::isfinite ((double) value.value))
                refuse (entry, "\"" + key + "\" is not a finite number");

            if (integerKeys.count (key) > 0)
            {
                const auto number = (double) value.value;

                // The range check is done in double before the cast, because casting a value
                // outside int's range to int is undefined.
                if (std::trunc (number) != number || number < (double) std::numeric_limits<int>::min()
                    || number > (double) std::numeric_limits<int>::max())
                    refuse (entry, "\"" + key + "\" must be a whole number");

                return (int) number;
            }

            return (double) value.value;
        }

        if (!value.value.isString())
            refuse (entry, "\"" + key + "\" has a value of no known kind");

        const auto text = value.value.toString();

        // The font name is replaced by the digest worked out in readFonts, which is also the type
        // of that font's node in makeAssets; this links the key to the asset.
        if (key == "Font")
        {
            const auto found = fonts.find (text);

            if (found == fonts.end())
                refuse (entry, "the font " + text + " is not one the build embeds");

            return found->second;
        }

        // Any key containing "colo" in any case (such as "backgroundColour" or "Color"), or
        // "label-text", is looked up in the palette; a text that is not a palette name is kept as
        // written.
        if ((key.containsIgnoreCase ("colo") || key == "label-text") && palette.has (text.toRawUTF8()))
            return palette.member (text.toRawUTF8()).text();

        return text;
    }

    SourceNode palette;
    const std::map<juce::String, juce::String>& fonts;
};

// build advances nodeIndex and fills placed, so a second build on the same instance would number
// its nodes from where the first one stopped.
class FaceExpander
{
public:
    // Fonts are read before the writer is made, so its reference sees the filled hashes. Width and
    // height must be set before any rectangle reaches checkedInRoot.
    FaceExpander (const juce::var& faceSource, const juce::var& rackSource)
        : face (faceSource, "face")
    {
        readMacros (SourceNode (rackSource, "creator rack"));
        readFonts();
        writer = std::make_unique<KeyWriter> (face, fontHashes);
        const auto root = face.member ("root");
        // Root sides range from 1 to maximumSide, so the root rectangle is never empty.
        width = root.member ("width").integer (1, EditorFaceBuilder::maximumSide);
        height = root.member ("height").integer (1, EditorFaceBuilder::maximumSide);
        versionAdded = face.member ("versionAdded").integer (0, std::numeric_limits<int>::max());
        uuidPrefix = face.member ("uuidPrefix").text();
    }

    juce::ValueTree build()
    {
        juce::ValueTree root ("CanvasState");
        // The revealed properties are stored as given; only loadDesignState in requireReadsBack
        // checks them.
        root.setProperty ("RevealedProperties", face.member ("revealedProperties").text(), nullptr);

        juce::ValueTree magic ("magic");
        // makeStyles takes no UUIDs, so the view's root gets the first one: the prefix followed by
        // "000000000000".
        magic.appendChild (makeStyles(), nullptr);
        magic.appendChild (makeView(), nullptr);
        root.appendChild (magic, nullptr);

        juce::ValueTree state ("state");
        // The state and editor nodes take no source input: an empty Properties node, and an editor
        // started outside presentation and edit mode.
        state.appendChild (juce::ValueTree ("Properties"), nullptr);
        root.appendChild (state, nullptr);

        root.appendChild (juce::ValueTree ("Editor", {{"presentationMode", false}, {"edit-mode-enabled", false}}),
                          nullptr);
        root.appendChild (makeAssets(), nullptr);
        return root;
    }

private:
    void readMacros (const SourceNode& rack)
    {
        for (const auto& macro : rack.member ("macros").items())
        {
            Macro entry{macro.member ("type").text(), {}};

            // A button's texts are always "Off" and "On", a list's texts are its items, and a knob
            // has none.
            if (entry.type == "button")
                entry.texts = {"Off", "On"};
            else if (entry.type == "list")
                for (const auto& item : macro.member ("items").items())
                    entry.texts.add (item.text());
            else if (entry.type != "knob")
                macro.member ("type").fail ("unknown macro type \"" + entry.type + "\"");

            // Macros are keyed by the rack's number (0 to 63), so cells and rules refer to a macro
            // by that number, not by its place in the list.
            macros[macro.member ("number").integer (0, 63)] = entry;
        }
    }

    // Each face font name must map to a built-in resource. Its content digest becomes the value of
    // "Font" keys, and the resource name is kept so makeAssets can embed the bytes.
    void readFonts()
    {
        for (const auto& [name, font] : face.member ("fonts").members())
        {
            const auto resourceName = font.text();
            const auto* resource = Pellomir::BuiltInResources::find (resourceName);

            if (resource == nullptr)
                refuse ("fonts." + name, "the font " + resourceName + " is not one the build embeds");

            fontHashes[name] = Pellomir::CanvasState::assetDigest (resource->data, resource->size);
            fontResources.add (resourceName);
        }
    }

    // Only the Types node comes from the source: each entry of face.types becomes a node typed by
    // its name that holds its keys. Everything else is an empty "default" style, selected by name.
    juce::ValueTree makeStyles() const
    {
        juce::ValueTree types ("Types");

        if (face.has ("types"))
        {
            for (const auto& [name, keys] : face.member ("types").members())
            {
                juce::ValueTree entry (checkedName (name, "types." + name));
                writer->write (entry, keys, "types." + name);
                types.appendChild (entry, nullptr);
            }
        }

        juce::ValueTree style ("Style", {{"name", "default"}});
        style.appendChild (juce::ValueTree ("Nodes"), nullptr);
        style.appendChild (juce::ValueTree ("Classes"), nullptr);
        style.appendChild (types, nullptr);
        juce::ValueTree palettes ("Palettes");
        palettes.appendChild (juce::ValueTree ("default"), nullptr);
        style.appendChild (palettes, nullptr);

        juce::ValueTree styles ("Styles", {{"selected", "default"}});
        styles.appendChild (style, nullptr);
        return styles;
    }

    juce::ValueTree makeView()
    {
        juce::ValueTree view ("View");
        writer->write (view, face.member ("root"), "root");
        setRectangle (view, {0, 0, width, height});
        view.setProperty ("Uuid", nextUuid(), nullptr);

        for (const auto& section : face.member ("sections").items())
            view.appendChild (makePanel (section), nullptr);

        for (const auto& item : face.member ("itemsBeforeMacros").items())
            view.appendChild (makeItem (item, {}), nullptr);

        // Cells come after the panels and the earlier items, so their UUIDs follow those; the map
        // is visited in ascending macro number, not in grid order.
        for (auto& [number, cell] : collectCells())
            view.appendChild (makeCell (number, cell), nullptr);

        for (const auto& item : face.member ("itemsAfterMacros").items())
            view.appendChild (makeItem (item, {}), nullptr);

        // This runs after every cell is made, because makeCell is what fills placed. Together with
        // the duplicate and unknown-macro checks in collectCells, it means each rack macro sits in
        // exactly one cell.
        for (const auto& [number, macro] : macros)
            if (placed.count (number) == 0)
                refuse (macroId (number), "a host macro that the face does not place");

        return view;
    }

    // A macro's cell found in a section's rows: the source cell, its square slot in root
    // coordinates, and the section title used to name errors.
    struct Cell
    {
        SourceNode source;
        juce::Rectangle<int> slot;
        juce::String section;
    };

    /** A section's columns, first and last, within the grid's. */
    std::pair<int, int> columnsOf (const SourceNode& section, const juce::String& title) const
    {
        // Columns are given as [first, last], both inclusive; for example, [2, 4] spans three grid
        // columns and needs last below the grid's column count.
        const auto columns = section.member ("columns").items();

        if (columns.size() != 2)
            section.member ("columns").fail ("the first and last column");

        const auto first = columns[0].integer(), last = columns[1].integer();

        if (first < 0 || last >= gridColumns() || last < first)
            refuse (title, "columns outside the grid");

        return {first, last};
    }

    SourceNode tierOf (const SourceNode& section) const
    {
        const auto tiers = face.member ("grid").member ("tiers").items();
        // The tier is an index into grid.tiers; an index out of range fails on the section's tier
        // entry.
        const auto index = section.member ("tier").integer();

        if (index < 0 || (size_t) index >= tiers.size())
            section.member ("tier").fail ("no such tier of the grid");

        return tiers[(size_t) index];
    }

    // Every coordinate and size lies within the largest side, so that sums of a few stay within int.
    int gridValue (const char* name) const { return face.member ("grid").member (name).integer (0, maximumExtent); }
    int gridColumns() const { return face.member ("grid").member ("columns").integer (1, maximumExtent); }
    static constexpr int maximumExtent = EditorFaceBuilder::maximumSide;

    // Sections without rows hold no macros and are skipped. The slot's x is left plus cell size
    // times the column, and its y is the tier's top for that row. For example, left 10, cell 60,
    // first 2 and i 1 give x 190 and a 60 by 60 square.
    std::map<int, Cell> collectCells()
    {
        std::map<int, Cell> cells;
        const auto left = gridValue ("left"), cellSize = gridValue ("cell");

        for (const auto& section : face.member ("sections").items())
        {
            if (!section.has ("rows"))
                continue;

            const auto title = section.member ("title").text();
            const auto tier = tierOf (section);
            const auto tierRows = tier.member ("rows").items();
            const auto [first, last] = columnsOf (section, title);
            const auto rows = section.member ("rows").items();

            // The section and its tier must each give two rows; the tier's two numbers are the
            // tops of those rows.
            if (rows.size() != 2 || tierRows.size() != 2)
                section.member ("rows").fail ("two rows");

            for (size_t row = 0; row < 2; ++row)
            {
                const auto cellsOfRow = rows[row].items();

                // Each row needs one entry per column, empty ones included; columns [2, 4] need
                // three entries per row.
                if ((int) cellsOfRow.size() != last - first + 1)
                    refuse (title, "row " + juce::String ((int) row + 1) + " does not fill the section's columns");

                const auto top = tierRows[row].integer (0, maximumExtent);

                for (size_t i = 0; i < cellsOfRow.size(); ++i)
                {
                    const auto& cell = cellsOfRow[i];

                    // A void entry leaves its slot empty and places no macro.
                    if (cell.value.isVoid())
                        continue;

                    const auto number = cell.member ("macro").integer();
                    const auto entry = title + "." + macroId (number);

                    if (macros.count (number) == 0)
                        refuse (entry, "no such macro in the creator rack");

                    const juce::Rectangle<int> slot (left + cellSize * (first + (int) i), top, cellSize, cellSize);

                    // emplace keeps the first cell and fails for a macro number already placed in
                    // any section, including an earlier row of the same section.
                    if (!cells.emplace (number, Cell{cell, slot, title}).second)
                        refuse (entry, "the macro is placed twice");
                }
            }
        }

        return cells;
    }

    /** Four whole numbers within the design's extent: x, y, width and height. */
    juce::Rectangle<int> rectangleOf (const SourceNode& node) const
    {
        // x and y may be negative, because member rectangles in makeCell are offsets within a
        // cell. Widths and heights range from 0 to the extent. Panels and items are checked
        // against the root afterwards.
        const auto values = node.items();

        if (values.size() != 4)
            node.fail ("a rectangle is four whole numbers");

        const auto extent = maximumExtent;
        return {values[0].integer (-extent, extent), values[1].integer (-extent, extent), values[2].integer (0, extent),
                values[3].integer (0, extent)};
    }

    // Every section gets a panel, whether or not it has rows. An explicit panel rectangle wins;
    // otherwise the panel spans its columns, inset by one unit at each side. For example, left 10,
    // cell 60 and columns [2, 4] give x 131 and width 178, with y from the tier's top and height
    // from grid.panelHeight.
    juce::ValueTree makePanel (const SourceNode& section)
    {
        const auto title = section.member ("title").text();
        juce::Rectangle<int> bounds;

        if (section.has ("panel"))
        {
            bounds = rectangleOf (section.member ("panel"));
        }
        else
        {
            const auto [first, last] = columnsOf (section, title);
            const auto cell = gridValue ("cell");
            bounds = {gridValue ("left") + 1 + cell * first,
                      tierOf (section).member ("top").integer (0, maximumExtent), cell * (last - first + 1) - 2,
                      gridValue ("panelHeight")};
        }

        juce::ValueTree panel ("Text");
        panel.setProperty ("id", "P." + title, nullptr);
        panel.setProperty ("Uuid", nextUuid(), nullptr);
        panel.setProperty ("version-added", versionAdded, nullptr);
        panel.setProperty ("text", title, nullptr);
        // The keys come from the face's "panel" member, so every section's panel gets the same
        // keys.
        writer->writeMember (panel, face, "panel", "P." + title);
        // The rectangle is set after the keys, so its pos- values replace any the keys set.
        setRectangle (panel, checkedInRoot (bounds, "P." + title));
        return panel;
    }

    // An item group takes its own UUID as itemGroupIdentifier and passes it down to its members. A
    // member of a nested group gets the innermost group's UUID, and a top-level item that is not a
    // group gets none, because groupUuid is empty. The group's UUID is taken before its members',
    // so members are numbered after it.
    juce::ValueTree makeItem (const SourceNode& item, const juce::String& groupUuid)
    {
        const auto id = item.member ("id").text();
        juce::ValueTree node (checkedName (item.member ("type").text(), id));
        node.setProperty ("id", id, nullptr);
        const auto uuid = nextUuid();
        node.setProperty ("Uuid", uuid, nullptr);
        node.setProperty ("version-added", versionAdded, nullptr);

        // The rect is optional; an item without one gets no position from here.
        if (item.has ("rect"))
            setRectangle (node, checkedInRoot (rectangleOf (item.member ("rect")), id));

        const auto isGroup = node.hasType ("ItemGroup");

        if (isGroup)
            node.setProperty ("itemGroupIdentifier", uuid, nullptr);
        else if (groupUuid.isNotEmpty())
            node.setProperty ("itemGroupIdentifier", groupUuid, nullptr);

        writer->writeMember (node, item, "keys", id);

        if (isGroup)
            for (const auto& member : item.member ("members").items())
                node.appendChild (makeItem (member, uuid), nullptr);

        return node;
    }

    // Builds a macro's ItemGroup from the face's template for its type (cells.knob, cells.list or
    // cells.button). Each template member is placed at its offset from the slot's top-left corner
    // and must stay inside the slot. Every member shares the group's UUID as itemGroupIdentifier
    // and points at the macro's parameter.
    juce::ValueTree makeCell (int number, const Cell& cell)
    {
        const auto& macro = macros.at (number);
        const auto parameter = macroId (number);
        const auto entry = cell.section + "." + parameter;
        const auto& cellSource = cell.source;
        // Marking the macro placed here is what the check at the end of makeView counts.
        placed.insert (number);

        // Only knob cells carry a fill, and every knob cell must have one.
        if ((macro.type == "knob") != cellSource.has ("fill"))
            refuse (entry, macro.type == "knob" ? "a knob cell needs a fill" : "only a knob cell takes a fill");

        // Buttons and lists use fill 0, so a template member flagged fill in their templates gets
        // FillType 0.
        const auto fill = cellSource.has ("fill") ? cellSource.member ("fill").integer() : 0;

        // Fill type 4 is the only one that requires a fillValue; for other fills, a fillValue that
        // is given is still written.
        if (fill == 4 && !cellSource.has ("fillValue"))
            refuse (entry, "fill 4 needs a fill value");

        juce::ValueTree group ("ItemGroup");
        const auto uuid = nextUuid();
        // The group id drops the macro prefix: macro 7 gives "M07", and its members get
        // "M07.<role>".
        group.setProperty ("id", "M" + juce::String (number).paddedLeft ('0', 2), nullptr);
        group.setProperty ("Uuid", uuid, nullptr);
        group.setProperty ("version-added", versionAdded, nullptr);
        group.setProperty ("itemGroupIdentifier", uuid, nullptr);
        // face.groupKeys holds one key set per macro type; the group takes the set for its own
        // type when that set is present.
        if (face.has ("groupKeys"))
            writer->writeMember (group, face.member ("groupKeys"), macro.type.toRawUTF8(), entry);

        group.setProperty ("parameter", parameter, nullptr);
        // addRule runs after the group keys are written, so its properties replace any group key
        // of the same name.
        addRule (group, number, entry);

        for (const auto& member : face.member ("cells").member (macro.type.toRawUTF8()).items())
        {
            const auto role = member.member ("role").text();
            juce::ValueTree node (checkedName (member.member ("type").text(), entry + "." + role));
            node.setProperty ("id", group["id"].toString() + "." + role, nullptr);
            node.setProperty ("Uuid", nextUuid(), nullptr);
            node.setProperty ("version-added", versionAdded, nullptr);
            node.setProperty ("itemGroupIdentifier", uuid, nullptr);
            // For example, a slot at (190, 40) and a member rect [5, 5, 50, 20] give (195, 45, 50,
            // 20). A negative offset starts left of or above the slot, so it is refused.
            const auto offset = rectangleOf (member.member ("rect"));
            const auto bounds = offset + cell.slot.getPosition();

            if (!cell.slot.contains (bounds))
                refuse (entry + "." + role, "outside its cell");

            setRectangle (node, checkedInRoot (bounds, entry + "." + role));
            node.setProperty ("parameter", parameter, nullptr);
            writer->writeMember (node, member, "keys", entry + "." + role);

            if (member.has ("fill") && member.member ("fill").boolean())
            {
                node.setProperty ("FillType", fill, nullptr);

                if (cellSource.has ("fillValue"))
                    node.setProperty ("FillValue", cellSource.member ("fillValue").number(), nullptr);
            }

            // A tooltip member in a cell with no tooltip gets an empty text.
            if (member.has ("tooltip") && member.member ("tooltip").boolean())
                node.setProperty ("tooltip", cellSource.has ("tooltip") ? cellSource.member ("tooltip").text() : "",
                                  nullptr);

            group.appendChild (node, nullptr);
        }

        return group;
    }

    // Every rule that lists this macro is applied in turn, so when several do, the last one's
    // properties remain. The controller must be a different rack macro of type button or list, and
    // each comma-separated text in visible must be one of its texts, such as "On" for a button.
    void addRule (juce::ValueTree& group, int number, const juce::String& entry)
    {
        for (const auto& rule : face.member ("rules").items())
        {
            auto applies = false;

            for (const auto& macro : rule.member ("macros").items())
                applies = applies || macro.integer() == number;

            if (!applies)
                continue;

            const auto controller = rule.member ("controller").integer();
            const auto found = macros.find (controller);
            const auto ruleEntry = entry + " rule";
            const auto visible = rule.member ("visible").text();

            if (found == macros.end() || found->second.type == "knob")
                refuse (ruleEntry, "the switching macro " + macroId (controller) + " is no button or list");

            if (controller == number)
                refuse (ruleEntry, "a macro cannot switch itself");

            for (const auto& text : juce::StringArray::fromTokens (visible, ",", ""))
                if (!found->second.texts.contains (text))
                    refuse (ruleEntry, "\"" + text + "\" is not a text of " + macroId (controller));

            group.setProperty ("EnableCtrlParam", macroId (controller), nullptr);
            group.setProperty ("VisibleSettings", visible, nullptr);
            group.setProperty ("alpha-when-disabled", face.member ("ruleAlpha").number(), nullptr);
        }
    }

    // Each embedded font becomes a node named by its content digest, holding its bytes and
    // resource name. This inner tree is zipped, and the returned Assets node carries only that
    // archive in ZippedAssets.
    juce::ValueTree makeAssets() const
    {
        juce::ValueTree inflated ("Assets", {{"Counted", true}});

        for (const auto& name : fontResources)
        {
            // readFonts already refused every name that find did not resolve, so each name here
            // has a resource.
            const auto* resource = Pellomir::BuiltInResources::find (name);
            inflated.appendChild (
                juce::ValueTree (juce::Identifier (Pellomir::CanvasState::assetDigest (resource->data, resource->size)),
                                 {{"Data", juce::var (juce::MemoryBlock (resource->data, resource->size))},
                                  {"Name", name},
                                  {"Layout", 0},
                                  {"Default", true}}),
                nullptr);
        }

        return juce::ValueTree ("Assets",
                                {{"Counted", true}, {"ZippedAssets", Pellomir::DesignStateArchive::zip (inflated)}});
    }

    // The root is (0, 0, width, height). A rectangle must be non-empty and lie wholly inside it;
    // for example, with width 800, a rectangle at x 700 with width 150 is refused.
    juce::Rectangle<int> checkedInRoot (juce::Rectangle<int> bounds, const juce::String& entry) const
    {
        if (bounds.isEmpty() || !juce::Rectangle<int> (0, 0, width, height).contains (bounds))
            refuse (entry, "rectangle " + bounds.toString() + " is empty or outside the root");

        return bounds;
    }

    // The pos- values are stored as ints, the same type integerKeys gives them when they come from
    // source keys.
    static void setRectangle (juce::ValueTree& node, juce::Rectangle<int> bounds)
    {
        node.setProperty ("pos-x", bounds.getX(), nullptr);
        node.setProperty ("pos-y", bounds.getY(), nullptr);
        node.setProperty ("pos-width", bounds.getWidth(), nullptr);
        node.setProperty ("pos-height", bounds.getHeight(), nullptr);
    }

    juce::String nextUuid()
    {
        // The counter is written as 12 hex digits after the face's prefix; for example, index 26
        // gives the prefix followed by "00000000001a". Ids depend only on the prefix and the order
        // in which nodes are made.
        return uuidPrefix + juce::String::toHexString ((juce::int64) nodeIndex++).paddedLeft ('0', 12);
    }

    SourceNode face;
    std::map<juce::String, juce::String> fontHashes;
    juce::StringArray fontResources;
    std::unique_ptr<KeyWriter> writer;
    std::map<int, Macro> macros;
    std::set<int> placed;
    juce::String uuidPrefix;
    int width = 0, height = 0, versionAdded = 0;
    int nodeIndex = 0;
};

/** Refuses a design that the plug-in would not read back as it was written: through the check
    every stored tree passes, within the caps of a restored state, and taken by the design state. */
void requireReadsBack (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);

    // isEquivalentTo compares types, properties and children, so any name, value type or structure
    // that the write and read change is caught.
    if (!tree.isEquivalentTo (BinaryValueTreeGuard::read (stream.getData(), stream.getDataSize())))
        refuse ("face", "the written design does not read back unchanged");

    if (!StateCaps::areChildrenWithinCap (tree))
        refuse ("face", "a node of the design has more than " + juce::String (StateCaps::maxChildren) + " children");

    // A fresh CanvasState on its own silent processor takes the design, so the check touches no
    // other processor's state.
    SilentProcessor processor;
    Pellomir::CanvasState state (processor, {});

    if (!state.loadDesignState (tree, {}))
        refuse ("face.revealedProperties", "the design state refuses the revealed keys or the assets");
}
} // namespace

// The read-back check runs on the finished tree, so its refusals name "face" or
// "face.revealedProperties" rather than an entry deeper in the source.
juce::ValueTree EditorFaceBuilder::build (const juce::var& face, const juce::var& rack)
{
    auto tree = FaceExpander (face, rack).build();
    requireReadsBack (tree);
    return tree;
}
} // namespace Tessavon::Tools
