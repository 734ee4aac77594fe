#include "tools/editorface/EditorFaceBuilder.h"

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/DesignStateArchive.h"

#include <map>
#include <set>

namespace Tessavon::Tools
{
namespace
{
[[noreturn]] void refuse (const juce::String& entry, const juce::String& reason)
{
    throw EditorFaceError ((entry + ": " + reason).toStdString());
}

juce::String macroId (int number)
{
    return "MacroParameter_" + juce::String (number).paddedLeft ('0', 2);
}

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

/** Turns the source's keys into typed properties: palette names in colour keys become colours,
    font names in "Font" the font asset's content hash. */
class KeyWriter
{
public:
    KeyWriter (const juce::var& face, const std::map<juce::String, juce::String>& fontHashes)
        : palette (face["palette"])
        , fonts (fontHashes)
    {
    }

    void write (juce::ValueTree& node, const juce::var& keys, const juce::String& entry) const
    {
        if (auto* object = keys.getDynamicObject())
            for (const auto& property : object->getProperties())
                node.setProperty (property.name, typed (property.name.toString(), property.value, entry), nullptr);
    }

private:
    juce::var typed (const juce::String& key, const juce::var& value, const juce::String& entry) const
    {
        if (value.isBool())
            return value;

        if (value.isInt() || value.isInt64() || value.isDouble())
        {
            if (integerKeys.count (key) > 0)
            {
                if ((double) value != (double) (int) value)
                    refuse (entry, "\"" + key + "\" must be a whole number");

                return (int) value;
            }

            return (double) value;
        }

        if (!value.isString())
            refuse (entry, "\"" + key + "\" has a value of no known kind");

        const auto text = value.toString();

        if (key == "Font")
        {
            const auto found = fonts.find (text);

            if (found == fonts.end())
                refuse (entry, "the font " + text + " is not one the build embeds");

            return found->second;
        }

        if ((key.containsIgnoreCase ("colo") || key == "label-text") && palette.hasProperty (text))
            return palette[juce::Identifier (text)].toString();

        return text;
    }

    juce::var palette;
    const std::map<juce::String, juce::String>& fonts;
};

class FaceExpander
{
public:
    FaceExpander (const juce::var& faceToUse, const juce::var& rack)
        : face (faceToUse)
        , writer (faceToUse, fontHashes)
    {
        readMacros (rack);
        readFonts();
        width = (int) face["root"]["width"];
        height = (int) face["root"]["height"];
        versionAdded = (int) face["versionAdded"];
    }

    juce::ValueTree build()
    {
        juce::ValueTree root ("CanvasState");
        root.setProperty ("RevealedProperties", face["revealedProperties"].toString(), nullptr);

        juce::ValueTree magic ("magic");
        magic.appendChild (makeStyles(), nullptr);
        magic.appendChild (makeView(), nullptr);
        root.appendChild (magic, nullptr);

        juce::ValueTree state ("state");
        state.appendChild (juce::ValueTree ("Properties"), nullptr);
        root.appendChild (state, nullptr);

        root.appendChild (juce::ValueTree ("Editor", {{"presentationMode", false}, {"edit-mode-enabled", false}}),
                          nullptr);
        root.appendChild (makeAssets(), nullptr);
        return root;
    }

private:
    void readMacros (const juce::var& rack)
    {
        for (const auto& macro : *rack["macros"].getArray())
        {
            Macro entry{macro["type"].toString(), {}};

            if (entry.type == "button")
                entry.texts = {"Off", "On"};
            else if (entry.type == "list")
                for (const auto& item : *macro["items"].getArray())
                    entry.texts.add (item.toString());

            macros[(int) macro["number"]] = entry;
        }
    }

    void readFonts()
    {
        auto* names = face["fonts"].getDynamicObject();

        if (names == nullptr)
            refuse ("fonts", "missing");

        for (const auto& font : names->getProperties())
        {
            const auto resourceName = font.value.toString();
            const auto* resource = Pellomir::BuiltInResources::find (resourceName);

            if (resource == nullptr)
                refuse ("fonts." + font.name.toString(), "the font " + resourceName + " is not one the build embeds");

            fontHashes[font.name.toString()] = Pellomir::CanvasState::assetDigest (resource->data, resource->size);
            fontResources.add (resourceName);
        }
    }

    juce::ValueTree makeStyles() const
    {
        juce::ValueTree types ("Types");

        if (auto* typeKeys = face["types"].getDynamicObject())
        {
            for (const auto& type : typeKeys->getProperties())
            {
                juce::ValueTree entry (type.name);
                writer.write (entry, type.value, "types." + type.name.toString());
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
        writer.write (view, face["root"], "root");
        setRectangle (view, {0, 0, width, height});
        view.setProperty ("Uuid", nextUuid(), nullptr);

        for (const auto& section : *face["sections"].getArray())
            view.appendChild (makePanel (section), nullptr);

        for (const auto& item : *face["itemsBeforeMacros"].getArray())
            view.appendChild (makeItem (item, {}), nullptr);

        for (auto& [number, cell] : collectCells())
            view.appendChild (makeCell (number, cell), nullptr);

        for (const auto& item : *face["itemsAfterMacros"].getArray())
            view.appendChild (makeItem (item, {}), nullptr);

        for (const auto& [number, macro] : macros)
            if (placed.count (number) == 0)
                refuse (macroId (number), "a host macro that the face does not place");

        return view;
    }

    struct Cell
    {
        juce::var source;
        juce::Rectangle<int> slot;
        juce::String section;
    };

    std::map<int, Cell> collectCells()
    {
        std::map<int, Cell> cells;
        const auto grid = face["grid"];
        const int left = grid["left"], cellSize = grid["cell"], columns = grid["columns"];

        for (const auto& section : *face["sections"].getArray())
        {
            if (!section.hasProperty ("rows"))
                continue;

            const auto title = section["title"].toString();
            const auto tier = grid["tiers"][(int) section["tier"]];
            const int first = section["columns"][0], last = section["columns"][1];

            if (first < 0 || last >= columns || last < first)
                refuse (title, "columns outside the grid");

            for (int row = 0; row < 2; ++row)
            {
                const auto cellsOfRow = section["rows"][row];

                if (cellsOfRow.size() != last - first + 1)
                    refuse (title, "row " + juce::String (row + 1) + " does not fill the section's columns");

                for (int i = 0; i < cellsOfRow.size(); ++i)
                {
                    const auto cell = cellsOfRow[i];

                    if (cell.isVoid())
                        continue;

                    const int number = cell["macro"];
                    const auto entry = title + "." + macroId (number);

                    if (macros.count (number) == 0)
                        refuse (entry, "no such macro in the creator rack");

                    if (!cells
                             .emplace (number, Cell{cell,
                                                    {left + cellSize * (first + i), (int) tier["rows"][row], cellSize,
                                                     cellSize},
                                                    title})
                             .second)
                        refuse (entry, "the macro is placed twice");
                }
            }
        }

        return cells;
    }

    juce::ValueTree makePanel (const juce::var& section)
    {
        const auto title = section["title"].toString();
        juce::Rectangle<int> bounds;

        if (section.hasProperty ("panel"))
        {
            const auto r = section["panel"];
            bounds = {r[0], r[1], r[2], r[3]};
        }
        else
        {
            const auto grid = face["grid"];
            const int first = section["columns"][0], last = section["columns"][1];
            bounds = {(int) grid["left"] + 1 + (int) grid["cell"] * first,
                      (int) grid["tiers"][(int) section["tier"]]["top"], (int) grid["cell"] * (last - first + 1) - 2,
                      (int) grid["panelHeight"]};
        }

        juce::ValueTree panel ("Text");
        panel.setProperty ("id", "P." + title, nullptr);
        panel.setProperty ("Uuid", nextUuid(), nullptr);
        panel.setProperty ("version-added", versionAdded, nullptr);
        panel.setProperty ("text", title, nullptr);
        writer.write (panel, face["panel"], "P." + title);
        setRectangle (panel, checkedInRoot (bounds, "P." + title));
        return panel;
    }

    juce::ValueTree makeItem (const juce::var& item, const juce::String& groupUuid)
    {
        const auto id = item["id"].toString();
        juce::ValueTree node (juce::Identifier (item["type"].toString()));
        node.setProperty ("id", id, nullptr);
        const auto uuid = nextUuid();
        node.setProperty ("Uuid", uuid, nullptr);
        node.setProperty ("version-added", versionAdded, nullptr);

        if (item.hasProperty ("rect"))
        {
            const auto r = item["rect"];
            setRectangle (node, checkedInRoot ({r[0], r[1], r[2], r[3]}, id));
        }

        const auto isGroup = node.hasType ("ItemGroup");

        if (isGroup)
            node.setProperty ("itemGroupIdentifier", uuid, nullptr);
        else if (groupUuid.isNotEmpty())
            node.setProperty ("itemGroupIdentifier", groupUuid, nullptr);

        writer.write (node, item["keys"], id);

        if (isGroup)
            for (const auto& member : *item["members"].getArray())
                node.appendChild (makeItem (member, uuid), nullptr);

        return node;
    }

    juce::ValueTree makeCell (int number, const Cell& cell)
    {
        const auto& macro = macros.at (number);
        const auto parameter = macroId (number);
        const auto entry = cell.section + "." + parameter;
        const auto& cellSource = cell.source;
        placed.insert (number);

        if ((macro.type == "knob") != cellSource.hasProperty ("fill"))
            refuse (entry, macro.type == "knob" ? "a knob cell needs a fill" : "only a knob cell takes a fill");

        if ((int) cellSource.getProperty ("fill", 0) == 4 && !cellSource.hasProperty ("fillValue"))
            refuse (entry, "fill 4 needs a fill value");

        juce::ValueTree group ("ItemGroup");
        const auto uuid = nextUuid();
        group.setProperty ("id", "M" + juce::String (number).paddedLeft ('0', 2), nullptr);
        group.setProperty ("Uuid", uuid, nullptr);
        group.setProperty ("version-added", versionAdded, nullptr);
        group.setProperty ("itemGroupIdentifier", uuid, nullptr);
        writer.write (group, face["groupKeys"][juce::Identifier (macro.type)], entry);
        group.setProperty ("parameter", parameter, nullptr);
        addRule (group, number, entry);

        for (const auto& member : *face["cells"][juce::Identifier (macro.type)].getArray())
        {
            const auto role = member["role"].toString();
            juce::ValueTree node (juce::Identifier (member["type"].toString()));
            node.setProperty ("id", group["id"].toString() + "." + role, nullptr);
            node.setProperty ("Uuid", nextUuid(), nullptr);
            node.setProperty ("version-added", versionAdded, nullptr);
            node.setProperty ("itemGroupIdentifier", uuid, nullptr);
            const auto r = member["rect"];
            const juce::Rectangle<int> bounds (cell.slot.getX() + (int) r[0], cell.slot.getY() + (int) r[1], r[2],
                                               r[3]);

            if (!cell.slot.contains (bounds))
                refuse (entry + "." + role, "outside its cell");

            setRectangle (node, checkedInRoot (bounds, entry + "." + role));
            node.setProperty ("parameter", parameter, nullptr);
            writer.write (node, member["keys"], entry + "." + role);

            if ((bool) member["fill"])
            {
                node.setProperty ("FillType", (int) cellSource["fill"], nullptr);

                if (cellSource.hasProperty ("fillValue"))
                    node.setProperty ("FillValue", (double) cellSource["fillValue"], nullptr);
            }

            if ((bool) member["tooltip"])
                node.setProperty ("tooltip", cellSource["tooltip"].toString(), nullptr);

            group.appendChild (node, nullptr);
        }

        return group;
    }

    void addRule (juce::ValueTree& group, int number, const juce::String& entry)
    {
        for (const auto& rule : *face["rules"].getArray())
        {
            if (!rule["macros"].getArray()->contains (number))
                continue;

            const int controller = rule["controller"];
            const auto found = macros.find (controller);
            const auto ruleEntry = entry + " rule";

            if (found == macros.end() || found->second.type == "knob")
                refuse (ruleEntry, "the switching macro " + macroId (controller) + " is no button or list");

            if (controller == number)
                refuse (ruleEntry, "a macro cannot switch itself");

            for (const auto& text : juce::StringArray::fromTokens (rule["visible"].toString(), ",", ""))
                if (!found->second.texts.contains (text))
                    refuse (ruleEntry, "\"" + text + "\" is not a text of " + macroId (controller));

            group.setProperty ("EnableCtrlParam", macroId (controller), nullptr);
            group.setProperty ("VisibleSettings", rule["visible"].toString(), nullptr);
            group.setProperty ("alpha-when-disabled", (double) face["ruleAlpha"], nullptr);
        }
    }

    juce::ValueTree makeAssets() const
    {
        juce::ValueTree inflated ("Assets", {{"Counted", true}});

        for (const auto& name : fontResources)
        {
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

    juce::Rectangle<int> checkedInRoot (juce::Rectangle<int> bounds, const juce::String& entry) const
    {
        if (bounds.isEmpty() || !juce::Rectangle<int> (0, 0, width, height).contains (bounds))
            refuse (entry, "rectangle " + bounds.toString() + " is empty or outside the root");

        return bounds;
    }

    static void setRectangle (juce::ValueTree& node, juce::Rectangle<int> bounds)
    {
        node.setProperty ("pos-x", bounds.getX(), nullptr);
        node.setProperty ("pos-y", bounds.getY(), nullptr);
        node.setProperty ("pos-width", bounds.getWidth(), nullptr);
        node.setProperty ("pos-height", bounds.getHeight(), nullptr);
    }

    juce::String nextUuid()
    {
        return face["uuidPrefix"].toString()
               + juce::String::toHexString ((juce::int64) nodeIndex++).paddedLeft ('0', 12);
    }

    juce::var face;
    std::map<juce::String, juce::String> fontHashes;
    juce::StringArray fontResources;
    KeyWriter writer;
    std::map<int, Macro> macros;
    std::set<int> placed;
    int width = 0, height = 0, versionAdded = 0;
    int nodeIndex = 0;
};
} // namespace

juce::ValueTree EditorFaceBuilder::build (const juce::var& face, const juce::var& rack)
{
    return FaceExpander (face, rack).build();
}
} // namespace Tessavon::Tools
