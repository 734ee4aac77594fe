/*
 * Tests how the fx rack Processor saves and restores its state: a write, restore, write round
 * trip, which macros reach the host, refusal of damaged or oversized input, restores asked for off
 * the message thread, the editor's design, the oversampling macro mapping, the gain link, macro
 * values in presets, and product properties. makeRichTree authors a populated tree on a throwaway
 * rack and edits a few nodes by hand. Each test then restores that tree into a fresh Processor on
 * its own RackTestFront and inspects the rack or a tree written back with writeTree. SetUp turns
 * off automatic start of the oversampling updater thread before every test.
 */
#include "RackTestFront.h"
#include "common/BinaryValueTreeGuard.h"
#include "common/StateCaps.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "parameters/GainMacroParameter.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/InOutGainManager.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/RackStateTree.h"
#include "support/MessagePump.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
// Snapshots the rack into a new tree of type "rackProcessorSaveTree", the same type the tests use
// for an empty tree. Tests compare these snapshots with isEquivalentTo, so they check that state
// is unchanged, not that it is identical.
juce::ValueTree writeTree (Processor& rack)
{
    juce::ValueTree tree{"rackProcessorSaveTree"};
    rack.getState (tree);
    return tree;
}

// Linear search by getIndex rather than by position in getMacros. A null result means the rack
// holds no macro with that number, which tests use to check whether a macro survived a restore.
MacroParameter* findMacro (Processor& rack, int index)
{
    for (auto* macro : rack.getMacros())
        if (macro->getIndex() == index)
            return macro;

    return nullptr;
}

class ProcessorStateTest : public ::testing::Test
{
protected:
    void SetUp() override { QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false); }

    // Keeps JUCE's GUI and message infrastructure alive for the whole test, which the
    // posted-restore and message-pumping test relies on.
    juce::ScopedJuceInitialiser_GUI juce;
};

/** A rack tree made by a rack that was never restored: three rows (the last parallel) of a gain
    and a compressor each, the first row's gain on macro 3, the rack-wide oversampling on macro 5,
    the second row's compressor left out of the aggregate, and the gain link on. */
juce::ValueTree makeRichTree()
{
    // The rack only authors the tree; the tree is returned by value and outlives it.
    KestraTest::RackTestFront front;
    Processor rack (front);
    // A new rack already holds one row, so these two calls give rows 0, 1 and 2.
    rack.addRow (1);
    rack.addRow (2);

    const auto rows = rack.getRackRows();
    // A minimal row state whose FxNodes carry ConnectionFlow 1. Restoring it into row 2 gives the
    // parallel row that the round-trip test checks through getConnectionFlow.
    juce::ValueTree parallel{"RackNode"};
    juce::ValueTree fxNodes{"FxNodes"};
    fxNodes.setProperty ("ConnectionFlow", 1, nullptr);
    parallel.appendChild (fxNodes, nullptr);
    rows[2]->setStateInformation (parallel);

    // Gain at slot 0 and compressor at slot 1 in every row; later tests expect two modules per row
    // and index modules by these slots.
    for (auto* row : rows)
    {
        row->insertFxNode ("vx_cppfx_gain", 0);
        row->insertFxNode ("vx_cppfx_compressor", 1);
    }

    auto* gain = rows[0]->getModuleNodes()[0];
    // Assumes macro 3 exists here; findMacro would give null otherwise.
    findMacro (rack, 3)->addAssignedParameter (
        dynamic_cast<juce::RangedAudioParameter*> (gain->getParameterById ("gain/gain")), &gain->getAudioProcessor());
    // The rack-wide oversampling parameter goes on macro 5, which a written tree later records as
    // mappedToMacro 5.
    findMacro (rack, 5)->addAssignedParameter (rack.getOversamplingManager()->getRackParameter(), &rack);

    // Everything below edits only the written tree, so the rack that authored it never had the
    // link on or the compressor excluded.
    auto tree = writeTree (rack);
    auto gainNode = tree.getOrCreateChildWithName ("InOutGainManager", nullptr);
    gainNode.setProperty ("Linked", true, nullptr);

    auto* grManager = rack.getGainReductionParameterManager();
    auto* compressor = rows[1]->getModuleNodes()[1];
    juce::ValueTree module{"module"};
    module.setProperty ("uuid", compressor->getUuid().toString(), nullptr);
    auto excluded = tree.getOrCreateChildWithName ("GainReductionParameterManager", nullptr)
                        .getOrCreateChildWithName ("excludedFromAggregation", nullptr);
    // The same uuid is appended twice. The round-trip test expects a single exclusion after
    // restore, so duplicate entries collapse into one.
    excluded.appendChild (module, nullptr);
    excluded.appendChild (module.createCopy(), nullptr);
    juce::ignoreUnused (grManager);
    return tree;
}
} // namespace

// A second restore of a tree that one restore already wrote back must reproduce it, so nothing is
// lost or changed after the first restore.
TEST_F (ProcessorStateTest, ARestoredTreeIsWrittenBackUnchanged)
{
    const auto original = makeRichTree();

    KestraTest::RackTestFront firstFront;
    Processor first (firstFront);
    first.setStateInformation (original);

    ASSERT_EQ (first.getRackRows().size(), 3);
    EXPECT_EQ (first.getRackRows()[2]->getConnectionFlow(), 1);
    ASSERT_NE (findMacro (first, 5), nullptr);
    EXPECT_NE (findMacro (first, 5)->getAssignment (first.getOversamplingManager()->getRackParameter()), nullptr);
    EXPECT_EQ (first.getGainReductionParameterManager()->getExcludedFromAggregation().size(), 1);
    EXPECT_TRUE (first.getInOutGainManager()->isLinkActive());
    // Restoring a tree must not mark the current preset as modified.
    EXPECT_FALSE (first.getPresets().isCurrentPresetModified());

    const auto written = writeTree (first);
    // The oversampling mapping is written as a macro number under ZibboProperties/oversampling.
    EXPECT_EQ (written.getChildWithName ("ZibboProperties").getChildWithName ("oversampling")["mappedToMacro"],
               juce::var (5));

    KestraTest::RackTestFront secondFront;
    Processor second (secondFront);
    // A copy, so the second rack does not share nodes with the tree it is compared against.
    second.setStateInformation (written.createCopy());
    const auto rewritten = writeTree (second);

    // On failure both trees are printed as XML for comparison.
    EXPECT_TRUE (rewritten.isEquivalentTo (written)) << written.toXmlString() << rewritten.toXmlString();
}

// Only macros that hold an assignment in the tree (3 and 5) are created and reach the host, after
// the bypass parameter.
TEST_F (ProcessorStateTest, TheFirstRestoreHandsOnlyTheUsedMacrosToTheHost)
{
    const auto original = makeRichTree();

    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.setStateInformation (original);

    juce::StringArray ids;

    // Non-ranged parameters are skipped, so ids keeps the front's order among ranged parameters
    // only.
    for (auto* parameter : front.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->getParameterID());

    EXPECT_EQ (ids[0], "bypass");
    EXPECT_EQ (ids[1], "MacroParameter_03");
    EXPECT_EQ (ids[2], "MacroParameter_05");
    EXPECT_EQ (rack.getMacros().size(), 2);

    // A second load adds and removes nothing and keeps the same gain macros.
    auto* inputGain = rack.getInOutGainManager()->getInputGainMacro();
    // A second restore of the same tree must neither add nor remove host parameters, and must
    // reuse the same input gain macro object.
    const auto parametersBefore = front.getParameters().size();
    rack.setStateInformation (original);

    EXPECT_EQ (front.getParameters().size(), parametersBefore);
    EXPECT_EQ (rack.getMacros().size(), 2);
    EXPECT_EQ (rack.getInOutGainManager()->getInputGainMacro(), inputGain);
}

// A rack with three rows that restores a tree with no FxRack child ends with one row and no
// modules.
TEST_F (ProcessorStateTest, ATreeWithoutRowsGivesOneEmptyRow)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.addRow (1);
    rack.setStateInformation (juce::ValueTree ("rackProcessorSaveTree"));

    ASSERT_EQ (rack.getRackRows().size(), 1);
    EXPECT_TRUE (rack.getRackRows()[0]->getModuleNodes().isEmpty());
}

// None of these inputs may alter the rack; each result is compared with the state written before
// them.
TEST_F (ProcessorStateTest, DamagedBytesAndInvalidTreesChangeNothing)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.setStateInformation (makeRichTree());

    juce::MemoryBlock good;
    rack.getStateInformation (good);
    const auto before = writeTree (rack);

    // The first half of a valid state, cut off mid-tree.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    // In JUCE's binary ValueTree layout this is a type name, zero properties and a child count of
    // 0x7fffffff (2,147,483,647), with no child bytes after it.
    juce::MemoryOutputStream huge;
    huge.writeString ("rackProcessorSaveTree");
    huge.writeCompressedInt (0);
    huge.writeCompressedInt (0x7fffffff);

    juce::MemoryOutputStream deep;

    // 2,000 nodes each claiming zero properties and one child, so each nests in the previous one
    // to a depth of 2,000, and the last child is missing.
    for (int i = 0; i < 2000; ++i)
    {
        deep.writeString ("n");
        deep.writeCompressedInt (0);
        deep.writeCompressedInt (1);
    }

    const juce::MemoryBlock cases[] = {truncated, huge.getMemoryBlock(), deep.getMemoryBlock(), juce::MemoryBlock (3)};

    for (const auto& bytes : cases)
    {
        // The byte overload is used here; the ValueTree overload is checked below with an invalid
        // tree.
        rack.setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_TRUE (writeTree (rack).isEquivalentTo (before));
    }

    rack.setStateInformation (juce::ValueTree());
    EXPECT_TRUE (writeTree (rack).isEquivalentTo (before));
}

// Rows, modules and children over their caps refuse a tree whole, its well-formed rows too; a
// tree at the caps is taken. The largest holds a gain module 2,000 times (about 2 MB).
TEST_F (ProcessorStateTest, TreesOverTheirCapsChangeNothing)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    const auto rich = makeRichTree();
    rack.setStateInformation (rich);
    const auto before = writeTree (rack);

    // Builds a copy of the rich tree holding numRows copies of its first row, each with
    // modulesPerRow copies of that row's first module (the gain).
    const auto withRows = [&rich] (int numRows, int modulesPerRow)
    {
        auto tree = rich.createCopy();
        auto rows = tree.getChildWithName ("FxRack");
        const auto row = rows.getChild (0).createCopy();
        auto fxNodes = row.getChildWithName ("FxNodes");
        const auto module = fxNodes.getChild (0).createCopy();
        fxNodes.removeAllChildren (nullptr);

        for (int i = 0; i < modulesPerRow; ++i)
            fxNodes.appendChild (module.createCopy(), nullptr);

        rows.removeAllChildren (nullptr);

        for (int i = 0; i < numRows; ++i)
            rows.appendChild (row.createCopy(), nullptr);

        return tree;
    };

    // The loop runs maxChildren + 1 times and appends to a node that already holds two entries, so
    // its child count passes the cap.
    auto manyChildren = rich.createCopy();

    for (int i = 0; i <= StateCaps::maxChildren; ++i)
        manyChildren.getChildWithName ("GainReductionParameterManager")
            .getChildWithName ("excludedFromAggregation")
            .appendChild (juce::ValueTree ("module"), nullptr);

    // 5 rows of 13 modules give 65 modules in total, though no single row is long. 2,000 copies in
    // one row make the largest tree.
    const std::pair<const char*, juce::ValueTree> refused[] = {
        {"65 rows", withRows (RackStateTree::maxRows + 1, 0)},
        {"65 modules", withRows (5, 13)},
        {"a module 2,000 times", withRows (1, 2000)},
        {"4,097 children of one node", manyChildren},
    };

    for (const auto& [what, tree] : refused)
    {
        // The static check and the rack must agree: a tree accepts refuses is dropped whole, rows
        // that are well formed included.
        EXPECT_FALSE (RackStateTree::accepts (tree)) << what;
        rack.setStateInformation (tree);
        EXPECT_TRUE (writeTree (rack).isEquivalentTo (before)) << what;
    }

    // Exactly maxRows rows of one module each is within the caps and is restored.
    rack.setStateInformation (withRows (RackStateTree::maxRows, 1));
    EXPECT_EQ (rack.getRackRows().size(), RackStateTree::maxRows);
}

TEST_F (ProcessorStateTest, ARestoreAskedForOffTheMessageThreadIsPostedAndDroppedWithTheRack)
{
    KestraTest::RackTestFront front;
    auto rack = std::make_unique<Processor> (front);
    juce::ValueTree tree{"rackProcessorSaveTree"};
    juce::ValueTree fxRack{"FxRack"};

    for (int i = 0; i < 3; ++i)
        fxRack.appendChild (juce::ValueTree ("RackNode"), nullptr);

    tree.appendChild (fxRack, nullptr);

    // The call is made on another thread and joined, yet the rack still holds its one row. The
    // restore has only been posted, and it runs once messages are pumped on this thread.
    std::thread ([&] { rack->setStateInformation (tree); }).join();
    EXPECT_EQ (rack->getRackRows().size(), 1);
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return rack->getRackRows().size() == 3; }));

    // A second restore is posted and the rack is destroyed before it runs. Flushing must then
    // succeed, so the pending restore is dropped along with the rack.
    std::thread ([&] { rack->setStateInformation (juce::ValueTree ("rackProcessorSaveTree")); }).join();
    rack.reset();
    EXPECT_TRUE (KestraTest::flushMessages());
}

// The marker survives a restore only while the editor is open; with the editor closed, the GUI
// tree is replaced.
TEST_F (ProcessorStateTest, AnOpenEditorKeepsItsDesign)
{
    for (const bool editorOpen : {false, true})
    {
        KestraTest::RackTestFront front;
        Processor rack (front);
        front.editorOpen = editorOpen;
        rack.getParameterManager().getCanvasState().getGuiTree().setProperty ("marker", 1, nullptr);

        rack.setStateInformation (juce::ValueTree ("rackProcessorSaveTree"));

        EXPECT_EQ (rack.getParameterManager().getCanvasState().getGuiTree().hasProperty ("marker"), editorOpen);
    }
}

TEST_F (ProcessorStateTest, ARestoreOutsideAPresetLoadKeepsTheMacroValuesAsRead)
{
    auto tree = makeRichTree();
    // Outside a preset load, the value stored under MacroSettings is taken as read instead of
    // being reset to a default.
    tree.getChildWithName ("MacroSettings").getChildWithName ("MacroParameter_03").setProperty ("value", 0.75, nullptr);

    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.setStateInformation (tree);

    ASSERT_NE (findMacro (rack, 3), nullptr);
    EXPECT_FLOAT_EQ (findMacro (rack, 3)->getValue(), 0.75f);
}

TEST_F (ProcessorStateTest, TheOversamplingMacroIsFoundByItsNumberOrOnlyTheValueIsRestored)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.setStateInformation (makeRichTree());

    auto* oversampling = rack.getOversamplingManager()->getRackParameter();
    // Takes the rack's current state and sets oversampling to 0.5, mapped to the given macro
    // number.
    const auto treeMappedTo = [&] (int macroNumber)
    {
        auto tree = writeTree (rack);
        auto node = tree.getChildWithName ("ZibboProperties").getChildWithName ("oversampling");
        node.setProperty ("oversampling", 0.5, nullptr);
        node.setProperty ("mappedToMacro", macroNumber, nullptr);
        return tree;
    };

    // Macro 9 did not outlive the first restore: only the value comes back.
    rack.setStateInformation (treeMappedTo (9));
    EXPECT_FLOAT_EQ (oversampling->getValue(), 0.5f);

    for (auto* macro : rack.getMacros())
        EXPECT_EQ (macro->getAssignment (oversampling), nullptr);

    EXPECT_EQ (writeTree (rack).getChildWithName ("ZibboProperties").getChildWithName ("oversampling")["mappedToMacro"],
               juce::var (-1));

    // With a mapping to a macro that exists, the assignment is rebuilt and written back as 5.
    rack.setStateInformation (treeMappedTo (5));
    ASSERT_NE (findMacro (rack, 5), nullptr);
    EXPECT_NE (findMacro (rack, 5)->getAssignment (oversampling), nullptr);
    EXPECT_EQ (writeTree (rack).getChildWithName ("ZibboProperties").getChildWithName ("oversampling")["mappedToMacro"],
               juce::var (5));
}

TEST_F (ProcessorStateTest, TheLinkFollowsTheTree)
{
    for (const bool linked : {true, false})
    {
        auto tree = makeRichTree();
        // Both isLinkActive and the linked value object must follow the tree in each direction.
        tree.getChildWithName ("InOutGainManager").setProperty ("Linked", linked, nullptr);

        KestraTest::RackTestFront front;
        Processor rack (front);
        rack.setStateInformation (tree);

        EXPECT_EQ (rack.getInOutGainManager()->isLinkActive(), linked);
        EXPECT_EQ ((bool) rack.getInOutGainManager()->getLinkedValue().getValue(), linked);
    }
}

TEST_F (ProcessorStateTest, TwoTreeRowsReplaceThreeRackRows)
{
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.addRow (1);
    rack.addRow (2);
    ASSERT_EQ (rack.getRackRows().size(), 3);

    auto tree = makeRichTree();
    auto fxRack = tree.getChildWithName ("FxRack");
    // Dropping the parallel row leaves two rows of gain and compressor. The rack's third row must
    // then go rather than survive the restore.
    fxRack.removeChild (2, nullptr);
    rack.setStateInformation (tree);

    const auto rows = rack.getRackRows();
    ASSERT_EQ (rows.size(), 2);
    EXPECT_EQ (rows[0]->getModuleNodes().size(), 2);
    EXPECT_EQ (rows[1]->getModuleNodes().size(), 2);
}

namespace
{
/** A rack tree whose two gain macros the plug-in shows, as the first restore of a rich tree
    writes it. */
juce::ValueTree makeTreeWithGainMacrosOnTheFront()
{
    // The rich tree is restored and written once, then every child of InOutGainManager is marked
    // AddedToPlugin.
    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.setStateInformation (makeRichTree());

    auto tree = writeTree (rack);

    for (auto gainMacro : tree.getChildWithName ("InOutGainManager"))
        gainMacro.setProperty ("AddedToPlugin", true, nullptr);

    return tree;
}

// A file named after the preset, with the preset extension, directly in the presets' root folder.
juce::File presetFile (Processor& rack, const juce::String& name)
{
    auto& presets = rack.getPresets();
    return presets.getRootFolder().getChildFile (name + presets.getPresetExtension());
}
} // namespace

TEST_F (ProcessorStateTest, ASavedPresetHoldsNoMacroValueAndItsLoadResetsTheMacrosInUse)
{
    const auto tree = makeTreeWithGainMacrosOnTheFront();

    KestraTest::RackTestFront front;
    Processor rack (front);
    rack.setStateInformation (tree);

    auto* macro = findMacro (rack, 3);
    auto* gains = rack.getInOutGainManager();
    ASSERT_NE (macro, nullptr);
    ASSERT_TRUE (gains->getInputGainMacro()->isAddedToPlugin());
    ASSERT_TRUE (gains->getOutputGainMacro()->isAddedToPlugin());

    // Moves all three macros away from their defaults, so a later reset can be seen.
    const auto moveAway = [&]
    {
        macro->setValueNotifyingHost (0.75f);
        gains->getInputGainMacro()->setValueNotifyingHost (0.9f);
        gains->getOutputGainMacro()->setValueNotifyingHost (0.1f);
    };

    moveAway();

    // Outside a preset save every macro's value is written.
    EXPECT_TRUE (writeTree (rack)
                     .getChildWithName ("MacroSettings")
                     .getChildWithName ("MacroParameter_03")
                     .hasProperty ("value"));

    const auto file = presetFile (rack, "Saved");
    auto saved = false;
    // The test reads the result right after the call, so the callback is expected to have run
    // before it returns.
    rack.getPresets().saveCurrentStateAsPreset (file, [&] (bool ok, juce::File) { saved = ok; });
    ASSERT_TRUE (saved);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Reads the file through the same guarded reader used for stored state, so a damaged file
    // shows up as an invalid tree.
    const auto stored = BinaryValueTreeGuard::read (bytes);
    ASSERT_TRUE (stored.isValid());

    // A preset file must store no value for any macro, including the gain macros.
    for (const auto& macroNode : stored.getChildWithName ("MacroSettings"))
        EXPECT_FALSE (macroNode.hasProperty ("value")) << macroNode.getType().toString();

    // Saving only makes the file the current preset; nothing is loaded back.
    EXPECT_EQ (rack.getPresets().getCurrentPresetFile(), file);
    EXPECT_FLOAT_EQ (macro->getValue(), 0.75f);

    // A restore that is not a preset load takes the gain macros' values from the tree.
    auto withValues = tree.createCopy();

    // Every gain macro child of the tree gets value 0.3, and both gain macros must read 0.3 after
    // restore.
    for (auto gainMacro : withValues.getChildWithName ("InOutGainManager"))
        gainMacro.setProperty ("value", 0.3, nullptr);

    rack.setStateInformation (withValues);
    EXPECT_FLOAT_EQ (gains->getInputGainMacro()->getValue(), 0.3f);
    EXPECT_FLOAT_EQ (gains->getOutputGainMacro()->getValue(), 0.3f);

    moveAway();
    auto loaded = false;
    // Loading the preset keeps the same macro 3 object and returns all three macros to their
    // default values, without marking the preset as modified.
    rack.getPresets().processLoadCurrentStateFromPreset (file, true, [&] (bool ok, juce::File) { loaded = ok; });
    ASSERT_TRUE (loaded);

    EXPECT_EQ (findMacro (rack, 3), macro);
    EXPECT_FLOAT_EQ (macro->getValue(), macro->getDefaultValue());
    EXPECT_FLOAT_EQ (gains->getInputGainMacro()->getValue(), gains->getInputGainMacro()->getDefaultValue());
    EXPECT_FLOAT_EQ (gains->getOutputGainMacro()->getValue(), gains->getOutputGainMacro()->getDefaultValue());
    EXPECT_FALSE (rack.getPresets().isCurrentPresetModified());
    file.deleteFile();
}

TEST_F (ProcessorStateTest, ProductPropertiesComeOnlyFromAUsableCurrentPresetOfAFinishedProduct)
{
    const auto temporary = KestraTest::makeUniqueFolder ("rack-product");
    ASSERT_TRUE (temporary.isDirectory());

    // expected tells whether ProductProperties must appear in the written state; the other flags
    // describe the preset file set up for the case.
    struct Case
    {
        const char* name;
        bool insidePresetFolder, damaged, newProduct, expected;
    };

    const Case cases[] = {
        {"finished product", true, false, false, true},
        {"new product", true, false, true, false},
        {"outside the preset folder", false, false, false, false},
        {"damaged file", true, true, false, false},
    };

    for (const auto& c : cases)
    {
        KestraTest::RackTestFront front;
        Processor rack (front);

        juce::ValueTree product{"ProductProperties"};
        product.setProperty ("productName", "Kestrel", nullptr);

        if (c.newProduct)
            product.setProperty ("newProduct", true, nullptr);

        juce::ValueTree stored{"rackProcessorSaveTree"};
        stored.appendChild (product, nullptr);
        juce::MemoryOutputStream stream;
        stored.writeToStream (stream);
        auto bytes = stream.getMemoryBlock();

        // Halving the bytes leaves a preset file whose tree cannot be read.
        if (c.damaged)
            bytes.setSize (bytes.getSize() / 2);

        // Only the first two cases put the file in the presets' root folder; the third uses a
        // separate temporary folder with the same name and extension.
        const auto file = c.insidePresetFolder
                              ? presetFile (rack, "Product")
                              : temporary.getChildFile ("Product" + rack.getPresets().getPresetExtension());
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        // Only the current preset file is set; no preset is loaded. The written state must still
        // carry ProductProperties copied from that file when the case expects them.
        rack.getPresets().setCurrentPresetFile (file);

        const auto written = writeTree (rack).getChildWithName ("ProductProperties");
        EXPECT_EQ (written.isValid(), c.expected) << c.name;

        if (c.expected)
            EXPECT_EQ (written["productName"].toString(), "Kestrel");

        file.deleteFile();
    }

    KestraTest::RackTestFront front;
    Processor withoutPreset (front);
    // With no current preset, no ProductProperties node is written.
    EXPECT_FALSE (writeTree (withoutPreset).getChildWithName ("ProductProperties").isValid());
    temporary.deleteRecursively();
}
