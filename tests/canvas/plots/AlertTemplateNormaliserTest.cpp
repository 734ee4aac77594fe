/*
 * Tests the alert-window template normaliser, which rewrites a design tree so its dialog has a
 * canvas view, one managed root, named role nodes, alert buttons with complete colours, and
 * preview texts and button bounds. Helpers build trees tagged with AlertWindowRole keys, mostly
 * under a "magic" node holding one "View". ChangeCounter listens to a tree to prove that a
 * repeated run writes nothing. Each small writer returns whether it changed anything, and the
 * tests check both that flag and the resulting keys.
 */
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "tests/canvas/plots/AlertTestSupport.h"

#include <gtest/gtest.h>

namespace AlertTemplateNormaliserTests
{
namespace
{
namespace Alert = Tessavon::Pellomir::AlertWindowStyleProperties;

juce::String boundsOf (const juce::ValueTree& node)
{
    // Joins the four position keys with spaces, so a missing key shows as an empty field and
    // bounds compare as one string such as "14 120 80 25".
    return node["pos-x"].toString() + " " + node["pos-y"].toString() + " " + node["pos-width"].toString() + " "
           + node["pos-height"].toString();
}

juce::ValueTree roleNode (const juce::Identifier& type, const juce::String& role, const juce::NamedValueSet& keys = {})
{
    // The role is set after the other keys, so a role given among the keys is replaced.
    auto node = KestraTest::nodeWithKeys (type, keys);
    node.setProperty ("AlertWindowRole", role, nullptr);
    return node;
}

/** "magic" holding a "View" with the children. */
juce::ValueTree templateWithView (std::initializer_list<juce::ValueTree> children,
                                  const juce::NamedValueSet& viewKeys = {})
{
    // The view carries the given keys and the children in the order listed, and is the only child
    // of the "magic" node.
    auto view = KestraTest::nodeWithKeys ("View", viewKeys);

    for (const auto& child : children)
        view.appendChild (child, nullptr);

    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);
    return magic;
}

/** A template as a designer leaves it: a dialog root with title, message and three plain buttons. */
juce::ValueTree fullTemplate (const juce::String& previewMode)
{
    // The preview mode is stored on the root, so each case picks which dialog's texts and buttons
    // the normaliser writes.
    auto root = roleNode ("View", "AlertWindowRoot", {{"PresetAlertPreviewDialog", previewMode}});
    root.appendChild (roleNode ("Text", "AlertWindowTitle"), nullptr);
    // The message's tooltip, the primary button's text colour and the tertiary button's DrawText
    // give the normaliser keys to strip or carry over.
    root.appendChild (roleNode ("Text", "AlertWindowMessage", {{"tooltip", "hint"}}), nullptr);
    root.appendChild (roleNode ("Image", "AlertWindowWarningIcon"), nullptr);
    root.appendChild (roleNode ("Button", "AlertWindowPrimaryButton", {{"text-colour-off", "ff112233"}}), nullptr);
    root.appendChild (roleNode ("Button", "AlertWindowSecondaryButton"), nullptr);
    root.appendChild (roleNode ("Button", "AlertWindowTertiaryButton", {{"DrawText", true}}), nullptr);
    return templateWithView ({root});
}

/** Counts every change a tree reports. */
struct ChangeCounter : juce::ValueTree::Listener
{
    explicit ChangeCounter (juce::ValueTree treeToWatch)
        : tree (std::move (treeToWatch))
    {
        // Registering here and removing in the destructor ties the listener to this object; the
        // member copy keeps the watched tree alive meanwhile.
        tree.addListener (this);
    }

    ~ChangeCounter() override { tree.removeListener (this); }

    // Every callback adds one, so any property write, insertion, removal or reordering makes the
    // count non-zero.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++changes; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++changes; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++changes; }

    juce::ValueTree tree;
    int changes = 0;
};

//==============================================================================
TEST (AlertTemplateNormaliser, AnEmptyViewGainsOneDialogRootAndBecomesTheCanvas)
{
    auto magic = templateWithView ({});
    // An empty view gets a new root with fixed ids, a 270 x 167 box at the origin, the default
    // preview mode and the managed and locked flags, while the view becomes the canvas sized to
    // match.
    Alert::normaliseAlertTemplate (magic);

    const auto view = magic.getChild (0);
    ASSERT_EQ (view.getNumChildren(), 1);
    const auto root = view.getChild (0);
    EXPECT_EQ (root.getType().toString(), "View");
    EXPECT_EQ (root["AlertWindowRole"].toString(), "AlertWindowRoot");
    EXPECT_EQ (root["id"].toString(), "PresetAlertRoot");
    EXPECT_EQ (root["customNodeName"].toString(), "PresetAlertRoot");
    EXPECT_EQ (boundsOf (root), "0 0 270 167");
    EXPECT_EQ (root["PresetAlertPreviewDialog"].toString(), "Overwrite Preset");
    EXPECT_TRUE ((bool) root["AlertWindowLayoutManaged"]);
    EXPECT_TRUE ((bool) root["locked"]);
    EXPECT_EQ ((double) root["margin"], 1.0);

    EXPECT_EQ (view["AlertWindowRole"].toString(), "AlertWindowCanvasRoot");
    EXPECT_EQ (view["id"].toString(), "root");
    EXPECT_EQ ((int) view["width"], 270);
    EXPECT_EQ ((int) view["height"], 167);
    // The canvas background is written as "0", the string a transparent colour takes, as
    // setColourIfMissing shows at the end of this file.
    EXPECT_EQ (view["background-color"].toString(), "0");
    EXPECT_FALSE ((bool) view["resizable"]);
}

TEST (AlertTemplateNormaliser, AViewHoldingTheRootRoleIsWrappedAndItsBoxKeysMoveToTheNewRoot)
{
    auto magic = templateWithView ({juce::ValueTree ("Text"), juce::ValueTree ("Image")},
                                   {{"AlertWindowRole", "AlertWindowRoot"},
                                    {"border", 3},
                                    {"radius", 8},
                                    {"pos-x", 5},
                                    {"background-color", "ff203040"}});
    // A view that itself holds the root role is turned into the canvas, and a new root is placed
    // between it and its former children.
    Alert::normaliseAlertTemplate (magic);

    const auto view = magic.getChild (0);
    EXPECT_EQ (view["AlertWindowRole"].toString(), "AlertWindowCanvasRoot");
    ASSERT_EQ (view.getNumChildren(), 1);

    const auto root = view.getChild (0);
    EXPECT_EQ (root["AlertWindowRole"].toString(), "AlertWindowRoot");
    ASSERT_EQ (root.getNumChildren(), 2);
    EXPECT_EQ (root.getChild (0).getType().toString(), "Text") << "children keep their order";
    EXPECT_EQ (root.getChild (1).getType().toString(), "Image");
    EXPECT_EQ ((int) root["border"], 3);
    EXPECT_EQ ((int) root["radius"], 8);
    EXPECT_EQ (root["background-color"].toString(), "ff203040");

    // Box keys leave the view; border, radius and background reappear on the new root, while pos-x
    // is only checked to be gone from the view.
    for (const auto* key : {"border", "radius", "pos-x"})
        EXPECT_FALSE (view.hasProperty (key)) << key;

    EXPECT_EQ (view["background-color"].toString(), "0");
}

TEST (AlertTemplateNormaliser, WithoutAViewOnlyButtonsAndNamesChange)
{
    juce::ValueTree magic ("magic");
    magic.appendChild (roleNode ("Text", "AlertWindowTitle", {{"text", "Mine"}}), nullptr);
    magic.appendChild (roleNode ("Button", "AlertWindowTertiaryButton"), nullptr);
    // With no View child the normaliser makes no root and writes no preview texts, but still names
    // role nodes and turns plain buttons into alert buttons.
    Alert::normaliseAlertTemplate (magic);

    EXPECT_EQ (magic.getNumChildren(), 2) << "no view and no root are made";
    EXPECT_EQ (magic.getChild (0)["customNodeName"].toString(), "Title");
    EXPECT_EQ (magic.getChild (0)["text"].toString(), "Mine") << "no preview without a view";

    const auto button = magic.getChild (1);
    EXPECT_EQ (button.getType().toString(), "AlertButton");
    EXPECT_EQ (button["customNodeName"].toString(), "Cancel Button");
    EXPECT_EQ (button["AlertButtonBackgroundColourOver"].toString(), "14ffffff");
    // Converting a button here sets no position keys.
    EXPECT_FALSE (button.hasProperty ("pos-x"));
}

TEST (AlertTemplateNormaliser, APlainButtonBecomesAnAlertButtonInPlaceWithEveryColour)
{
    auto root = roleNode ("View", "AlertWindowRoot");
    root.appendChild (juce::ValueTree ("Text"), nullptr);
    auto button = roleNode ("Button", "AlertWindowPrimaryButton",
                            {{"text-colour-off", "ff112233"},
                             {"Assets:NormalImageA", "abc"},
                             {"Assets:DownImageB", "def"},
                             {"DrawText", true},
                             {"parameter", "bypass"}});
    button.appendChild (juce::ValueTree ("Child", {{"tag", 1}}), nullptr);
    root.appendChild (button, nullptr);
    root.appendChild (roleNode ("Button", "AlertWindowSecondaryButton", {{"AlertButtonBorderColourOver", "ff0000ff"}}),
                      nullptr);
    auto magic = templateWithView ({root});

    // ensureAlertButton replaces the node at its own index, keeping its other keys and its
    // children.
    EXPECT_TRUE (Alert::ensureAlertButton (magic, "AlertWindowPrimaryButton"));

    const auto made = root.getChild (1);
    EXPECT_EQ (made.getType().toString(), "AlertButton") << "at the same index";
    EXPECT_EQ (made["parameter"].toString(), "bypass");
    EXPECT_EQ (made["customNodeName"].toString(), "Primary Button");
    ASSERT_EQ (made.getNumChildren(), 1);
    EXPECT_EQ ((int) made.getChild (0)["tag"], 1);

    // One expected value per entry of getButtonColourKeys, in that order; the last three take the
    // old text-colour-off value and the rest receive defaults.
    const juce::StringArray expected{"ffccc4c4", "ffded7d7", "ffb3a8a8", "0",       "0",
                                     "0",        "ff112233", "ff112233", "ff112233"};
    const auto& keys = Alert::getButtonColourKeys();

    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ (made[keys[i].key].toString(), expected[(int) i]) << keys[i].key.toString();

    // Image assets, DrawText and the old text colour do not survive the conversion.
    for (const auto* key : {"Assets:NormalImageA", "Assets:DownImageB", "DrawText", "text-colour-off"})
        EXPECT_FALSE (made.hasProperty (key)) << key;

    // A colour the node has stays.
    EXPECT_TRUE (Alert::ensureAlertButton (magic, "AlertWindowSecondaryButton"));
    // Only missing colours are filled: the border colour set beforehand stays, while another key
    // gets the same default the primary button received.
    EXPECT_EQ (root.getChild (2)["AlertButtonBorderColourOver"].toString(), "ff0000ff");
    EXPECT_EQ (root.getChild (2)["AlertButtonBorderColourDown"].toString(), "ffb3a8a8");

    // The result is false both when the node is already an alert button and when no node has the
    // role.
    EXPECT_FALSE (Alert::ensureAlertButton (magic, "AlertWindowPrimaryButton")) << "nothing left to change";
    EXPECT_FALSE (Alert::ensureAlertButton (magic, "AlertWindowTertiaryButton")) << "no node of the role";
}

TEST (AlertTemplateNormaliser, ThePreviewModeWritesItsPromptsTextsAndButtonBounds)
{
    struct Case
    {
        const char* mode;
        const char* writtenMode;
        const char* title;
        const char* message;
        const char* buttons[3];
        const char* bounds[3];
    };

    // The lower-case mode is not recognised, so it is rewritten to "Overwrite Preset" and that
    // dialog's prompts are used; a mode matches only by exact spelling. "Load Preset" uses two
    // buttons, leaving the secondary with empty text and a zero box.
    const Case cases[] = {
        {"Load Preset",
         "Load Preset",
         "Load Preset?",
         "Loading will discard any unsaved changes!",
         {"Yes", "", "No"},
         {"46 120 80 25", "0 0 0 0", "149 120 74 24"}},
        {"load preset",
         "Overwrite Preset",
         "Overwrite Preset?",
         "Do you want to overwrite the currently selected preset?",
         {"Yes", "New Preset", "Cancel"},
         {"14 120 80 25", "101 120 74 24", "183 120 74 24"}},
    };

    for (const auto& c : cases)
    {
        auto magic = fullTemplate (c.mode);
        Alert::normaliseAlertTemplate (magic);
        const auto root = Alert::findNodeWithRole (magic, "AlertWindowRoot");

        EXPECT_EQ (root["PresetAlertPreviewDialog"].toString(), c.writtenMode) << c.mode;
        EXPECT_EQ (Alert::findNodeWithRole (root, "AlertWindowTitle")["text"].toString(), c.title) << c.mode;
        EXPECT_EQ (Alert::findNodeWithRole (root, "AlertWindowMessage")["text"].toString(), c.message) << c.mode;

        int i = 0;
        for (const auto* role : {"AlertWindowPrimaryButton", "AlertWindowSecondaryButton", "AlertWindowTertiaryButton"})
        {
            const auto button = Alert::findNodeWithRole (root, role);
            // Every button gets a text key, the unused one included, so presence is checked as
            // well as the value.
            EXPECT_TRUE (button.hasProperty ("text")) << c.mode << " " << role;
            EXPECT_EQ (button["text"].toString(), c.buttons[i]) << c.mode << " " << role;
            EXPECT_EQ (boundsOf (button), c.bounds[i]) << c.mode << " " << role;
            ++i;
        }
    }
}

TEST (AlertTemplateNormaliser, LaidOutNodesLoseVisibilityAndTooltipOthersKeepThem)
{
    juce::ValueTree outer ("View", {{"tooltip", "outer"}, {"shown", false}});
    juce::ValueTree managed ("Text", {{"AlertWindowLayoutManaged", true},
                                      {"tooltip", "inner"},
                                      {"shown", false},
                                      {"VisibleSettings", "On"},
                                      {"text", "kept"}});
    outer.appendChild (managed, nullptr);

    // Only nodes marked AlertWindowLayoutManaged lose tooltip, shown and VisibleSettings; the
    // unmarked outer view keeps both, and keys such as text stay everywhere.
    EXPECT_TRUE (Alert::removeVisibilitySettings (outer));
    EXPECT_EQ (outer["tooltip"].toString(), "outer");
    EXPECT_TRUE (outer.hasProperty ("shown"));

    for (const auto* key : {"tooltip", "shown", "VisibleSettings"})
        EXPECT_FALSE (managed.hasProperty (key)) << key;

    EXPECT_EQ (managed["text"].toString(), "kept");
    // The result reports changes, so a second call on the cleaned tree gives false.
    EXPECT_FALSE (Alert::removeVisibilitySettings (outer)) << "nothing left to remove";
}

TEST (AlertTemplateNormaliser, ASecondRunWritesNothingAndNotifiesNoListener)
{
    // As the styling reads it: parsed from the design's text, normalised on every read.
    auto parsed = juce::ValueTree::fromXml (fullTemplate ("Load Preset").toXmlString());
    Alert::normaliseAlertTemplate (parsed);
    const auto once = parsed.toXmlString();

    // The counter attaches only after the first run, so it sees the second run alone; zero means
    // each writer compared before setting.
    ChangeCounter counter (parsed);
    Alert::normaliseAlertTemplate (parsed);

    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (parsed.toXmlString(), once);

    // Normalising its text once more gives the same template.
    auto reparsed = juce::ValueTree::fromXml (once);
    Alert::normaliseAlertTemplate (reparsed);
    // isEquivalentTo compares types, properties and children, so normalising the once-normalised
    // text reproduces it.
    EXPECT_TRUE (reparsed.isEquivalentTo (juce::ValueTree::fromXml (once)));
}

TEST (AlertTemplateNormaliser, RoleSearchesAndSmallWritersFollowTheirRules)
{
    auto magic = fullTemplate ("Overwrite Preset");
    const auto view = magic.getChild (0);

    // findTemplateView accepts either the holder of the view or the view itself, and gives an
    // invalid tree for anything else.
    EXPECT_EQ (Alert::findTemplateView (magic), view);
    EXPECT_EQ (Alert::findTemplateView (view), view);
    EXPECT_FALSE (Alert::findTemplateView (juce::ValueTree ("Text")).isValid());
    EXPECT_EQ (Alert::findNodeWithRole (magic, "AlertWindowTitle").getType().toString(), "Text");
    EXPECT_FALSE (Alert::findNodeWithRole (magic, "AlertWindowTitl").isValid()) << "exact names only";

    juce::ValueTree node ("Text");
    // The canvas root has no display name, so naming a node for that role writes nothing and
    // returns false.
    EXPECT_FALSE (Alert::setRoleDisplayName (node, "AlertWindowCanvasRoot")) << "the canvas has no name";
    EXPECT_TRUE (Alert::setRoleDisplayName (node, "AlertWindowWarningIcon"));
    EXPECT_FALSE (Alert::setRoleDisplayName (node, "AlertWindowWarningIcon"));
    EXPECT_EQ (node["customNodeName"].toString(), "Warning Icon");

    // setNodeBounds returns true only when one of the four values differs, as the changed height
    // in the third call shows.
    EXPECT_TRUE (Alert::setNodeBounds (node, {1, 2, 3, 4}));
    EXPECT_FALSE (Alert::setNodeBounds (node, {1, 2, 3, 4}));
    EXPECT_TRUE (Alert::setNodeBounds (node, {1, 2, 3, 5}));

    // A transparent colour is stored as "0"; once the key exists a different colour does not
    // replace it, and an invalid tree is left alone with false.
    EXPECT_TRUE (Alert::setColourIfMissing (node, "C", juce::Colour (0x00000000)));
    EXPECT_EQ (node["C"].toString(), "0");
    EXPECT_FALSE (Alert::setColourIfMissing (node, "C", juce::Colour (0xffccc4c4)));
    EXPECT_FALSE (Alert::setColourIfMissing ({}, "C", juce::Colour (0xffccc4c4)));
}
} // namespace
} // namespace AlertTemplateNormaliserTests
