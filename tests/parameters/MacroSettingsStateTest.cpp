/*
 * Checks how a macro parameter's settings are written to and restored from a value tree node: knob
 * range and skew, list items, button texts, names, identity, the name-parameter link and the
 * stored value. Each test builds a node with makeNode, restores it into a macro made by the
 * fixture, then reads it back through getters or through written, which serialises a macro into a
 * fresh node named after its parameter id. Tests cover round trips, fallbacks for missing or
 * malformed properties, and how a rack preset save or load decides whether the value is written or
 * applied.
 */
#include "parameters/MacroSettingsState.h"
#include "MacroTestFakes.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/NameParameter.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Tessavon;

namespace
{
using Properties = std::initializer_list<std::pair<const char*, juce::var>>;

// Builds a node of the given type with each listed property set without undo; a name listed twice
// keeps its last value.
juce::ValueTree makeNode (const juce::String& type, Properties properties)
{
    juce::ValueTree node{juce::Identifier (type)};

    for (const auto& [name, value] : properties)
        node.setProperty (name, value, nullptr);

    return node;
}

class MacroSettingsStateTest : public ::testing::Test, protected KestraTest::MacroFixture
{
protected:
    // Serialises the macro into a fresh node whose type is its parameter id, the same type the
    // restored nodes in these tests use for macro 0.
    juce::ValueTree written (const MacroParameter& macro)
    {
        juce::ValueTree node{juce::Identifier (macro.getParameterID())};
        macro.writeToTree (node);
        return node;
    }
};

/** A rack processor whose state is one tree that the test fills and reads. */
class RackStateProcessor : public KestraTest::StubProcessor
{
public:
    // Hooks the test sets: getStateInformation lets writeState add children to the saved tree, and
    // setStateInformation hands readState the decoded tree; with no hook the saved tree stays
    // empty and a restore does nothing.
    std::function<void (juce::ValueTree&)> writeState;
    std::function<void (const juce::ValueTree&)> readState;

    void getStateInformation (juce::MemoryBlock& destination) override
    {
        juce::ValueTree tree{"rackProcessorSaveTree"};

        if (writeState)
            writeState (tree);

        // The false argument makes the stream write from the start of destination, replacing its
        // old contents instead of appending.
        juce::MemoryOutputStream stream (destination, false);
        tree.writeToStream (stream);
    }

    void setStateInformation (const void* data, int size) override
    {
        if (readState)
            readState (juce::ValueTree::readFromData (data, (size_t) size));
    }
};
} // namespace

TEST_F (MacroSettingsStateTest, KnobSkewComesFromTheMidPointWhateverTheStoredSkew)
{
    // Skew that puts knobValueAtMidPoint at the knob's centre, log(0.5) / log((mid - min) / (max -
    // min)); here (120 - 20) / (350 - 20) = 100/330 ≈ 0.303, giving about 0.5806.
    const auto expected = std::log (0.5) / std::log (100.0 / 330.0);

    // A stored skew of 3.0, one of 0.1, and no knobSkew at all must each be overridden by the skew
    // derived from the midpoint.
    for (const auto& storedSkew : {juce::var (3.0), juce::var (0.1), juce::var()})
    {
        auto macro = makeMacro (0);
        auto node = makeNode ("MacroParameter_00", {{"type", 0},
                                                    {"min", 20.0},
                                                    {"max", 350.0},
                                                    {"step", 0.1},
                                                    {"knobIsLinear", false},
                                                    {"knobValueAtMidPoint", 120.0}});

        if (!storedSkew.isVoid())
            node.setProperty ("knobSkew", storedSkew, nullptr);

        macro->restoreFromTree (node);

        EXPECT_NEAR (macro->getKnobRange().skew, 0.5806, 1e-4);
        EXPECT_DOUBLE_EQ (macro->getKnobRange().skew, expected);
        EXPECT_FALSE (macro->isKnobLinear());
        // The derived skew, not the stored one, is what the next write saves.
        EXPECT_DOUBLE_EQ ((double) written (*macro)["knobSkew"], expected);
    }
}

TEST_F (MacroSettingsStateTest, KnobMidPointAndInitialValueAreLimitedToTheRange)
{
    struct Case
    {
        double storedMid, expectedMid;
    };

    // With range -10..10 and step 0.1, a midpoint inside the range is kept, while one on or beyond
    // an end is expected one step inside it: 10 becomes 9.9 and -50 becomes -9.9.
    for (const auto& c : {Case{0.0, 0.0}, Case{-10.0, -9.9}, Case{10.0, 9.9}, Case{-50.0, -9.9}})
    {
        auto macro = makeMacro (0);
        macro->restoreFromTree (makeNode ("MacroParameter_00", {{"min", -10.0},
                                                                {"max", 10.0},
                                                                {"step", 0.1},
                                                                {"knobIsLinear", true},
                                                                {"knobValueAtMidPoint", c.storedMid}}));
        EXPECT_NEAR (macro->getKnobValueAtMidPoint(), c.expectedMid, 1e-12) << c.storedMid;
        // A linear knob keeps skew 1 whatever its midpoint.
        EXPECT_EQ (macro->getKnobRange().skew, 1.0);
    }

    auto macro = makeMacro (0);
    // Only max is stored, so min comes from the defaults; an initial value of 500 is clamped to
    // the max of 100, the top of the range, hence a normalised default of 1.
    macro->restoreFromTree (makeNode ("MacroParameter_00", {{"max", 100.0}, {"initialKnobValue", 500.0}}));
    EXPECT_EQ (macro->getInitialKnobValue(), 100.0);
    EXPECT_EQ (macro->getDefaultValue(), 1.0f);
}

TEST_F (MacroSettingsStateTest, ListItemsAreSplitAtCommasAndPaddedToTwo)
{
    struct Case
    {
        juce::var stored;
        juce::StringArray expected;
    };

    // Empty items between commas are kept, a single item gets an empty second one, and a missing
    // or empty property yields two empty items.
    for (const auto& c :
         {Case{"Low,,High", {"Low", "", "High"}}, Case{"Only", {"Only", ""}}, Case{{}, {"", ""}}, Case{"", {"", ""}}})
    {
        auto macro = makeMacro (0);
        auto node = makeNode ("MacroParameter_00", {{"type", 1}, {"initialListItemIndex", 7}});

        if (!c.stored.isVoid())
            node.setProperty ("listItems", c.stored, nullptr);

        macro->restoreFromTree (node);

        EXPECT_EQ (macro->getListItems(), c.expected) << c.stored.toString();
        // The initial item index is expected back unchanged, whatever the item count.
        EXPECT_EQ (macro->getInitialListItemIndex(), 7);
    }
}

TEST_F (MacroSettingsStateTest, ButtonTextsNeedExactlyTwoTexts)
{
    struct Case
    {
        const char* stored;
        const char *on, *off;
    };

    // Exactly two comma-separated texts become the on and off texts; three or one fall back to On
    // and Off.
    for (const auto& c : {Case{"Yes,No", "Yes", "No"}, Case{"Yes,No,Maybe", "On", "Off"}, Case{"Alone", "On", "Off"}})
    {
        auto macro = makeMacro (0);
        // Setting other texts first shows that a rejected property gives the defaults rather than
        // keeping the previous texts.
        macro->setButtonTexts ("A", "B");
        macro->restoreFromTree (makeNode (
            "MacroParameter_00",
            {{"type", 2}, {"buttonTexts", c.stored}, {"initialButtonValue", true}, {"buttonHoldOnly", true}}));

        EXPECT_EQ (macro->getButtonOnText(), c.on) << c.stored;
        EXPECT_EQ (macro->getButtonOffText(), c.off);
        EXPECT_TRUE (macro->getInitialButtonValue());
        EXPECT_TRUE (macro->isButtonHoldOnly());
        EXPECT_EQ (macro->getType(), MacroParameter::button);
    }
}

TEST_F (MacroSettingsStateTest, TypeOneWithoutListPropertiesTurnsAKnobIntoTwoEmptyItems)
{
    auto macro = makeMacro (0);
    KestraTest::RecordingTypeListener listener;
    macro->addTypeListener (&listener);

    // Only type is stored, so the list defaults apply: two empty items, a 0..1 normalisable range,
    // and exactly one type notification for the knob-to-list change.
    macro->restoreFromTree (makeNode ("MacroParameter_00", {{"type", 1}}));

    EXPECT_EQ (macro->getType(), MacroParameter::list);
    EXPECT_EQ (macro->getListItems(), juce::StringArray ("", ""));
    EXPECT_EQ (macro->getNormalisableRange().start, 0.0f);
    EXPECT_EQ (macro->getNormalisableRange().end, 1.0f);
    EXPECT_EQ (listener.typeChanges, 1);
    macro->removeTypeListener (&listener);
}

TEST_F (MacroSettingsStateTest, KnobSettingsSurviveAWriteAndRestore)
{
    // Both macros use index 4 so node type and id match; a midpoint of -6 on -24..24 with linear
    // off gives (−6 + 24) / 48 = 0.375 and a skew of about 0.707, which the copy must reproduce.
    auto original = makeMacro (4);
    original->setName ({"Drive", "Heat"});
    original->setKnobRange (-24.0, 24.0, 0.5, 1.0);
    original->setKnobValueAtMidPoint (-6.0);
    original->setKnobLinear (false);
    original->setUnit ("dB");
    original->setNumDecimals (1);
    original->setInitialKnobValue (3.0);
    original->setValueNotifyingHost (0.25f);

    const auto node = written (*original);
    // Several names are joined with semicolons into one property, the uuid is stored as its
    // 32-character text, and a knob writes no listItems.
    EXPECT_EQ (node["name"].toString(), "Drive;Heat");
    EXPECT_EQ (node["uuid"].toString(), original->getUuid().toString());
    EXPECT_EQ (node["uuid"].toString().length(), 32);
    EXPECT_FALSE (node.hasProperty ("listItems"));

    auto copy = makeMacro (4);
    copy->restoreFromTree (node);

    EXPECT_EQ (copy->getNameParameter()->getNames(), juce::StringArray ("Drive", "Heat"));
    EXPECT_EQ (copy->getKnobRange().start, -24.0);
    EXPECT_EQ (copy->getKnobRange().end, 24.0);
    EXPECT_EQ (copy->getKnobRange().interval, 0.5);
    EXPECT_DOUBLE_EQ (copy->getKnobRange().skew, original->getKnobRange().skew);
    EXPECT_EQ (copy->getKnobValueAtMidPoint(), -6.0);
    EXPECT_FALSE (copy->isKnobLinear());
    EXPECT_EQ (copy->getUnit(), "dB");
    EXPECT_EQ (copy->getNumDecimals(), 1);
    EXPECT_EQ (copy->getInitialKnobValue(), 3.0);
    EXPECT_EQ (copy->getValue(), 0.25f);
    EXPECT_EQ (copy->getUuid(), original->getUuid());
    // Equal text at the same normalised value shows that unit, decimals and range all came across.
    EXPECT_EQ (copy->getText (0.25f, 100), original->getText (0.25f, 100));
}

TEST_F (MacroSettingsStateTest, IdentityAndNamesFollowTheStoredNode)
{
    auto macro = makeMacro (0);
    const auto node = makeNode ("MacroParameter_00", {{"name", "Tone"}});

    // Without a stored uuid each restore makes a new non-null one, so restoring the same node
    // twice gives different ids.
    macro->restoreFromTree (node);
    const auto first = macro->getUuid();
    macro->restoreFromTree (node);
    EXPECT_NE (macro->getUuid(), first);
    EXPECT_FALSE (macro->getUuid().isNull());

    // A default-constructed juce::Uuid is a fresh random id, which the restore must adopt.
    const juce::Uuid stored;
    macro->restoreFromTree (makeNode ("MacroParameter_00", {{"uuid", stored.toString()}}));
    EXPECT_EQ (macro->getUuid(), stored);
    // This node has no name, so the default name for index 0 replaces Tone.
    EXPECT_EQ (macro->getName (100), "Macro 01");

    // An empty name, unlike a missing one, clears the names and gives an empty display name.
    macro->restoreFromTree (makeNode ("MacroParameter_00", {{"name", ""}}));
    EXPECT_TRUE (macro->getNameParameter()->getNames().isEmpty());
    EXPECT_EQ (macro->getName (100), "");
}

TEST_F (MacroSettingsStateTest, NameParameterLinkIsWrittenAndRestored)
{
    auto driven = makeMacro (0);
    auto controller = makeMacro (3);
    // The rack's macro list is where the stored controller id is expected to be found on restore.
    rack.macros = {driven.get(), controller.get()};
    driven->setName ({"Soft", "Hard"});

    auto* assignment = controller->addAssignedParameter (driven->getNameParameter(), nullptr);
    driven->getNameParameter()->setMacroAssignment (assignment);
    // This range end of 0.5 is written into the NameParameter child next to the controller's
    // parameter id.
    assignment->setRange (0.0f, 0.5f);

    auto node = written (*driven);
    auto child = node.getChildWithName ("NameParameter");
    EXPECT_EQ (child["MappedToMacroParameterId"].toString(), "MacroParameter_03");
    EXPECT_EQ ((double) child["macroParameterRangeEnd"], 0.5);

    // A fresh pair restores the link from the node.
    auto restoredDriven = makeMacro (0);
    auto restoredController = makeMacro (3);
    // The restored pair replaces the rack's list, so the link must resolve to restoredController
    // rather than controller.
    rack.macros = {restoredDriven.get(), restoredController.get()};
    restoredDriven->restoreFromTree (node);

    auto* restoredAssignment = restoredDriven->getNameParameter()->getMacroAssignment();
    ASSERT_NE (restoredAssignment, nullptr);
    EXPECT_EQ (restoredAssignment->getMacro(), restoredController.get());
    EXPECT_EQ (restoredAssignment->getRangeEnd(), 0.5f);

    // An id that names no macro leaves the link; an empty one unlinks, and the next save empties
    // the child.
    child.setProperty ("MappedToMacroParameterId", "MacroParameter_42", nullptr);
    restoredDriven->restoreFromTree (node);
    EXPECT_EQ (restoredDriven->getNameParameter()->getMacroAssignment(), restoredAssignment);

    child.setProperty ("MappedToMacroParameterId", "", nullptr);
    restoredDriven->restoreFromTree (node);
    EXPECT_EQ (restoredDriven->getNameParameter()->getMacroAssignment(), nullptr);

    // After unlinking, a write still keeps the NameParameter child, but with no properties.
    node = written (*restoredDriven);
    EXPECT_EQ (node.getChildWithName ("NameParameter").getNumProperties(), 0);
    EXPECT_EQ (node.getNumChildren(), 1);
}

TEST_F (MacroSettingsStateTest, MacroValueIsWrittenOnlyWithoutAssignments)
{
    auto target = KestraTest::makeTarget ("t", 0.0f, 1.0f);
    auto macro = makeMacro (2);
    macro->setValueNotifyingHost (0.5f);
    juce::ValueTree parent{"MacroSettings"};

    // The child is named after the parameter id; an unassigned macro also stores its current value
    // as MacroValue.
    writeMacroParameterState (parent, macro.get());
    const auto child = parent.getChildWithName ("MacroParameter_02");
    ASSERT_TRUE (child.isValid());
    EXPECT_EQ ((double) child["MacroValue"], 0.5);
    EXPECT_TRUE (child.hasProperty ("type"));

    macro->addAssignedParameter (target.get(), nullptr);
    // The second write updates the same child: the parent still has one child, and MacroValue is
    // gone once an assignment exists.
    writeMacroParameterState (parent, macro.get());
    EXPECT_FALSE (child.hasProperty ("MacroValue"));
    EXPECT_EQ (parent.getNumChildren(), 1);

    // A null macro adds no child.
    writeMacroParameterState (parent, nullptr);
    EXPECT_EQ (parent.getNumChildren(), 1);
}

TEST_F (MacroSettingsStateTest, ValueIsLeftOutWhileTheRackPresetSavesAndIgnoredWhileItLoads)
{
    RackStateProcessor rackProcessor;
    // The rack's preset manager works through this processor's getStateInformation and
    // setStateInformation, which call the hooks set below.
    ZibPresetMenu::Presets presets (rackProcessor, "Tessavon", "Quenbry", {}, {});
    rack.presets = &presets;
    auto macro = makeMacro (0);
    macro->setValueNotifyingHost (0.75f);

    juce::ValueTree savedNode;
    // Records the node written during the preset save; a copy goes into the saved tree so
    // savedNode itself can be inspected afterwards.
    rackProcessor.writeState = [&] (juce::ValueTree& tree)
    {
        savedNode = juce::ValueTree ("MacroParameter_00");
        macro->writeToTree (savedNode);
        tree.appendChild (savedNode.createCopy(), nullptr);
    };

    presets.saveCurrentStateAsPreset (presets.getRootFolder().getChildFile ("a.quenbrypreset"), nullptr);
    // During the save the value is left out while the uuid is kept; outside a save, written
    // includes the value.
    EXPECT_FALSE (savedNode.hasProperty ("value"));
    EXPECT_TRUE (savedNode.hasProperty ("uuid"));
    EXPECT_TRUE (written (*macro).hasProperty ("value"));

    rackProcessor.readState = [&] (const juce::ValueTree& tree) { macro->restoreFromTree (tree.getChild (0)); };
    juce::ValueTree tree{"rackProcessorSaveTree"};
    tree.appendChild (makeNode ("MacroParameter_00", {{"value", 0.25}, {"unit", "Hz"}}), nullptr);
    // Loading the preset applies the unit but not the stored value 0.25, so 0.75 remains.
    presets.setStateFromPresetTree (tree);

    EXPECT_EQ (macro->getValue(), 0.75f);
    EXPECT_EQ (macro->getUnit(), "Hz");

    // With no preset manager the same node's value is applied.
    rack.presets = nullptr;
    macro->restoreFromTree (tree.getChild (0));
    EXPECT_EQ (macro->getValue(), 0.25f);
}

TEST_F (MacroSettingsStateTest, CraftedNodeRestoresSaneSettingsAndShortTexts)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        juce::ValueTree node;
    };

    // Each node breaks the knob settings differently: NaN everywhere, min above max with a
    // negative skew, a zero step on a skewed knob, infinite bounds and values, and decimal counts
    // or a type far beyond int range.
    const Case cases[] = {
        {"not a number", makeNode ("M", {{"min", nan},
                                         {"max", nan},
                                         {"step", nan},
                                         {"knobSkew", nan},
                                         {"knobIsLinear", false},
                                         {"knobValueAtMidPoint", nan},
                                         {"initialKnobValue", nan},
                                         {"value", nan}})},
        {"min above max", makeNode ("M", {{"min", 50.0}, {"max", -50.0}, {"step", 1.0}, {"knobSkew", -3.0}})},
        {"no step", makeNode ("M", {{"min", 0.0}, {"max", 1.0}, {"step", 0.0}, {"knobIsLinear", false}})},
        {"infinite", makeNode ("M", {{"min", -inf}, {"max", inf}, {"initialKnobValue", inf}, {"value", inf}})},
        {"huge decimals", makeNode ("M", {{"numDecimals", 2000000000}, {"value", 0.5}})},
        {"decimals as double", makeNode ("M", {{"numDecimals", 1.0e300}, {"type", 1.0e300}})},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto macro = makeMacro (0);
        // A known in-range value, so the value checks show what the crafted node did to it.
        macro->setValueNotifyingHost (0.5f);
        macro->restoreFromTree (c.node);
        const auto& range = macro->getKnobRange();

        // Whatever was stored, the restored range must be finite and ordered, with a positive step
        // and a positive finite skew.
        EXPECT_TRUE (std::isfinite (range.start) && std::isfinite (range.end) && range.start < range.end);
        EXPECT_TRUE (range.interval > 0.0);
        EXPECT_TRUE (std::isfinite (range.skew) && range.skew > 0.0);
        EXPECT_TRUE (std::isfinite (macro->getKnobValueAtMidPoint()));
        EXPECT_TRUE (macro->getInitialKnobValue() >= range.start && macro->getInitialKnobValue() <= range.end);
        EXPECT_LE (macro->getNumDecimals(), 15);
        // An out-of-range type such as 1e300 falls back to knob.
        EXPECT_EQ (macro->getType(), MacroParameter::knob);
        EXPECT_TRUE (std::isfinite (macro->getValue()));
        EXPECT_TRUE (macro->getValue() >= 0.0f && macro->getValue() <= 1.0f);
        // Text at the top of the range stays within 40 characters even with absurd decimal counts.
        EXPECT_LE (macro->getText (1.0f, 1024).length(), 40);
        EXPECT_TRUE (std::isfinite (macro->getDefaultValue()));
    }

    auto macro = makeMacro (0);
    // Decimals are capped at 15: 0.5 on the default 0..100 range shows as 50 followed by fifteen
    // zeros.
    macro->restoreFromTree (makeNode ("M", {{"numDecimals", 2000000000}}));
    EXPECT_EQ (macro->getNumDecimals(), 15);
    EXPECT_EQ (macro->getText (0.5f, 100), "50.000000000000000");

    // A negative count shows no decimals at all.
    macro->restoreFromTree (makeNode ("M", {{"numDecimals", -4}}));
    EXPECT_EQ (macro->getText (0.5f, 100), "50");
}

TEST_F (MacroSettingsStateTest, InvalidNodeAppliesEveryFallbackAndKeepsTheNameLink)
{
    auto driven = makeMacro (0);
    auto controller = makeMacro (1);
    rack.macros = {driven.get(), controller.get()};
    // Links driven's name parameter to controller before the restore, so the test can check the
    // link survives.
    auto* assignment = controller->addAssignedParameter (driven->getNameParameter(), nullptr);
    driven->getNameParameter()->setMacroAssignment (assignment);

    driven->setListItems ({"a", "b", "c"});
    driven->setButtonTexts ("Up", "Down");
    driven->setKnobRange (5.0, 6.0, 0.1, 1.0);
    driven->setType (MacroParameter::list);

    // An invalid tree restores every default yet must not drop the existing name link.
    driven->restoreFromTree ({});

    EXPECT_EQ (driven->getType(), MacroParameter::knob);
    EXPECT_EQ (driven->getListItems(), juce::StringArray ("", ""));
    EXPECT_EQ (driven->getButtonOnText(), "On");
    EXPECT_EQ (driven->getKnobRange().start, 0.0);
    EXPECT_EQ (driven->getKnobRange().end, 100.0);
    EXPECT_EQ (driven->getUnit(), "%");
    EXPECT_EQ (driven->getName (100), "Macro 01");
    EXPECT_EQ (driven->getNameParameter()->getMacroAssignment(), assignment);
}
