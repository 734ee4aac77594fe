/*
 * Tests how a module node saves and restores its state. getStateInformation writes a ValueTree
 * block holding the node's uuid, a properties child and a PARAMS child of per-parameter records,
 * and setStateInformation or readState reads such a tree back. Small helpers convert between plain
 * and normalised parameter values and turn a processor or a tree into a block. Each test builds,
 * edits or damages a block, then checks what a fresh TestModuleNode makes of it. The cases cover
 * record matching, refusal of damaged or foreign blocks, the oversampling filter type, custom
 * module states, side-chain and send children, and saved UI values.
 */
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/state/ModuleNodeState.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace
{
using KestraTest::TestModuleNode;
using Tessavon::FxRack::ModuleNodeState;
namespace ModuleTypes = Tessavon::ModuleTypes;

// Returns null when the id names no parameter or one that is not ranged; the callers below
// dereference it, so they pass only ids the node has.
juce::RangedAudioParameter* parameterOf (TestModuleNode& node, const juce::String& id)
{
    return dynamic_cast<juce::RangedAudioParameter*> (node.getParameterById (id));
}

// Takes the value in the parameter's own units, such as a -30 dB threshold, and converts it to
// 0..1 before notifying, as a host would.
void setPlain (TestModuleNode& node, const juce::String& id, float plain)
{
    auto* parameter = parameterOf (node, id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Inverse of setPlain: it reads the normalised value and maps it back to plain units, so the tests
// compare in dB rather than in 0..1.
float plainOf (TestModuleNode& node, const juce::String& id)
{
    auto* parameter = parameterOf (node, id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// The block holds the bytes a host would save for this processor.
juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Writes the tree in the binary form readFromData parses, so an edited tree can be handed to
// setStateInformation like a saved block.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // With false, the stream writes the block from its start instead of appending to existing
    // contents.
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

// Counts onStateRestored callbacks, so a test can check that a restore is announced exactly once,
// or not at all when a block is refused.
class StateListener : public Tessavon::FxRack::FxModuleProcessor::Listener
{
public:
    void onStateRestored (const juce::ValueTree&) override { ++restores; }
    int restores = 0;
};

TEST (ModuleNodeState, RoundTripsIdentityAndParameterValuesThroughABlock)
{
    TestModuleNode source (ModuleTypes::compressorTypeId);
    setPlain (source, "compressor/threshold", -30.0f);
    source.setEnabled (false);
    const auto block = stateOf (source);

    // Reads the block back as a tree to check its layout: a root with a uuid property, the
    // properties child first, then PARAMS.
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    ASSERT_TRUE (tree.hasType ("ZibboParamTree"));
    EXPECT_EQ (tree.getProperty ("uuid").toString(), source.getUuid().toString());
    EXPECT_EQ (tree.getChild (0).getType().toString(), "ZibboProperties");
    // A compressor has oversampling, and its default filter type is written as iir.
    EXPECT_EQ (tree.getChild (0).getProperty ("oversamplingFilterType").toString(), "iir");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "PARAMS");
    bool hasEnableRecord = false;

    // The gain reduction reading and the oversampling parameter must not be saved,
    // enable_oversampling must be, and each record's index must point at the parameter carrying
    // the same paramId.
    for (const auto& record : tree.getChild (1))
    {
        EXPECT_NE (record.getProperty ("paramId").toString(), "gainReduction");
        EXPECT_NE (record.getProperty ("paramId").toString(), "oversampling");
        hasEnableRecord = hasEnableRecord || record.getProperty ("paramId").toString() == "enable_oversampling";
        const auto index = (int) record.getProperty ("index");
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (source.getParameters()[index])->getParameterID(),
                   record.getProperty ("paramId").toString());
    }

    EXPECT_TRUE (hasEnableRecord);

    TestModuleNode restored (ModuleTypes::compressorTypeId);
    StateListener listener;
    restored.addListener (&listener);
    // The listener is added before restoring so that the single onStateRestored call is seen.
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (restored.getUuid(), source.getUuid());
    EXPECT_NEAR (plainOf (restored, "compressor/threshold"), -30.0f, 0.01f);
    // The enable switch travels in the block too: it was disabled at the source, so it must
    // restore below 0.5.
    EXPECT_FALSE (restored.getEnabledParameter()->getValue() > 0.5f);
    EXPECT_EQ (listener.restores, 1);
    // Restoring must have ended by the time setStateInformation returns.
    EXPECT_FALSE (restored.isRestoring());
    restored.removeListener (&listener);
}

TEST (ModuleNodeState, MatchesRecordsByIndexThenIdThenName)
{
    TestModuleNode node (ModuleTypes::compressorTypeId);
    // Two real indices: the threshold's, and the enable switch's, which is used to plant a
    // misleading index.
    const auto thresholdIndex = node.getParameters().indexOf (node.getParameterById ("compressor/threshold"));
    const auto enabledIndex = node.getEnabledParameterIndex();

    // One hand-built record and the parameter it should land on.
    struct Case
    {
        int index;
        const char* paramId;
        const char* name;
        const char* expectedTarget; // null: nothing is set
    };

    // Expected order: an index counts only if its parameter carries the record's id. An index of
    // -1, one out of range (9999) or a mismatched one (the enable switch) falls back to the id. An
    // unknown id falls back to the name, so compressor/renamed named Threshold still hits the
    // threshold. Neither matching sets nothing, and a gainReduction record is skipped even with
    // the right index and name.
    for (const auto& c : {Case{thresholdIndex, "compressor/threshold", "x", "compressor/threshold"},
                          Case{-1, "compressor/threshold", "x", "compressor/threshold"},
                          Case{9999, "compressor/threshold", "x", "compressor/threshold"},
                          Case{enabledIndex, "compressor/threshold", "x", "compressor/threshold"},
                          Case{-1, "compressor/renamed", "Threshold", "compressor/threshold"},
                          Case{-1, "compressor/missing", "Missing", nullptr},
                          Case{thresholdIndex, "gainReduction", "Threshold", nullptr}})
    {
        SCOPED_TRACE (juce::String (c.paramId) + " at " + juce::String (c.index));
        // A fresh node for each case, so one case's write cannot hide another case's miss.
        TestModuleNode target (ModuleTypes::compressorTypeId);
        const auto before = plainOf (target, "compressor/threshold");

        juce::ValueTree tree ("ZibboParamTree");
        juce::ValueTree params ("PARAMS");
        juce::ValueTree record ("PARAM");
        // The value is stored normalised, as in a saved block: -42 dB passed through
        // convertTo0to1.
        record.setProperty ("index", c.index, nullptr)
            .setProperty ("paramId", c.paramId, nullptr)
            .setProperty ("name", c.name, nullptr)
            .setProperty ("value", (double) parameterOf (target, "compressor/threshold")->convertTo0to1 (-42.0f),
                          nullptr);
        params.appendChild (record, nullptr);
        tree.appendChild (params, nullptr);
        // readState takes the tree directly, skipping the byte layer; this tree has no uuid and no
        // properties child.
        target.readState (tree);

        if (c.expectedTarget != nullptr)
            EXPECT_NEAR (plainOf (target, c.expectedTarget), -42.0f, 0.01f);
        else
            EXPECT_EQ (plainOf (target, "compressor/threshold"), before);

        // No case may leak into the enable switch, which must still read on afterwards, even when
        // the record's index points at it.
        EXPECT_TRUE (target.getEnabledParameter()->getValue() > 0.5f);
    }
}

TEST (ModuleNodeState, RecordsWithoutAUsableValueKeepTheParameter)
{
    TestModuleNode node (ModuleTypes::compressorTypeId);
    const auto index = node.getParameters().indexOf (node.getParameterById ("compressor/threshold"));
    // A known starting value; the same node is reused, so every iteration checks that it is still
    // -20.
    setPlain (node, "compressor/threshold", -20.0f);

    // A missing value (the void var sets no property), NaN and infinity are all unusable, so the
    // record must be skipped rather than written.
    for (const auto& value : {juce::var(), juce::var (std::numeric_limits<double>::quiet_NaN()),
                              juce::var (std::numeric_limits<double>::infinity())})
    {
        SCOPED_TRACE (value.toString());
        juce::ValueTree tree ("ZibboParamTree");
        juce::ValueTree params ("PARAMS");
        juce::ValueTree record ("PARAM");
        record.setProperty ("index", index, nullptr).setProperty ("paramId", "compressor/threshold", nullptr);

        if (!value.isVoid())
            record.setProperty ("value", value, nullptr);

        params.appendChild (record, nullptr);
        tree.appendChild (params, nullptr);
        node.readState (tree);

        EXPECT_NEAR (plainOf (node, "compressor/threshold"), -20.0f, 0.01f);
    }
}

TEST (ModuleNodeState, RefusesDamagedOrForeignBlocksWithoutChangingAnything)
{
    TestModuleNode source (ModuleTypes::compressorTypeId);
    setPlain (source, "compressor/threshold", -30.0f);
    // A valid block to damage; each damaged block below must be refused as a whole.
    const auto good = stateOf (source);

    // Half the bytes, so the tree stream ends part-way through.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock crafted (good);
    // The root's property count, right after its type name, claims far more than the block holds.
    const auto typeLength = (size_t) std::strlen ("ZibboParamTree") + 1;
    static_cast<unsigned char*> (crafted.getData())[typeLength] = 0x7f;

    // Well-formed but with another root type, and carrying a fresh uuid that would change the
    // node's identity if it were read.
    juce::MemoryOutputStream foreign;
    juce::ValueTree ("SomethingElse").setProperty ("uuid", juce::Uuid().toString(), nullptr).writeToStream (foreign);

    // Over the children cap, saved UI entries refuse a whole state, its parameters too.
    auto manyEntries = juce::ValueTree::readFromData (good.getData(), good.getSize());
    auto entries = manyEntries.getOrCreateChildWithName ("ZibboProperties", nullptr)
                       .getOrCreateChildWithName ("ZibboSavedUiProperties", nullptr);

    // Enough entries to pass the cap; each entry is otherwise a well-formed PARAM.
    for (int i = 0; i < 50000; ++i)
        entries.appendChild (juce::ValueTree ("PARAM", {{"name", "entry" + juce::String (i)}, {"value", 1.0}}),
                             nullptr);

    const std::map<std::string, juce::MemoryBlock> blocks{{"empty", juce::MemoryBlock()},
                                                          {"truncated", truncated},
                                                          {"crafted", crafted},
                                                          {"foreign", foreign.getMemoryBlock()},
                                                          {"50,000 saved UI entries", blockOf (manyEntries)},
                                                          {"noise", juce::MemoryBlock ("\x01\xff\xff\xff\x7f", 5)}};

    // Every block gets a fresh node, and refusal means the uuid, the threshold and the restore
    // count all stay as they were.
    for (const auto& [label, block] : blocks)
    {
        SCOPED_TRACE (label);
        TestModuleNode node (ModuleTypes::compressorTypeId);
        StateListener listener;
        node.addListener (&listener);
        const auto uuid = node.getUuid();
        const auto before = plainOf (node, "compressor/threshold");

        node.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (node.getUuid(), uuid);
        EXPECT_EQ (plainOf (node, "compressor/threshold"), before);
        // Zero: a refused block announces no restore.
        EXPECT_EQ (listener.restores, 0);
        node.removeListener (&listener);
    }
}

// A tree of another root type carrying everything a node state holds (identity, parameters,
// saved UI values, side-chain selection, send name and identity) is refused whole: the node
// writes the same bytes as before and its send keeps its name and identity.
TEST (ModuleNodeState, AForeignRootCarryingAWholeNodeStateChangesNothing)
{
    for (const auto* typeId : {ModuleTypes::sendTypeId, ModuleTypes::compressorTypeId})
    {
        SCOPED_TRACE (typeId);
        TestModuleNode source (typeId);

        // Setting 0.3 on every parameter makes the carried values differ from a fresh node's
        // defaults.
        for (auto* parameter : source.getParameters())
            parameter->setValueNotifyingHost (0.3f);

        // getSend is null for types without a send, so for the compressor the send steps are
        // skipped.
        if (auto* send = source.getSend())
            send->setSendName ("Crafted");

        // The node's own saved tree, extended below with a side-chain selection and a saved UI
        // entry, so that the foreign root carries every kind of child.
        auto carried = juce::ValueTree::readFromData (stateOf (source).getData(), stateOf (source).getSize());
        carried.getOrCreateChildWithName ("sidechainInput", nullptr)
            .setProperty ("currentSidechainInputId", juce::Uuid().toString(), nullptr);
        carried.getOrCreateChildWithName ("ZibboProperties", nullptr)
            .getOrCreateChildWithName ("ZibboSavedUiProperties", nullptr)
            .appendChild (juce::ValueTree ("PARAM", {{"name", "tab"}, {"value", 3.0}}), nullptr);
        juce::ValueTree foreign ("SomethingElse");
        // The same properties and children, under a different root type.
        foreign.copyPropertiesAndChildrenFrom (carried, nullptr);
        const auto block = blockOf (foreign);

        TestModuleNode node (typeId);

        if (auto* send = node.getSend())
            send->setSendName ("Mine");

        // Snapshots of the saved bytes and the pending state; a refusal must leave both equal.
        const auto before = stateOf (node);
        const auto sendId = node.getSend() != nullptr ? node.getSend()->getSourceId() : juce::Uuid::null();
        const auto pending = node.getPendingState().createCopy();

        node.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (stateOf (node), before);
        EXPECT_TRUE (node.getPendingState().isEquivalentTo (pending));

        if (auto* send = node.getSend())
        {
            EXPECT_EQ (send->getSendName(), "Mine");
            EXPECT_EQ (send->getSourceId(), sendId);
        }
    }
}

// One row of the filter type table: where the value sits and the index expected, with 0 for fir
// and 1 for iir as the rows show.
struct FilterTypeCase
{
    const char* label;
    juce::var modern; // void: no "oversamplingFilterType"
    juce::var legacy; // void: no legacy child
    int expected;     // -1: nothing restored
};

class FilterTypeTest : public ::testing::TestWithParam<FilterTypeCase>
{
};

// Builds only the children a row asks for: the modern property on ZibboProperties and the legacy
// one on an oversampling child.
TEST_P (FilterTypeTest, IsReadFromThePropertiesOrTheLegacyPlace)
{
    const auto& c = GetParam();
    juce::ValueTree root ("ZibboParamTree");

    if (!c.modern.isVoid())
        root.appendChild (juce::ValueTree ("ZibboProperties").setProperty ("oversamplingFilterType", c.modern, nullptr),
                          nullptr);

    if (!c.legacy.isVoid())
        root.appendChild (juce::ValueTree ("oversampling").setProperty ("currentFilterType", c.legacy, nullptr),
                          nullptr);

    // readFilterType works on the tree alone, with no node; an empty optional means no type was
    // read.
    const auto result = ModuleNodeState::readFilterType (root);
    EXPECT_EQ (result.has_value() ? *result : -1, c.expected);
}

// The rows show the rules. Text is trimmed and case-insensitive, and the long filter names map
// too. Integers 0 and 1 are accepted as int or int64, but 2 and the double 1.0 are not. The legacy
// place is read only when the modern property is absent, so an unreadable modern value does not
// fall back. Test names are the labels with spaces turned into underscores.
INSTANTIATE_TEST_SUITE_P (
    Values, FilterTypeTest,
    ::testing::Values (FilterTypeCase{"fir", "fir", {}, 0}, FilterTypeCase{"padded capitals", "  FIR ", {}, 0},
                       FilterTypeCase{"long iir", "FilterHalfBandPolyphaseIIR", {}, 1},
                       FilterTypeCase{"long fir", "filterhalfbandfirequiripple", {}, 0},
                       FilterTypeCase{"iir", "iir", {}, 1}, FilterTypeCase{"int 1", 1, {}, 1},
                       FilterTypeCase{"int64 0", (juce::int64) 0, {}, 0}, FilterTypeCase{"int 2", 2, {}, -1},
                       FilterTypeCase{"other text", "linear", {}, -1}, FilterTypeCase{"double", 1.0, {}, -1},
                       FilterTypeCase{"legacy text", {}, "fir", 0}, FilterTypeCase{"legacy int", {}, 1, 1},
                       FilterTypeCase{"unreadable does not fall back", "linear", "fir", -1},
                       FilterTypeCase{"modern wins", "iir", "fir", 1}, FilterTypeCase{"neither", {}, {}, -1}),
    [] (const auto& info) { return juce::String (info.param.label).replaceCharacter (' ', '_').toStdString(); });

TEST (ModuleNodeState, AnOversamplingNodeKeepsItsFilterType)
{
    TestModuleNode source (ModuleTypes::compressorTypeId);
    ASSERT_NE (source.getOversamplingSwitcher(), nullptr);
    // The compressor's default is written as iir; after setFilterType (0) it is written as fir,
    // matching the table above.
    EXPECT_EQ (
        source.writeState().getChildWithName ("ZibboProperties").getProperty ("oversamplingFilterType").toString(),
        "iir");
    source.getOversamplingSwitcher()->setFilterType (0);
    const auto state = source.writeState();
    EXPECT_EQ (state.getChildWithName ("ZibboProperties").getProperty ("oversamplingFilterType").toString(), "fir");

    // Reading that state into another compressor sets its switcher to 0.
    TestModuleNode target (ModuleTypes::compressorTypeId);
    target.readState (state);
    EXPECT_EQ (target.getOversamplingSwitcher()->getFilterType(), 0);

    // Without oversampling a saved filter type is ignored.
    TestModuleNode plain (ModuleTypes::gainTypeId);
    EXPECT_EQ (plain.getOversamplingSwitcher(), nullptr);
    plain.readState (state);
    // The gain node has no switcher, so after reading the state it writes no filter type: the
    // saved one is not passed through.
    EXPECT_FALSE (plain.writeState().getChildWithName ("ZibboProperties").hasProperty ("oversamplingFilterType"));
}

/** Keeps named custom states; a state with an empty id or no bytes is offered but never written. */
class CustomStateModule : public Tessavon::CppModuleProcessor
{
public:
    // Every member outside the custom states is a stub: no parameters, no side chain, and
    // processing does nothing.
    const char* getTypeId() const override { return "vx_cppfx_test"; }
    const char* getName() const override { return "Test"; }
    const char* getCategory() const override { return "Test"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return 0; }
    bool getParameterInfo (int, Tessavon::CppFx::ParameterInfo*) const override { return false; }
    void prepare (double, int) override {}
    void release() override {}
    void setParameter (int, float) override {}
    void process (double**, int, int) override {}

    // Ids are offered in the order of ids, including ids that have no stored bytes.
    int getNumCustomStates() const override { return (int) ids.size(); }

    bool getCustomStateId (int index, char* buffer, int size) const override
    {
        std::strncpy (buffer, ids[(size_t) index].c_str(), (size_t) size - 1);
        return true;
    }

    // Returns zero for an unknown id as well as for a stored empty state.
    int getCustomStateSize (const char* id) const override
    {
        const auto found = states.find (id);
        return found != states.end() ? (int) found->second.size() : 0;
    }

    // Fails unless size equals the stored length, so a reader must ask getCustomStateSize first.
    bool getCustomState (const char* id, void* buffer, int size) const override
    {
        const auto found = states.find (id);

        if (found == states.end() || (int) found->second.size() != size)
            return false;

        std::memcpy (buffer, found->second.data(), (size_t) size);
        return true;
    }

    // Stores the raw bytes, embedded zeros included, replacing any earlier state with the same id.
    bool setCustomState (const char* id, const void* data, int size) override
    {
        states[id] = std::string (static_cast<const char*> (data), (size_t) size);
        return true;
    }

    // Ids offered by getCustomStateId, looked up by index.
    std::vector<std::string> ids;
    // Stored bytes, keyed by id.
    std::map<std::string, std::string> states;
};

TEST (ModuleNodeState, CustomStatesRoundTripAndEmptyOnesAreLeftOut)
{
    CustomStateModule source;
    // Of the four ids, the empty id and "empty" (zero bytes) are left out, so two children remain,
    // in the order offered.
    source.ids = {"pattern", "", "empty", "caf\xe9"};
    // pattern holds an embedded zero byte to show that bytes pass through untouched.
    source.states = {{"pattern", std::string ("\x01\x00\x02", 3)}, {"empty", ""}, {"caf\xe9", "x"}};

    juce::ValueTree root ("ZibboParamTree");
    ModuleNodeState::writeCustomStates (root, source, [] { return true; });

    ASSERT_EQ (root.getNumChildren(), 2);
    EXPECT_EQ (root.getChild (0).getProperty ("stateId").toString(), "pattern");
    // The id with a byte above 0x7f must come back as the character the test builds from code
    // point 0xe9.
    EXPECT_EQ (root.getChild (1).getProperty ("stateId").toString(),
               "caf" + juce::String::charToString ((juce::juce_wchar) 0xe9));

    CustomStateModule target;
    // Reading calls setCustomState for each child, and the embedded zero survives.
    ModuleNodeState::readCustomStates (root, target, [] { return true; });
    EXPECT_EQ (target.states["pattern"], std::string ("\x01\x00\x02", 3));

    CustomStateModule unregistered;
    // When the predicate returns false, reading sets nothing.
    ModuleNodeState::readCustomStates (root, unregistered, [] { return false; });
    EXPECT_TRUE (unregistered.states.empty());

    juce::ValueTree none ("ZibboParamTree");
    // Likewise, writing adds no child when the predicate returns false.
    ModuleNodeState::writeCustomStates (none, source, [] { return false; });
    EXPECT_EQ (none.getNumChildren(), 0);
}

TEST (ModuleNodeState, ABlockCarriesTheSideChainSelectionAndTheSendState)
{
    // A send node and a side-chain node: each block carries its own child.
    TestModuleNode sendSource (ModuleTypes::sendTypeId);
    // A named send; both its name and its source id travel in the block.
    sendSource.getSend()->setSendName ("Drums");
    const auto sendBlock = stateOf (sendSource);

    TestModuleNode sendTarget (ModuleTypes::sendTypeId);
    sendTarget.setStateInformation (sendBlock.getData(), (int) sendBlock.getSize());
    EXPECT_EQ (sendTarget.getSend()->getSendName(), "Drums");
    EXPECT_EQ (sendTarget.getSend()->getSourceId(), sendSource.getSend()->getSourceId());

    TestModuleNode compressor (ModuleTypes::compressorTypeId);
    const auto block = stateOf (compressor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    // With no selection, the id is written as the null uuid, 32 zeros.
    EXPECT_EQ (tree.getChildWithName ("sidechainInput").getProperty ("currentSidechainInputId").toString(),
               juce::String::repeatedString ("0", 32));
    // Only send nodes write an extdsp_Send child.
    EXPECT_FALSE (tree.getChildWithName ("extdsp_Send").isValid());

    // A saved selection is kept for later, also when no such source exists yet.
    const juce::Uuid wanted;
    auto saved = tree.createCopy();
    // A fresh uuid that names no existing source; it must be kept in the pending state rather than
    // dropped.
    saved.getChildWithName ("sidechainInput").setProperty ("currentSidechainInputId", wanted.toString(), nullptr);
    const auto savedBlock = blockOf (saved);
    TestModuleNode target (ModuleTypes::compressorTypeId);
    target.setStateInformation (savedBlock.getData(), (int) savedBlock.getSize());
    EXPECT_EQ (target.getPendingState().getProperty ("currentSidechainInputId").toString(), wanted.toString());
}
} // namespace

namespace
{
TEST (ModuleNodeState, SavedUiValuesTravelWithTheStateAndRestoreIntoNewEntries)
{
    TestModuleNode source (ModuleTypes::compressorTypeId);
    // A node with no saved UI entries writes no saved-UI child at all.
    EXPECT_FALSE (
        source.writeState().getChildWithName ("ZibboProperties").getChildWithName ("ZibboSavedUiProperties").isValid());

    auto& entries = source.getSavedUiComponents();
    // add returns the new entry, so its value is set in place; entries are written in list order,
    // tab then zoom.
    entries.add (std::make_unique<Tessavon::FxRack::SavedStateUiComponent> ("tab"))->setValue (2.0f);
    entries.add (std::make_unique<Tessavon::FxRack::SavedStateUiComponent> ("zoom"))->setValue (0.25f);
    const auto block = stateOf (source);

    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    const auto saved = tree.getChildWithName ("ZibboProperties").getChildWithName ("ZibboSavedUiProperties");
    ASSERT_EQ (saved.getNumChildren(), 2);
    EXPECT_EQ (saved.getChild (1).getProperty ("name").toString(), "zoom");
    // Values are stored as doubles.
    EXPECT_TRUE (saved.getChild (1).getProperty ("value").isDouble());

    TestModuleNode restored (ModuleTypes::compressorTypeId);
    // The target already has zoom, so restoring fills that entry and appends tab after it with its
    // stored value.
    restored.getSavedUiComponents().add (std::make_unique<Tessavon::FxRack::SavedStateUiComponent> ("zoom"));
    restored.setStateInformation (block.getData(), (int) block.getSize());

    const auto& restoredEntries = restored.getSavedUiComponents();
    ASSERT_EQ (restoredEntries.size(), 2);
    EXPECT_EQ (restoredEntries[0]->getName(), "zoom");
    EXPECT_FLOAT_EQ (restoredEntries[0]->readValue(), 0.25f);
    EXPECT_EQ (restoredEntries[1]->getName(), "tab");
    EXPECT_TRUE (restoredEntries[1]->hasStoredValue());
    EXPECT_FLOAT_EQ (restoredEntries[1]->readValue(), 2.0f);

    // The same state with its properties child emptied; reading it keeps both entries rather than
    // clearing them.
    auto withoutValues = restored.writeState();
    withoutValues.getChildWithName ("ZibboProperties").removeAllChildren (nullptr);
    restored.readState (withoutValues);
    EXPECT_TRUE (
        withoutValues.getChildWithName ("ZibboProperties").getChildWithName ("ZibboSavedUiProperties").isValid());
    EXPECT_EQ (restored.getSavedUiComponents().size(), 2);
}
} // namespace
