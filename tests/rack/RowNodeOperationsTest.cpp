/*
 * Tests RowNodeOperations against FakeRow, a ProcessorGraph that supplies the hooks the operations
 * call and logs each call as a text note. The fixture points the shared log at its own vector for
 * as long as it exists, and FakeModule logs its own announcements and counts how often it is
 * prepared while listed in its row. The tests insert modules at various indices, in prepared and
 * unprepared rows. They then check the resulting chain, the order of the logged follow-ups,
 * preparation, total latency and send detection.
 */
#include "rack/RowNodeOperations.h"
#include "GraphTestProcessors.h"

#include <gtest/gtest.h>

using KestraTest::ScriptedProcessor;
using Tessavon::ProcessorGraph;

namespace
{
// The shared sink for note(); it is null outside a fixture, and notes are then dropped.
std::vector<std::string>* currentLog = nullptr;

void note (const juce::String& entry)
{
    if (currentLog != nullptr)
        currentLog->push_back (entry.toStdString());
}

class FakeModule : public ScriptedProcessor
{
public:
    explicit FakeModule (juce::String type, int latency = 0, int tail = 0)
        : ScriptedProcessor (2, 2)
        , typeId (std::move (type))
        , tailSamples (tail)
    {
        setLatencySamples (latency);
    }

    // Returns the mutable name field, so a test can rename a module after it has been inserted.
    const juce::String getName() const override { return name; }

    void prepareToPlay (double sampleRate, int blockSize) override
    {
        ScriptedProcessor::prepareToPlay (sampleRate, blockSize);

        // Counts only preparations made while this processor is a node of its owning row;
        // FakeRow::createFxNode sets owner.
        if (owner != nullptr)
            for (auto* node : owner->getNodes())
                if (node->getProcessor() == this)
                    ++preparedWhileInGraph;
    }

    void notifyLatencyListeners() { note (typeId + " latency"); }
    void updateTailLength() { note (typeId + " tail update"); }
    void notifyTailLengthListeners() { note (typeId + " tail"); }
    // Reports at least the latency as tail: a latency of 64 with no tail gives 64.
    int getTailSamples() const { return juce::jmax (getLatencySamples(), tailSamples); }

    const juce::String typeId;
    const int tailSamples;
    juce::String name = "Module";
    const ProcessorGraph* owner = nullptr;
    int preparedWhileInGraph = 0;
};

class PlainProcessor : public ScriptedProcessor
{
public:
    explicit PlainProcessor (int latency)
        : ScriptedProcessor (2, 2)
    {
        setLatencySamples (latency);
    }
    const juce::String getName() const override { return "Plain"; }
};

/** A row with the hooks the node operations use, noting each call. */
class FakeRow : public ProcessorGraph
{
public:
    using Module = FakeModule;
    using Operations = Tessavon::FxRack::RowNodeOperations<FakeRow>;

    // Default play details; the prepared-row test replaces them with 1 input, 2 outputs, 96 kHz
    // and 128 samples.
    FakeRow() { setPlayConfigDetails (2, 2, 48000.0, 256); }

    // Besides "plain", only type ids starting with vx_cppfx_ make a module; any other id returns
    // nullptr, and insertFxNode then inserts nothing.
    std::unique_ptr<juce::AudioProcessor> createFxNode (const juce::String& typeId)
    {
        if (typeId == "plain")
            return std::make_unique<PlainProcessor> (0);
        if (typeId.startsWith ("vx_cppfx_"))
        {
            auto module = std::make_unique<FakeModule> (typeId);
            module->owner = this;
            return module;
        }
        return nullptr;
    }

    // Pre-increments, so the first id handed out is 101.
    NodeID getNextNodeId() { return ++nextId; }
    juce::ReferenceCountedArray<Node>& getModuleNodeList() { return chain; }
    juce::StringArray& getModuleTypeIds() { return typeIds; }
    void chainChanged() { note ("chain changed"); }
    void sendFxNodeAdded (FakeModule& m) { note ("added " + m.typeId); }
    void sendPositionChanged (FakeModule& m) { note ("position " + m.typeId); }
    // Logs the module's latency, tail update and tail notes, in that order.
    void announceAddedModule (FakeModule& m)
    {
        m.notifyLatencyListeners();
        m.updateTailLength();
        m.notifyTailLengthListeners();
    }
    juce::String getModuleTypeId (const FakeModule& m) { return m.typeId; }
    juce::String getModuleName (const FakeModule& m) { return m.getName(); }
    // Returns an empty type for the plain processor, whose name is then what the row lists.
    juce::String getTypeIdForProcessorName (const juce::String& name) { return name == "Plain" ? "" : "known"; }
    // Only a send module asks for a sidechain refresh.
    bool needsSidechainRefresh (FakeModule& m) { return m.typeId == "vx_cppfx_send"; }
    void refreshSidechainInputs() { note ("sidechains"); }
    void rebuild (bool alsoUpdateLatency) { note (alsoUpdateLatency ? "rebuild with latency" : "rebuild"); }
    void updateLatency (bool) { note ("latency"); }
    // Logs the call and reports no change in tail length.
    bool updateTailLength (bool)
    {
        note ("tail");
        return false;
    }
    void notifyNodesChangedNow() { note ("nodes changed"); }
    void markPresetModifiedAfterChange() { note ("modified"); }
    bool isPrepared() const { return prepared; }
    bool isParentUnprepared() const { return parentUnprepared; }
    // Always non-realtime, so a prepared insert is expected to carry that mode into the module.
    bool isHostNonRealtime() const { return true; }

    juce::StringArray chainTypeIds() const
    {
        juce::StringArray ids;
        // Assumes every node in the chain holds a FakeModule.
        for (auto* node : chain)
            ids.add (static_cast<FakeModule*> (node->getProcessor())->typeId);
        return ids;
    }

    bool prepared = false, parentUnprepared = false;
    NodeID nextId = 100;
    juce::ReferenceCountedArray<Node> chain;
    juce::StringArray typeIds;
};

class RowOperationsFixture : public ::testing::Test
{
protected:
    // Notes go to this fixture's log for as long as the fixture exists.
    RowOperationsFixture() { currentLog = &log; }
    ~RowOperationsFixture() override { currentLog = nullptr; }

    std::vector<std::string> notesStartingWith (const std::string& prefix) const
    {
        std::vector<std::string> result;
        for (const auto& entry : log)
            if (entry.rfind (prefix, 0) == 0)
                result.push_back (entry);
        return result;
    }

    FakeRow row;
    std::vector<std::string> log;
};
} // namespace

TEST_F (RowOperationsFixture, InsertingTellsTheModulesFromTheIndexOnOfTheirPositions)
{
    struct Case
    {
        int index;
        std::vector<const char*> chain;
        std::vector<std::string> told;
    };

    // Cases are keyed by index, and each module from the index onward is told its position, so 0
    // tells all three and 2 tells only the new one. Index 5 lies past the end and appends with no
    // position notes, while -1 appends and tells every module.
    const Case cases[] = {
        {0,
         {"vx_cppfx_new", "vx_cppfx_a", "vx_cppfx_b"},
         {"position vx_cppfx_new", "position vx_cppfx_a", "position vx_cppfx_b"}},
        {1, {"vx_cppfx_a", "vx_cppfx_new", "vx_cppfx_b"}, {"position vx_cppfx_new", "position vx_cppfx_b"}},
        {2, {"vx_cppfx_a", "vx_cppfx_b", "vx_cppfx_new"}, {"position vx_cppfx_new"}},
        {5, {"vx_cppfx_a", "vx_cppfx_b", "vx_cppfx_new"}, {}},
        {-1,
         {"vx_cppfx_a", "vx_cppfx_b", "vx_cppfx_new"},
         {"position vx_cppfx_a", "position vx_cppfx_b", "position vx_cppfx_new"}},
    };

    // Each case starts from a fresh row holding a then b, and clears the log so that only the
    // third insert's notes are checked.
    for (const auto& c : cases)
    {
        FakeRow fresh;
        FakeRow::Operations::insertFxNode (fresh, "vx_cppfx_a", 0);
        FakeRow::Operations::insertFxNode (fresh, "vx_cppfx_b", 1);
        log.clear();

        ASSERT_NE (FakeRow::Operations::insertFxNode (fresh, "vx_cppfx_new", c.index), nullptr);
        EXPECT_EQ (fresh.chainTypeIds(), juce::StringArray (c.chain.data(), (int) c.chain.size())) << c.index;
        // The row's list of type ids must follow the chain order.
        EXPECT_EQ (fresh.getModuleTypeIds(), fresh.chainTypeIds()) << c.index;
        EXPECT_EQ (notesStartingWith ("position"), c.told) << c.index;
    }
}

TEST_F (RowOperationsFixture, InsertingRunsTheRowsFollowUpsInOrder)
{
    // Only a prepared row announces the module, so this log holds the latency and tail notes.
    row.prepared = true;
    const auto node = FakeRow::Operations::insertFxNode (row, "vx_cppfx_send", 0);
    ASSERT_NE (node, nullptr);
    EXPECT_NE (row.getNodeForId (node->nodeID), nullptr);

    // The send type adds the sidechain refresh between the rebuild and latency notes.
    EXPECT_EQ (log,
               (std::vector<std::string>{"added vx_cppfx_send", "position vx_cppfx_send", "vx_cppfx_send latency",
                                         "vx_cppfx_send tail update", "vx_cppfx_send tail", "chain changed", "rebuild",
                                         "sidechains", "latency", "tail", "nodes changed", "modified"}));
}

TEST_F (RowOperationsFixture, UnknownTypesInsertNothing)
{
    EXPECT_EQ (FakeRow::Operations::insertFxNode (row, "reverb", 0), nullptr);
    EXPECT_TRUE (row.getModuleNodeList().isEmpty());
    EXPECT_TRUE (row.getNodes().isEmpty());
    // An unknown type leaves the chain, the graph and the log untouched.
    EXPECT_TRUE (log.empty());
}

TEST_F (RowOperationsFixture, OtherProcessorsAreListedByRegistryTypeOrName)
{
    FakeRow::Operations::insertFxNode (row, "plain", 0);
    // The plain processor has no registry type, so it is listed by its name.
    EXPECT_EQ (row.getModuleTypeIds(), juce::StringArray ("Plain"));
}

TEST_F (RowOperationsFixture, AddedNodesArePreparedOnlyInAPreparedRow)
{
    auto unprepared = FakeRow::Operations::insertFxNode (row, "vx_cppfx_a", 0);
    auto* first = static_cast<FakeModule*> (unprepared->getProcessor());
    // In an unprepared row the module is neither prepared nor announced.
    EXPECT_EQ (first->prepareCount.load(), 0);
    EXPECT_TRUE (notesStartingWith ("vx_cppfx_a latency").empty());

    row.prepared = true;
    row.setPlayConfigDetails (1, 2, 96000.0, 128);
    auto prepared = FakeRow::Operations::insertFxNode (row, "vx_cppfx_b", 1);
    auto* second = static_cast<FakeModule*> (prepared->getProcessor());
    // Prepared once, with the row's current channel counts and sample rate and its non-realtime
    // mode.
    EXPECT_EQ (second->prepareCount.load(), 1);
    EXPECT_EQ (second->getTotalNumInputChannels(), 1);
    EXPECT_EQ (second->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (second->getSampleRate(), 96000.0);
    EXPECT_TRUE (second->isNonRealtime());

    row.parentUnprepared = true;
    auto waiting = FakeRow::Operations::insertFxNode (row, "vx_cppfx_c", 2);
    auto* third = static_cast<FakeModule*> (waiting->getProcessor());
    EXPECT_EQ (third->prepareCount.load(), 0) << "prepared with its parent instead";
    // Not prepared yet, but it already has the row's 128-sample block size.
    EXPECT_EQ (third->getBlockSize(), 128);
}

// Adding a node to a prepared graph builds a sequence that holds it, which the rendering thread
// may take at once: only that build may prepare it once it is in the graph.
TEST_F (RowOperationsFixture, ANodeJoinsAPreparedRowAlreadyPrepared)
{
    row.prepared = true;
    row.prepareToPlay (48000.0, 256);

    auto node = FakeRow::Operations::insertFxNode (row, "vx_cppfx_a", 0);
    auto* module = static_cast<FakeModule*> (node->getProcessor());

    // Two preparations in all, of which exactly one happens while the node is listed in the row.
    EXPECT_EQ (module->prepareCount.load(), 2);
    EXPECT_EQ (module->preparedWhileInGraph, 1) << "prepared again after the graph built a sequence with it";
    // Releases the prepared row before the fixture destroys it.
    row.releaseResources();
}

TEST_F (RowOperationsFixture, TotalLatencySumsTheChainsSettleLengths)
{
    // Adds the node to the graph and to the chain directly, bypassing insertFxNode and its notes.
    auto addToChain = [] (FakeRow& target, std::unique_ptr<juce::AudioProcessor> processor)
    { target.chain.add (target.addNode (std::move (processor))); };

    auto nested = std::make_unique<FakeRow>();
    addToChain (*nested, std::make_unique<FakeModule> ("vx_cppfx_x", 100, 0));
    addToChain (*nested, std::make_unique<FakeModule> ("vx_cppfx_y", 28, 0));

    addToChain (row, std::make_unique<FakeModule> ("vx_cppfx_a", 64, 0));
    // A nested row counts as its own chain.
    addToChain (row, std::move (nested));
    addToChain (row, std::make_unique<PlainProcessor> (-5));
    // 64 + (100 + 28) = 192; the plain processor's -5 adds nothing.
    EXPECT_EQ (FakeRow::Operations::getTotalLatency (row), 192);

    addToChain (row, std::make_unique<FakeModule> ("vx_cppfx_tail", 0, 4410));
    // A module's tail counts when it exceeds its latency, here 4410.
    EXPECT_EQ (FakeRow::Operations::getTotalLatency (row), 192 + 4410);
}

TEST_F (RowOperationsFixture, ARowHoldsASendByTypeIdOrByTheSendsName)
{
    struct Case
    {
        const char* typeId;
        const char* name;
        bool holdsSend;
    };

    // A send is found by the exact type id vx_cppfx_send or by the name Send; a type id that
    // merely starts with vx_cppfx_send does not count.
    const Case cases[] = {
        {"vx_cppfx_send", "Module", true},
        {"vx_cppfx_gain", "Send", true},
        {"vx_cppfx_gain", "Gain", false},
        {"vx_cppfx_sendish", "", false},
    };

    for (const auto& c : cases)
    {
        FakeRow fresh;
        FakeRow::Operations::insertFxNode (fresh, "vx_cppfx_a", 0);
        auto node = FakeRow::Operations::insertFxNode (fresh, c.typeId, 1);
        static_cast<FakeModule*> (node->getProcessor())->name = c.name;
        // Appended directly, so the chain also holds a node that is not a FakeModule.
        fresh.chain.add (fresh.addNode (std::make_unique<PlainProcessor> (0)));

        EXPECT_EQ (FakeRow::Operations::holdsSend (fresh), c.holdsSend) << c.typeId << " " << c.name;
    }
}
