/*
 * These tests cover the preset-menu group searches on one hand-built design tree. Its groups hold
 * preset boxes, menus and buttons directly, hold them through a nested group, govern them
 * elsewhere through a shared identifier, or do neither. node() gives each tree node a "name" so
 * results can be checked by name; named() looks a node up by that name, and nameOf turns an
 * invalid result into "none". The expectations fix which groups count as preset groups, how an
 * item finds its group, and that identifiers match exactly.
 */
#include "canvas/PresetMenuSearch.h"

#include <gtest/gtest.h>

namespace PresetMenuSearchTests
{
namespace
{
using namespace Tessavon::Pellomir;

/** A node of the type with an optional group identifier and a name to tell nodes apart. */
juce::ValueTree node (const char* type, const char* name, const char* identifier = "",
                      std::initializer_list<juce::ValueTree> children = {})
{
    juce::ValueTree tree (type);
    tree.setProperty ("name", name, nullptr);

    // An empty identifier leaves the property unset, so "plain" and "lostSave" carry no identifier
    // at all.
    if (juce::String (identifier).isNotEmpty())
        tree.setProperty ("itemGroupIdentifier", identifier, nullptr);

    for (const auto& child : children)
        tree.appendChild (child, nullptr);

    return tree;
}

juce::String nameOf (const juce::ValueTree& tree)
{
    return tree.isValid() ? tree["name"].toString() : "none";
}

// Pre-order depth-first search that returns the first node with that name, or an invalid tree when
// there is none.
juce::ValueTree named (const juce::ValueTree& root, const juce::String& name)
{
    if (root["name"].toString() == name)
        return root;

    for (const auto& child : root)
        if (auto found = named (child, name); found.isValid())
            return found;

    return {};
}

/** A design with groups of every kind:
    - "direct": holds its box directly;
    - "outer" holds "inner", which holds a box: only "inner" is a direct group;
    - "remote" governs through its identifier the box "loose" elsewhere;
    - "idle" carries an identifier that only a Save and a Next item carry;
    - "plain": no identifier, no box. */
juce::ValueTree design()
{
    return node ("View", "root", "",
                 {node ("ItemGroup", "outer", "o",
                        {node ("ItemGroup", "inner", "i",
                               {node ("PresetMenuV2", "innerBox", "i"), node ("PresetMenuSave", "innerSave", "i")})}),
                  node ("ItemGroup", "direct", "d",
                        {node ("PresetMenuV2", "directBox", "d"), node ("PresetMenuNext", "directNext", "d")}),
                  node ("ItemGroup", "remote", "r", {node ("PresetMenuPrevious", "remotePrev", "r")}),
                  node ("PresetMenu", "loose", "r"),
                  node ("ItemGroup", "idle", "x", {node ("PresetMenuSave", "idleSave", "x")}),
                  node ("PresetMenuNext", "strayNext", "x"), node ("PresetMenuSave", "farSave", "d"),
                  node ("PresetMenuSave", "lostSave"), node ("ItemGroup", "plain")});
}

//==============================================================================
TEST (PresetMenuSearch, TheFirstDirectGroupInPreOrderIsTheDesignsPresetGroup)
{
    const auto root = design();
    // "inner" is found before "direct" in pre-order; "outer" does not count because it holds the
    // box only through "inner".
    EXPECT_EQ (nameOf (findPresetMenuGroup (root)), "inner");
    EXPECT_EQ (nameOf (findPresetMenuGroup (named (root, "direct"))), "direct");
    // Searching only "remote"'s subtree finds just a Previous button, because its box "loose" lies
    // outside that subtree.
    EXPECT_EQ (nameOf (findPresetMenuGroup (named (root, "remote"))), "none");
    EXPECT_EQ (nameOf (findPresetMenuGroup ({})), "none");

    // Of two direct groups the first met wins, also when it sits deeper.
    const auto twice = node ("View", "root", "",
                             {node ("View", "panel", "", {node ("ItemGroup", "first", "", {node ("PresetMenu", "m")})}),
                              node ("ItemGroup", "second", "", {node ("PresetMenuV2", "b")})});
    // "first" sits one level deeper, inside "panel", yet wins because pre-order meets it before
    // "second".
    EXPECT_EQ (nameOf (findPresetMenuGroup (twice)), "first");
}

TEST (PresetMenuSearch, GroupsAreFoundByContainmentOrByTheirIdentifier)
{
    const auto root = design();

    // Items inside a group resolve by containment ("innerSave" to "inner"), and loose items
    // resolve through their identifier ("loose" via "r", "farSave" via "d"). "idleSave" and
    // "strayNext" get none, since "x" marks no box or menu. A group maps to itself, and the root
    // maps to none.
    const std::pair<const char*, const char*> cases[] = {
        {"innerBox", "inner"},    {"innerSave", "inner"}, {"outer", "none"},    {"directNext", "direct"},
        {"remotePrev", "remote"}, {"loose", "remote"},    {"idleSave", "none"}, {"strayNext", "none"},
        {"farSave", "direct"},    {"lostSave", "none"},   {"plain", "none"},    {"direct", "direct"},
        {"remote", "remote"},     {"root", "none"},
    };

    for (const auto& [item, group] : cases)
        EXPECT_EQ (nameOf (findPresetMenuGroupFor (root, named (root, item))), group) << item;

    EXPECT_EQ (nameOf (findPresetMenuGroupFor (root, {})), "none");
}

TEST (PresetMenuSearch, OnlyBoxesAndMenusMakeAGroupGovernElsewhere)
{
    const auto root = design();

    EXPECT_TRUE (containsPresetMenuWithIdentifier (root, "r"));
    EXPECT_TRUE (containsPresetMenuWithIdentifier (root, "d"));
    EXPECT_FALSE (containsPresetMenuWithIdentifier (root, "x")); // only Save and Next items carry it
    EXPECT_FALSE (containsPresetMenuWithIdentifier (root, ""));
    EXPECT_FALSE (containsPresetMenuWithIdentifier ({}, "r"));

    // "loose" is a menu, not a group, so it is not a preset group even though it carries an
    // identifier.
    const std::pair<const char*, bool> groups[] = {{"inner", true},  {"outer", false}, {"direct", true},
                                                   {"remote", true}, {"idle", false},  {"plain", false},
                                                   {"loose", false}, {"root", false}};

    for (const auto& [name, expected] : groups)
        EXPECT_EQ (isPresetMenuGroup (root, named (root, name)), expected) << name;

    EXPECT_FALSE (isPresetMenuGroup (root, {}));
}

TEST (PresetMenuSearch, IdentifiersMatchExactlyAndNeverWhenEmpty)
{
    const auto root = design();

    EXPECT_EQ (nameOf (findItemGroupWithIdentifier (root, "x")), "idle");
    EXPECT_EQ (nameOf (findItemGroupWithIdentifier (root, "i")), "inner");
    // "I" fails where "i" succeeds, so identifier matching is case-sensitive.
    EXPECT_EQ (nameOf (findItemGroupWithIdentifier (root, "I")), "none");
    EXPECT_EQ (nameOf (findItemGroupWithIdentifier (root, "")), "none"); // "plain" has none
    EXPECT_EQ (nameOf (findItemGroupWithIdentifier ({}, "x")), "none");

    // getItemGroupIdentifier reads a non-group node's identifier too, and gives an empty string
    // when the property is absent or the tree is invalid.
    EXPECT_EQ (getItemGroupIdentifier (named (root, "loose")), "r");
    EXPECT_EQ (getItemGroupIdentifier (named (root, "plain")), "");
    EXPECT_EQ (getItemGroupIdentifier ({}), "");
}
} // namespace
} // namespace PresetMenuSearchTests
