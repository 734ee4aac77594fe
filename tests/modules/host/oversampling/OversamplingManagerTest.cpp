/*
 * Tests the manager that tracks oversampling modules across a rack's rows. It sets each enabled
 * module's factor from one rack-wide parameter, cut to the largest choice the module offers, tells
 * its listeners when modules are added, removed, enabled or disabled, and marks the preset
 * modified only for real changes outside restores while prepared. FakeRack and FakeRackRow own
 * their nodes and notify listeners when rows and nodes come and go. The fixture creates a row and
 * a compressor before the manager exists, so the manager must pick up what is already there. It
 * attaches the rack-wide parameter and destroys the manager before that parameter.
 */
#include "modules/host/oversampling/OversamplingManager.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ModuleTypes = Tessavon::ModuleTypes;
using KestraTest::TestModuleNode;
using Tessavon::FxRack::FxModuleProcessor;
using Tessavon::FxRack::OversamplingManager;
using Tessavon::FxRack::OversamplingParameter;
using Tessavon::FxRack::RackContext;
using Tessavon::FxRack::RackRowContext;

namespace
{
/** A row of module nodes that tells its listeners when nodes come and go. */
class FakeRackRow : public RackRowContext
{
public:
    // Returns raw pointers to nodes the row owns; each stays valid until removeNode.
    juce::Array<FxModuleProcessor*> getModuleNodes() const override
    {
        juce::Array<FxModuleProcessor*> result;

        for (const auto& node : nodes)
            result.add (node.get());

        return result;
    }

    void addListener (Listener* listener) override { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) override { listeners.removeFirstMatchingValue (listener); }

    // Listeners are told after the node is stored, so they can also find it through
    // getModuleNodes.
    TestModuleNode& addNode (const char* typeId)
    {
        nodes.push_back (std::make_unique<TestModuleNode> (typeId));

        for (auto* listener : listeners)
            listener->fxNodeAdded (*this, *nodes.back());

        return *nodes.back();
    }

    // Listeners are told before the node is destroyed, so they can still read its parameters.
    void removeNode (TestModuleNode& node)
    {
        for (auto* listener : listeners)
            listener->fxNodeRemoved (*this, node);

        nodes.erase (std::find_if (nodes.begin(), nodes.end(), [&] (const auto& n) { return n.get() == &node; }));
    }

    std::vector<std::unique_ptr<TestModuleNode>> nodes;
    juce::Array<Listener*> listeners;
};

/** A rack of fake rows with the flags and the preset mark the manager reads. */
class FakeRack : public RackContext
{
public:
    juce::Array<RackRowContext*> getRows() const override
    {
        juce::Array<RackRowContext*> result;

        for (const auto& row : rows)
            result.add (row.get());

        return result;
    }

    void addListener (Listener* listener) override { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) override { listeners.removeFirstMatchingValue (listener); }
    bool isRestoringState() const override { return restoring; }
    bool isPrepared() const override { return prepared; }
    void markCurrentPresetModified() override { ++presetMarks; }

    FakeRackRow& addRow()
    {
        rows.push_back (std::make_unique<FakeRackRow>());

        for (auto* listener : listeners)
            listener->rowAdded (*this, *rows.back());

        return *rows.back();
    }

    // Same order as removeNode: listeners hear of the row while it and its nodes still exist.
    void removeRow (FakeRackRow& row)
    {
        for (auto* listener : listeners)
            listener->rowRemoved (*this, row);

        rows.erase (std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r.get() == &row; }));
    }

    std::vector<std::unique_ptr<FakeRackRow>> rows;
    juce::Array<Listener*> listeners;
    // The defaults, not restoring and prepared, are the state in which the preset may be marked.
    bool restoring = false, prepared = true;
    int presetMarks = 0;
};

// Keeps events as text so a test can compare the whole sequence at once.
struct RecordingManagerListener : OversamplingManager::Listener
{
    void moduleAdded (FxModuleProcessor*) override { events.add ("added"); }
    void moduleRemoved (FxModuleProcessor*) override { events.add ("removed"); }
    void oversamplingEnabledChanged (FxModuleProcessor*, bool enabled) override { events.add (enabled ? "on" : "off"); }

    juce::StringArray events;
};

/** The rack's set-up: manager, rack-wide parameter owned by the rack, manager attached. */
class OversamplingManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        firstRow = &rack.addRow();
        compressor = &firstRow->addNode (ModuleTypes::compressorTypeId);
        manager = std::make_unique<OversamplingManager> (rack);
        rackParameter = std::make_unique<OversamplingParameter> (*manager);
        manager->attach (rackParameter.get());
        manager->addListener (&recorder);
        // Set-up itself may mark the preset, so counting starts again from zero.
        rack.presetMarks = 0;
    }

    void TearDown() override
    {
        // The manager is destroyed while the parameter attached to it still exists.
        manager.reset();
        rackParameter.reset();
    }

    void setRackWide (const juce::String& text)
    {
        rackParameter->setValueNotifyingHost (rackParameter->getValueForText (text));
    }

    static void setEnabled (FxModuleProcessor& node, bool on)
    {
        node.getOversamplingEnableParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    // Reads the factor as its display text, such as "Off" or "4x".
    static juce::String choiceOf (FxModuleProcessor& node)
    {
        auto* factor = node.getOversamplingParameter();
        return factor->getText (factor->getValue(), 10);
    }

    FakeRack rack;
    FakeRackRow* firstRow = nullptr;
    TestModuleNode* compressor = nullptr;
    std::unique_ptr<OversamplingManager> manager;
    std::unique_ptr<OversamplingParameter> rackParameter;
    RecordingManagerListener recorder;
};
} // namespace

TEST_F (OversamplingManagerTest, EnabledModulesTakeTheRackWideChoiceCutToTheirLargest)
{
    auto& eq = firstRow->addNode (ModuleTypes::eqPeakTypeId);
    setEnabled (*compressor, true);
    setEnabled (eq, true);

    // 8x is position 3 in Off, 2x, 4x, 8x, 16x. The peak EQ offers only Off and 2x, so it is cut
    // to 2x.
    setRackWide ("8x");
    EXPECT_EQ (compressor->getOversamplingParameter()->getChoicePosition(), 3);
    EXPECT_EQ (choiceOf (eq), "2x");

    setRackWide ("16x");
    EXPECT_EQ (choiceOf (*compressor), "16x");
    // Position 1 in the EQ's Off, 2x.
    EXPECT_EQ (eq.getOversamplingParameter()->getChoicePosition(), 1);

    // Disabling drops the factor to Off; enabling again restores the rack-wide 16x.
    setEnabled (*compressor, false);
    EXPECT_EQ (choiceOf (*compressor), "Off");
    setEnabled (*compressor, true);
    EXPECT_EQ (choiceOf (*compressor), "16x");
    // Only the EQ reports "added", because the compressor existed before the recorder was
    // attached; after that come the two enables, then the compressor's off and on.
    EXPECT_EQ (recorder.events, juce::StringArray ("added", "on", "on", "off", "on"));
}

TEST_F (OversamplingManagerTest, ThePresetIsMarkedOnlyForRealChangesOutsideRestoresWhilePrepared)
{
    setRackWide ("4x");
    EXPECT_EQ (rack.presetMarks, 1);

    setRackWide ("4x"); // the same value: nothing
    EXPECT_EQ (rack.presetMarks, 1);

    // A change during a restore marks nothing.
    rack.restoring = true;
    setRackWide ("8x");
    rack.prepared = true;
    EXPECT_EQ (rack.presetMarks, 1);

    // Outside a restore but unprepared, a change still marks nothing.
    rack.restoring = false;
    rack.prepared = false;
    setRackWide ("2x");
    EXPECT_EQ (rack.presetMarks, 1);

    // Driven by a macro: the macro's own state holds the value.
    rack.prepared = true;
    rackParameter->setMacroIndex (4);
    setRackWide ("16x");
    EXPECT_EQ (rack.presetMarks, 1);
    EXPECT_EQ (choiceOf (*compressor), "Off"); // the compressor's oversampling is not enabled
}

TEST_F (OversamplingManagerTest, AddedAndRemovedModulesAndRows)
{
    setRackWide ("4x");
    rack.presetMarks = 0;

    // A module node that arrives gets the choice (enabled by its state) and marks the preset.
    auto& row = rack.addRow();
    // The clipper arrives with oversampling disabled, so it shows Off until it is enabled.
    auto& clipper = row.addNode (ModuleTypes::clipperTypeId);
    EXPECT_EQ (choiceOf (clipper), "Off");
    setEnabled (clipper, true);
    EXPECT_EQ (choiceOf (clipper), "4x");
    // At least two marks: one for the node's arrival and one for its enabling.
    EXPECT_GE (rack.presetMarks, 2);

    // Nodes without oversampling are never recorded.
    auto& gain = row.addNode (ModuleTypes::gainTypeId);
    // The gain module has no oversampling, so it has no recorded enable parameter.
    EXPECT_EQ (manager->findEnableParameter (&gain), nullptr);
    EXPECT_EQ (manager->findEnableParameter (&clipper), clipper.getOversamplingEnableParameter());
    EXPECT_EQ (manager->findModule (clipper.getOversamplingEnableParameter()), &clipper);

    recorder.events.clear();
    row.removeNode (clipper);
    // Removal reports the module as switched off before reporting it removed.
    EXPECT_EQ (recorder.events, juce::StringArray ("off", "removed"));
    EXPECT_EQ (manager->findModule (nullptr), nullptr);

    // The removed node's enable parameter no longer drives anything; the rest still follow.
    setRackWide ("8x");
    setEnabled (*compressor, true);
    EXPECT_EQ (choiceOf (*compressor), "8x");

    recorder.events.clear();
    // Removing a row removes its compressor the same way: off, then removed, and its record is
    // gone.
    rack.removeRow (*firstRow);
    EXPECT_EQ (recorder.events, juce::StringArray ("off", "removed"));
    EXPECT_EQ (manager->findEnableParameter (compressor), nullptr);
}

TEST_F (OversamplingManagerTest, TheRackWideParameterTakesOverModulesThatExistBeforeIt)
{
    setEnabled (*compressor, true);
    OversamplingParameter second (*manager);
    second.setValueNotifyingHost (second.getValueForText ("2x"));
    EXPECT_EQ (choiceOf (*compressor), "2x");
}
