/*
 * Checks the embedded editor design: its top-level shape, the size and scale of the root view, the
 * set of item types, how controls bind to the rack's host macros, the consistency of groups and
 * identities, the layout grid, and the bundled fonts. The helpers parse the design and the rack
 * tree from their embedded bytes. hostMacros links the two by collecting each macro the rack names
 * along with the texts its list or button can show, and the binding test checks every control and
 * visibility rule in the design against that map.
 */
#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/DesignStateArchive.h"
#include "common/BinaryValueTreeGuard.h"
#include "plugin/EmbeddedCreatorRack.h"
#include "plugin/EmbeddedEditorDesign.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace EditorDesignTests
{
namespace
{
juce::ValueTree embeddedDesign()
{
    return Tessavon::BinaryValueTreeGuard::read (Tessavon::EmbeddedData::editorDesign,
                                                 Tessavon::EmbeddedData::editorDesignSize);
}

juce::ValueTree designView()
{
    return embeddedDesign().getChildWithName ("magic").getChildWithName ("View");
}

/** The host macros of the creator rack: id to type (0 knob, 1 list, 2 button) and texts. */
struct HostMacro
{
    // Matched against the control code in the binding test: 0 for Slider, 1 for CycleListButton, 2
    // for Button.
    int type;
    // Holds the list items for type 1, "Off" and "On" for type 2, and stays empty for knobs.
    juce::StringArray texts;
};

// Only macros whose name differs from the default "Macro NN" count as host macros, so
// MacroParameter_03 still named "Macro 04" is skipped. List items are split on commas with no
// quote characters, so an item cannot contain a comma.
std::map<juce::String, HostMacro> hostMacros()
{
    const auto rack = Tessavon::BinaryValueTreeGuard::read (Tessavon::EmbeddedData::creatorRackTree,
                                                            Tessavon::EmbeddedData::creatorRackTreeSize);
    std::map<juce::String, HostMacro> macros;

    for (const auto& macro : rack.getChildWithName ("MacroSettings"))
    {
        const auto id = macro.getType().toString();

        if (!id.startsWith ("MacroParameter_")
            || macro["name"].toString() == "Macro " + juce::String (id.getTrailingIntValue() + 1).paddedLeft ('0', 2))
            continue;

        HostMacro entry{(int) macro["type"], {}};

        if (entry.type == 1)
            entry.texts.addTokens (macro["listItems"].toString(), ",", "");
        else if (entry.type == 2)
            entry.texts = {"Off", "On"};

        macros[id] = entry;
    }

    return macros;
}

// Visits descendants in pre-order but never the starting node itself, which callers must count or
// check on their own.
void forEachNode (const juce::ValueTree& node, const std::function<void (const juce::ValueTree&)>& visit)
{
    for (const auto& child : node)
    {
        visit (child);
        forEachNode (child, visit);
    }
}

juce::Rectangle<int> boundsOf (const juce::ValueTree& node)
{
    // Missing properties cast to 0, so a node with no position reads as an empty rectangle at the
    // origin.
    return {(int) node["pos-x"], (int) node["pos-y"], (int) node["pos-width"], (int) node["pos-height"]};
}

TEST (EditorDesign, HasTheShapeOfTheEmbeddedDesignState)
{
    const auto design = embeddedDesign();
    ASSERT_TRUE (design.hasType ("CanvasState"));
    EXPECT_EQ (design["RevealedProperties"].toString(), "extern:inoutgain:linked");
    // The revealed-properties string in the design must also equal the constant that is embedded
    // separately.
    EXPECT_EQ (juce::String (Tessavon::EmbeddedData::editorRevealedProperties),
               design["RevealedProperties"].toString());

    const char* children[] = {"magic", "state", "Editor", "Assets"};
    ASSERT_EQ (design.getNumChildren(), 4);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (design.getChild (i).getType().toString(), children[i]);

    const auto state = design.getChildWithName ("state");
    ASSERT_EQ (state.getNumChildren(), 1);
    EXPECT_TRUE (state.getChild (0).hasType ("Properties"));
    // The state child must be a single Properties node with no children and no properties.
    EXPECT_EQ (state.getChild (0).getNumChildren() + state.getChild (0).getNumProperties(), 0);

    const auto editor = design.getChildWithName ("Editor");
    // isBool is checked first, so a stored 0 or a string cannot pass as false.
    EXPECT_TRUE (editor["presentationMode"].isBool() && !(bool) editor["presentationMode"]);
    EXPECT_TRUE (editor["edit-mode-enabled"].isBool() && !(bool) editor["edit-mode-enabled"]);

    const auto assets = design.getChildWithName ("Assets");
    EXPECT_TRUE ((bool) assets["Counted"]);
    EXPECT_NE (assets["ZippedAssets"].getBinaryData(), nullptr);
    EXPECT_EQ (assets.getNumChildren(), 0);

    const auto magic = design.getChildWithName ("magic");
    EXPECT_TRUE (magic.getChildWithName ("Styles").isValid());
    EXPECT_TRUE (magic.getChildWithName ("View").isValid());
}

TEST (EditorDesign, TheRootOpensAt755By301WithoutSizeLimits)
{
    const auto view = designView();
    EXPECT_TRUE (view["width"].isInt() && (int) view["width"] == 604);
    EXPECT_TRUE (view["height"].isInt() && (int) view["height"] == 241);
    EXPECT_TRUE ((bool) view["resizable"]);
    EXPECT_TRUE ((bool) view["resize-corner"]);
    EXPECT_TRUE (view["defaultPluginScale"].isString());
    EXPECT_EQ (view["defaultPluginScale"].toString(), "125");
    EXPECT_FALSE (view.hasProperty ("minSize"));
    EXPECT_FALSE (view.hasProperty ("maxSize"));
    // The 755 by 301 in the test name is the view size at the 125 % default scale: 604 × 1.25 =
    // 755, and 241 × 1.25 = 301.25, which rounds to 301.
    EXPECT_EQ (juce::roundToInt (604 * 1.25), 755);
    EXPECT_EQ (juce::roundToInt (241 * 1.25), 301);

    // No node below magic, styles included, may carry a background image or a class.
    forEachNode (embeddedDesign().getChildWithName ("magic"),
                 [] (const juce::ValueTree& node)
                 {
                     EXPECT_FALSE (node.hasProperty ("background-image")) << node["id"].toString();
                     EXPECT_FALSE (node.hasProperty ("class")) << node["id"].toString();
                 });
}

TEST (EditorDesign, UsesTheEighteenItemTypesWithFlatGroups)
{
    const std::set<juce::String> expected{"ItemGroup",
                                          "Text",
                                          "NameLabel",
                                          "ValueBox",
                                          "Slider",
                                          "CycleListButton",
                                          "Button",
                                          "BypassButton",
                                          "PresetMenuV2",
                                          "PresetMenuManage",
                                          "PresetMenuSave",
                                          "PresetMenuNext",
                                          "PresetMenuPrevious",
                                          "Meter",
                                          "GainReductionMeter",
                                          "MeterValueBoxDisplay",
                                          "ToolTipBar"};
    std::set<juce::String> found;
    // Starts at one to count the root View, which forEachNode does not visit.
    int nodes = 1;
    forEachNode (designView(),
                 [&] (const juce::ValueTree& node)
                 {
                     found.insert (node.getType().toString());
                     ++nodes;
                 });

    EXPECT_EQ (nodes, 230);
    EXPECT_EQ (found, expected); // with the root "View", the eighteen types

    // Groups are flat: no direct child of a top-level item may be an ItemGroup.
    for (const auto& child : designView())
        for (const auto& member : child)
            EXPECT_FALSE (member.hasType ("ItemGroup")) << child["id"].toString();
}

TEST (EditorDesign, BindsBypassAndEveryHostMacroOnceWithTheControlOfItsType)
{
    const auto macros = hostMacros();
    ASSERT_EQ (macros.size(), 51u);
    const std::map<juce::String, int> controlTypes{{"Slider", 0}, {"CycleListButton", 1}, {"Button", 2}};
    // Counts, for each parameter, how many bypass buttons and macro controls bind it; every count
    // must end at one.
    std::map<juce::String, int> bound;

    forEachNode (
        designView(),
        [&] (const juce::ValueTree& node)
        {
            const auto type = node.getType().toString();
            const auto parameter = node["parameter"].toString();
            EXPECT_NE (parameter, "InputGain");
            EXPECT_NE (parameter, "OutputGain");

            if (type == "BypassButton")
                ++bound[parameter];

            // Each Slider, CycleListButton or Button must bind a host macro whose type matches the
            // control's code.
            if (const auto control = controlTypes.find (type); control != controlTypes.end())
            {
                ++bound[parameter];
                const auto macro = macros.find (parameter);
                ASSERT_NE (macro, macros.end()) << node["id"].toString();
                EXPECT_EQ (macro->second.type, control->second) << node["id"].toString();
            }

            // A label or value box shows its group's parameter, so it must bind the same parameter
            // as its parent.
            if (type == "NameLabel" || type == "ValueBox")
                EXPECT_EQ (parameter, node.getParent()["parameter"].toString()) << node["id"].toString();

            // For an item shown only at some settings of another macro, that controller must be a
            // list or a button and not the item's own parameter. Each comma-separated
            // VisibleSettings entry must also be one of the controller's texts, such as "On" for a
            // button.
            if (node.hasProperty ("EnableCtrlParam"))
            {
                const auto controller = macros.find (node["EnableCtrlParam"].toString());
                ASSERT_NE (controller, macros.end());
                EXPECT_NE (controller->second.type, 0);
                EXPECT_NE (controller->first, parameter);

                for (const auto& text : juce::StringArray::fromTokens (node["VisibleSettings"].toString(), ",", ""))
                    EXPECT_TRUE (controller->second.texts.contains (text)) << node["id"].toString() << " " << text;
            }
        });

    EXPECT_EQ (bound["bypass"], 1);
    bound.erase ("bypass");
    // Once bypass is removed, exactly 51 bound parameters must remain, each bound once and each a
    // host macro.
    EXPECT_EQ (bound.size(), 51u);

    for (const auto& [id, count] : bound)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (count, 1) << id;
        EXPECT_EQ (macros.count (id), 1u) << id;
    }
}

TEST (EditorDesign, GroupsAndIdentitiesAreConsistentAndUnique)
{
    std::set<juce::String> uuids, ids;

    forEachNode (designView(),
                 [&] (const juce::ValueTree& node)
                 {
                     // Uuids are 32 lowercase hex digits without dashes and unique across the
                     // view; ids must be unique as well.
                     const auto uuid = node["Uuid"].toString();
                     EXPECT_EQ (uuid.length(), 32) << node["id"].toString();
                     EXPECT_TRUE (uuid.containsOnly ("0123456789abcdef")) << node["id"].toString();
                     EXPECT_TRUE (uuids.insert (uuid).second) << uuid;
                     EXPECT_TRUE (ids.insert (node["id"].toString()).second) << node["id"].toString();
                 });

    for (const auto& group : designView())
    {
        if (!group.hasType ("ItemGroup"))
            continue;

        // A group's identifier is its own Uuid, and each member must carry that same identifier.
        EXPECT_EQ (group["itemGroupIdentifier"].toString(), group["Uuid"].toString());
        juce::StringArray members;

        for (const auto& member : group)
        {
            EXPECT_EQ (member["itemGroupIdentifier"].toString(), group["Uuid"].toString()) << member["id"].toString();
            members.add (member.getType().toString());
        }

        // Macro groups come in three shapes, with members in this order: a knob with label and
        // value box, a list with label, or a button with label.
        if (group["parameter"].toString().startsWith ("MacroParameter_"))
        {
            const auto shape = members.joinIntoString (" ");
            EXPECT_TRUE (shape == "NameLabel Slider ValueBox" || shape == "NameLabel CycleListButton"
                         || shape == "NameLabel Button")
                << group["id"].toString() << ": " << shape;
        }
    }
}

TEST (EditorDesign, ItemsStayInsideTheRootTheirCellsAndPanelsWithoutOverlapping)
{
    const juce::Rectangle<int> root (0, 0, 604, 241);
    juce::Array<juce::Rectangle<int>> panels, cells;

    for (const auto& child : designView())
    {
        if (child.hasType ("ItemGroup"))
        {
            juce::Rectangle<int> box;

            for (const auto& member : child)
            {
                EXPECT_TRUE (root.contains (boundsOf (member))) << member["id"].toString();
                // Grows the group's box to the union of its members, starting from the first
                // member.
                box = box.isEmpty() ? boundsOf (member) : box.getUnion (boundsOf (member));

                // Knobs must be square.
                if (member.hasType ("Slider"))
                    EXPECT_EQ (member["pos-width"], member["pos-height"]) << member["id"].toString();
            }

            if (child["parameter"].toString().startsWith ("MacroParameter_"))
            {
                // Picks the last row top that is not below the box's top, or 0 when the box starts
                // above them all. The column comes from a 40-pixel grid starting at x = 2: a box
                // at x 85, y 80 gives column (85 - 2) / 40 = 2, so the slot is (82, 75, 40, 40),
                // and it must hold the whole box.
                int rowTop = 0;

                for (const int top : {34, 75, 129, 170})
                    rowTop = box.getY() >= top ? top : rowTop;

                const juce::Rectangle<int> slot (2 + 40 * ((box.getX() - 2) / 40), rowTop, 40, 40);
                EXPECT_TRUE (slot.contains (box)) << child["id"].toString();
            }

            cells.add (box);
        }
        else
        {
            // Other top-level items are panels when their id starts with "P." and cells otherwise.
            EXPECT_TRUE (root.contains (boundsOf (child))) << child["id"].toString();
            (child["id"].toString().startsWith ("P.") ? panels : cells).add (boundsOf (child));
        }
    }

    // Compares each pair once, so panels must not overlap other panels and cells must not overlap
    // other cells; a cell lying inside a panel is allowed.
    const auto expectDisjoint = [] (const juce::Array<juce::Rectangle<int>>& boxes)
    {
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE (boxes[i].intersects (boxes[j])) << boxes[i].toString() << " / " << boxes[j].toString();
    };

    expectDisjoint (panels);
    expectDisjoint (cells);

    // Every cell whose top lies between 24 and 214 must sit wholly inside one panel.
    for (const auto& cell : cells)
    {
        if (cell.getY() >= 215)
            continue; // the tooltip bar lies below the panels

        bool inPanel = false;

        for (const auto& panel : panels)
            inPanel = inPanel || panel.contains (cell);

        EXPECT_TRUE (inPanel || cell.getY() < 24) << cell.toString(); // the top bar has no panel
    }
}

TEST (EditorDesign, CarriesTheThreeFontsItNames)
{
    // The archive must be accepted and must hold exactly three assets.
    const auto assets = Tessavon::Pellomir::DesignStateArchive::readAssets (embeddedDesign());
    ASSERT_FALSE (assets.refused);
    ASSERT_EQ (assets.tree.getNumChildren(), 3);
    std::set<juce::String> hashes;
    const std::set<juce::String> names{"RobotoBold_ttf", "RobotoMedium_ttf", "RobotoRegular_ttf"};

    for (const auto& asset : assets.tree)
    {
        const auto* data = asset["Data"].getBinaryData();
        ASSERT_NE (data, nullptr);
        // Each asset's type must be the digest of its own data, and its bytes must equal the
        // built-in resource of the same name.
        EXPECT_EQ (asset.getType().toString(),
                   Tessavon::Pellomir::CanvasState::assetDigest (data->getData(), data->getSize()));
        EXPECT_EQ (names.count (asset["Name"].toString()), 1u);
        const auto* builtIn = Tessavon::Pellomir::BuiltInResources::find (asset["Name"].toString());
        ASSERT_NE (builtIn, nullptr);
        EXPECT_EQ (juce::MemoryBlock (builtIn->data, builtIn->size), *data);
        hashes.insert (asset.getType().toString());
    }

    // Every Font property in the design must name one of those digests, so fonts are referenced by
    // content and not by name.
    forEachNode (embeddedDesign().getChildWithName ("magic"),
                 [&hashes] (const juce::ValueTree& node)
                 {
                     if (node.hasProperty ("Font"))
                         EXPECT_EQ (hashes.count (node["Font"].toString()), 1u) << node.getType().toString();
                 });
}
} // namespace
} // namespace EditorDesignTests
