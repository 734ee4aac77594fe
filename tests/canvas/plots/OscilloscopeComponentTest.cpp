/*
 * Checks the oscilloscope item: its property rows, how node keys reach the trace processor and
 * display, and how blocks from up to two sends are joined and pushed into the traces. The allRows
 * table lists the item's own rows in order. ownEntries cuts the base item's rows off the front of
 * getSettableProperties so the rest can be compared with that table. ScopeScene creates sends A
 * and B prepared for 64 samples and a laid-out oscilloscope, and cycle imitates one processing
 * call by raising the block number and then pushing each block. With two inputs the tests expect
 * one push per block number, made once both inputs have delivered, so tests that push by hand
 * raise blockNumber themselves.
 */
#include "canvas/plots/OscilloscopeComponent.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "tests/canvas/plots/PlotTestSupport.h"
#include "tests/modules/dsp/AllocationCounter.h"
#include "widgets/OscilloscopeTrace.h"

#include <gtest/gtest.h>

#include <thread>

namespace OscilloscopeComponentTests
{
namespace
{
using KestraTest::constantBlock;
using Tessavon::FxRack::SendPlotSource;
using Tessavon::Pellomir::OscilloscopeComponent;
using Property = Mavrel::SettableProperty;

// One expected row: the key, the kind number the entry stores as its type, the default value
// (whether it is an int or a double is compared too), the group label, and whether a change
// refreshes the listing, which shows in the entry's flags as 11 rather than 3.
struct Row
{
    const char* key;
    int type;
    juce::var defaultValue;
    const char* group;
    bool refreshes;
};

// Order matters: entries are compared by index. Indices 0, 4, 9, 10, 11, 16 and 18 are also used
// directly in the prototype and menu tests.
const Row allRows[] = {
    {"Input", 4, "RackOutputSource", "Layer 1", true},
    {"InputColour", 2, "ff008000", "Layer 1", false},
    {"LineStrength", 1, 1.0, "Layer 1", false},
    {"DrawZeroLine", 3, true, "Layer 1", false},
    {"Input2", 4, "", "Layer 2", true},
    {"InputColour2", 2, "ff0000ff", "Layer 2", false},
    {"LineStrength2", 1, 1.0, "Layer 2", false},
    {"DrawZeroLine2", 3, true, "Layer 2", false},
    {"BackgroundAsset", 7, {}, "Assets", false},
    {"MaskAsset", 7, {}, "Assets", false},
    {"ShineAsset", 7, {}, "Assets", false},
    {"DisplayMode", 4, 1, "", false},
    {"RevealDisplayMode", 3, false, "", false},
    {"SplitLineStereo", 3, false, "", false},
    {"AbsoluteWaveform", 3, false, "", false},
    {"RevealAbsoluteWaveform", 3, false, "", false},
    {"SyncToBpm", 3, false, "", true},
    {"DisplayTime", 1, 8.0, "", false},
    {"TimeSignature", 4, "1/4", "", false},
    {"RevealTimeSignature", 3, false, "", false},
    {"AmpRampLength", 1, (double) 0.005f, "", false},
    {"Oversampling", 1, 1, "", false},
};

/** The oscilloscope's own entries: those after the common ones. */
std::vector<Property> ownEntries (const OscilloscopeComponent& item)
{
    // The base's rows come first, so skipping as many entries as the base alone reports leaves the
    // oscilloscope's own. The qualified call bypasses the override to get that count.
    auto entries = item.getSettableProperties();
    const auto common = item.Tessavon::Pellomir::GuiItem::getSettableProperties().size();
    return {entries.begin() + (long) common, entries.end()};
}

// Collects entry names in order, so a whole listing can be compared as one array.
juce::StringArray keysOf (const std::vector<Property>& entries)
{
    juce::StringArray keys;

    for (const auto& entry : entries)
        keys.add (entry.name.toString());

    return keys;
}

/** An oscilloscope laid out at 200 x 100 over the sends "A" and "B", both prepared for 64 samples. */
struct ScopeScene : KestraTest::PlotScene
{
    // The sends are member-initialised and prepared before the scope is made, so inputs named in
    // the keys bind to prepared sources. The bounds give the scope a 200 x 100 layout.
    explicit ScopeScene (const juce::NamedValueSet& keys = {})
    {
        a->prepare (48000.0, 64);
        b->prepare (48000.0, 64);
        scope = make<OscilloscopeComponent> ("Oscilloscope", keys);
        scope->setBounds (0, 0, 200, 100);
    }

    /** One processing call of the rack: a new block number, then the blocks in order. */
    void cycle (std::initializer_list<std::pair<SendPlotSource*, juce::AudioBuffer<double>>> blocks)
    {
        // A new block number marks a new processing call, which is how a two-input scope tells one
        // cycle's blocks from the next.
        ++blockNumber;

        for (const auto& [source, block] : blocks)
            source->pushBlock (block);
    }

    // Samples the processor has ready; each accepted push of a 64-sample block adds 64.
    int ready() const { return scope->getProcessor().getChannelInfo().getNumReady(); }

    // First ring slot of a trace, written by the pushes.
    float first (int trace) const { return scope->getProcessor().getChannelInfo().getTrace (trace)->ring[0]; }

    SendPlotSource* a = state.emplaceObject<SendPlotSource> ("A");
    SendPlotSource* b = state.emplaceObject<SendPlotSource> ("B");
    OscilloscopeComponent* scope = nullptr;
};

//==============================================================================
TEST (OscilloscopeProperties, APrototypeListsAllRowsWithTheirKindsDefaultsAndTooltips)
{
    KestraTest::PlotScene scene;
    // A prototype on a bare node, made without the make helper, so no input is bound and every row
    // is listed.
    OscilloscopeComponent prototype (*scene.builder, juce::ValueTree ("Oscilloscope"));
    const auto entries = ownEntries (prototype);
    ASSERT_EQ (entries.size(), std::size (allRows));

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& row = allRows[i];
        const auto& entry = entries[i];
        SCOPED_TRACE (row.key);
        EXPECT_EQ (entry.name.toString(), row.key);
        EXPECT_EQ (entry.type, row.type);
        EXPECT_EQ (entry.defaultValue, row.defaultValue);
        // Checking the kind as well as the value separates 1 from 1.0. For example, DisplayMode
        // defaults to an int and LineStrength to a double.
        EXPECT_EQ (entry.defaultValue.isInt(), row.defaultValue.isInt());
        EXPECT_EQ (entry.defaultValue.isDouble(), row.defaultValue.isDouble());
        EXPECT_EQ (entry.group, row.group);
        EXPECT_EQ (entry.flags, row.refreshes ? 11 : 3);
        // Only the two source menus, Input and Input2, come without tooltips.
        EXPECT_EQ (entry.tooltip.isEmpty(), row.type == 4 && juce::String (row.key).startsWith ("Input"));
    }

    // Index 10 is ShineAsset, shown as "Overlay Asset" and filtered to PNG and JPEG. Index 9 is
    // MaskAsset, taking SVG, and index 16 is SyncToBpm.
    EXPECT_EQ (entries[10].displayName, "Overlay Asset");
    EXPECT_EQ (entries[10].texts, juce::StringArray ({"*.png", "*.jpg"}));
    EXPECT_EQ (entries[9].texts, juce::StringArray ({"*.svg"}));
    EXPECT_EQ (entries[16].displayName, "Sync to BPM");

    juce::ComboBox modes, signatures;
    // Index 11 is DisplayMode and 18 is TimeSignature. The mode menu offers two items, the second
    // with id 3. The signature menu offers seven, the last being "1/64".
    entries[11].menuFiller (modes);
    entries[18].menuFiller (signatures);
    EXPECT_EQ (modes.getNumItems(), 2);
    EXPECT_EQ (modes.getItemId (1), 3);
    EXPECT_EQ (signatures.getNumItems(), 7);
    EXPECT_EQ (signatures.getItemText (6), "1/64");
}

TEST (OscilloscopeProperties, APlacedItemListsTheBlocksAndTimingItsValuesCallFor)
{
    struct Case
    {
        juce::NamedValueSet keys;
        juce::StringArray listed;
    };

    // Rows listed in every case, between the input rows and the timing rows.
    const juce::StringArray middle{"BackgroundAsset",   "MaskAsset",       "ShineAsset",       "DisplayMode",
                                   "RevealDisplayMode", "SplitLineStereo", "AbsoluteWaveform", "RevealAbsoluteWaveform",
                                   "SyncToBpm"};
    // Builds an expected listing: the input rows, the fixed middle, the timing rows, then the two
    // trailing rows.
    const auto listing = [&] (juce::StringArray head, juce::StringArray timing)
    {
        head.addArray (middle);
        head.addArray (timing);
        head.addArray ({"AmpRampLength", "Oversampling"});
        return head;
    };

    // An input's colour, strength and zero-line rows appear only once it is bound to a send.
    // Without tempo sync the timing row is DisplayTime; with SyncToBpm true it is replaced by
    // TimeSignature and its Reveal row.
    const Case cases[] = {
        {{{"Input", ""}}, listing ({"Input", "Input2"}, {"DisplayTime"})},
        {{{"Input", "A"}},
         listing ({"Input", "InputColour", "LineStrength", "DrawZeroLine", "Input2"}, {"DisplayTime"})},
        {{{"Input", ""}, {"Input2", "B"}, {"SyncToBpm", true}},
         listing ({"Input", "Input2", "InputColour2", "LineStrength2", "DrawZeroLine2"},
                  {"TimeSignature", "RevealTimeSignature"})},
    };

    for (const auto& c : cases)
    {
        KestraTest::PlotScene scene;
        scene.state.emplaceObject<SendPlotSource> ("A");
        scene.state.emplaceObject<SendPlotSource> ("B");
        const auto* scope = scene.make<OscilloscopeComponent> ("Oscilloscope", c.keys);
        EXPECT_EQ (keysOf (ownEntries (*scope)), c.listed);
    }
}

TEST (OscilloscopeProperties, TheSourceMenusLeaveOutEachOthersChoice)
{
    KestraTest::PlotScene scene;
    scene.state.emplaceObject<SendPlotSource> ("A")->setName ("Send A");
    scene.state.emplaceObject<SendPlotSource> ("B")->setName ("Send B");
    // Both sends are bound. Each menu then holds a single item, its own choice, because the send
    // the other input uses is left out.
    const auto* scope = scene.make<OscilloscopeComponent> ("Oscilloscope", {{"Input", "A"}, {"Input2", "B"}});
    const auto entries = ownEntries (*scope);

    juce::ComboBox first, second;
    entries[0].menuFiller (first);
    entries[4].menuFiller (second);
    ASSERT_EQ (first.getNumItems(), 1);
    ASSERT_EQ (second.getNumItems(), 1);
    EXPECT_EQ (first.getItemText (0), "Send A");
    EXPECT_EQ (second.getItemText (0), "Send B");
}

//==============================================================================
TEST (Oscilloscope, KeysReachTheWidget)
{
    ScopeScene scene ({{"Input", "A"}});
    auto& info = scene.scope->getProcessor().getChannelInfo();
    auto node = KestraTest::nodeOf (*scene.scope);

    // DisplayMode values 1 and 2 both give mode 0 in the processor, and 3 gives 2.
    const std::pair<juce::var, int> modes[] = {{1, 0}, {3, 2}, {2, 0}};

    for (const auto& [value, mode] : modes)
    {
        node.setProperty ("DisplayMode", value, nullptr);
        EXPECT_EQ (info.getDisplayMode(), mode) << value.toString();
    }

    // Oversampling 4 stays 4, 64 is limited to 8 and 0 is raised to 1.
    const std::pair<juce::var, int> factors[] = {{4, 4}, {64, 8}, {0, 1}};

    for (const auto& [value, factor] : factors)
    {
        node.setProperty ("Oversampling", value, nullptr);
        EXPECT_EQ (info.getOversampling(), factor) << value.toString();
    }

    // The first input's keys land on traces 0 and 1. A colour with a leading "#" is accepted here,
    // and one without it further down.
    node.setProperty ("InputColour", "#ff112233", nullptr);
    node.setProperty ("LineStrength", 2.5, nullptr);
    EXPECT_EQ (info.getTrace (1)->getColour().getARGB(), 0xff112233u);
    EXPECT_FLOAT_EQ (info.getTrace (0)->thickness.load(), 2.5f);

    // The second input's keys wait until it is bound, when the replay applies them.
    node.setProperty ("InputColour2", "ff445566", nullptr);
    // Still two traces: a colour key alone binds nothing.
    EXPECT_EQ (info.getNumTraces(), 2);
    node.setProperty ("Input2", "B", nullptr);
    ASSERT_EQ (info.getNumTraces(), 4);
    // Trace 3 belongs to the second input and has taken the colour set before it was bound.
    EXPECT_EQ (info.getTrace (3)->getColour().getARGB(), 0xff445566u);
    EXPECT_EQ (scene.scope->getNumInputs(), 2);
}

TEST (Oscilloscope, BindingASourceLaysOutOncePreparesAndTellsTheListeners)
{
    // Listener that records the trace count at every layout change, so the test can tell whether
    // any layout reported the old count.
    struct LayoutTap : QZ::Oscilloscope::Processor::Listener
    {
        explicit LayoutTap (QZ::Oscilloscope::ChannelInfo& infoToRead)
            : info (infoToRead)
        {
        }
        void channelLayoutChanged() override { tracesSeen.add (info.getNumTraces()); }

        QZ::Oscilloscope::ChannelInfo& info;
        juce::Array<int> tracesSeen;
    };

    ScopeScene scene ({{"Input", "A"}});
    auto& processor = scene.scope->getProcessor();
    auto& info = processor.getChannelInfo();
    // The processor must already be prepared, since the test then checks the rings of traces added
    // by a later prepare.
    ASSERT_GT (processor.getPreparedSampleRate(), 0.0);

    LayoutTap tap (info);
    processor.addListener (&tap);
    KestraTest::nodeOf (*scene.scope).setProperty ("Input2", "B", nullptr);
    processor.removeListener (&tap);

    // One layout for the new binding and one for each of the replay's two rebindings, never an
    // intermediate one with the old number of inputs.
    EXPECT_EQ (tap.tracesSeen, juce::Array<int> ({4, 4, 4}));

    // The new traces got their rings from the second prepare.
    for (int trace = 0; trace < info.getNumTraces(); ++trace)
        EXPECT_EQ (info.getTrace (trace)->ring.size(), info.getTrace (0)->ring.size()) << trace;

    // Every ring has trace 0's size and trace 3's is not empty, so the new traces were given rings
    // by the second prepare.
    EXPECT_GT (info.getTrace (3)->ring.size(), 0);
}

TEST (Oscilloscope, TimingFollowsTheTempoOrTheDisplayTime)
{
    struct Case
    {
        bool sync;
        juce::var signature, displayTime;
        std::pair<int, int> expectedSignature;
        bool synced;
    };

    // Only a synced scope takes its signature from the key: "1/4" gives 1/4, while "1/4/8", "x/4"
    // and an empty text give 4/4. An unsynced scope reports 4/4 whatever its signature or display
    // time.
    const Case cases[] = {
        {true, "1/4", 3.0, {1, 4}, true}, {true, "1/4/8", 3.0, {4, 4}, true}, {true, "x/4", 3.0, {4, 4}, false},
        {true, "", 3.0, {4, 4}, true},    {false, "1/8", 0.0, {4, 4}, false}, {false, "1/8", 2.5, {4, 4}, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.signature.toString() + " " + c.displayTime.toString());
        ScopeScene scene ({{"DisplayTime", c.displayTime}, {"TimeSignature", c.signature}, {"SyncToBpm", c.sync}});
        EXPECT_EQ (scene.scope->getDisplay().getTimeSignature(), c.expectedSignature);
    }

    // The parser reads "x/4" as numerator 0, which the display shows as the 4/4 above, and it
    // accepts a leading space.
    EXPECT_EQ (OscilloscopeComponent::parseTimeSignature ("x/4"), std::make_pair (0, 4));
    EXPECT_EQ (OscilloscopeComponent::parseTimeSignature (" 3/8"), std::make_pair (3, 8));
}

//==============================================================================
TEST (OscilloscopeIntake, OneInputPushesEveryBlock)
{
    ScopeScene scene ({{"Input", "A"}});

    // Three cycles of 64 samples on one input: every block is pushed, so 3 × 64 = 192 samples are
    // ready.
    for (int i = 0; i < 3; ++i)
        scene.cycle ({{scene.a, constantBlock ({0.5, -0.25})}});

    EXPECT_EQ (scene.ready(), 3 * 64);
    // The left and right channels land in traces 0 and 1.
    EXPECT_FLOAT_EQ (scene.first (0), 0.5f);
    EXPECT_FLOAT_EQ (scene.first (1), -0.25f);
}

TEST (OscilloscopeIntake, TwoInputsPushFourChannelsWithTheSecondBlockOfACycle)
{
    ScopeScene scene ({{"Input", "A"}, {"Input2", "B"}});
    // Raising the number by hand opens a cycle without pushing, so A's block waits until B's
    // arrives.
    ++scene.blockNumber;
    scene.a->pushBlock (constantBlock ({0.5, -0.5}));
    EXPECT_EQ (scene.ready(), 0);

    scene.b->pushBlock (constantBlock ({0.25, -0.125}));
    EXPECT_EQ (scene.ready(), 64);

    // Traces 0 and 1 hold A's channels and traces 2 and 3 hold B's.
    const float expected[] = {0.5f, -0.5f, 0.25f, -0.125f};

    for (int trace = 0; trace < 4; ++trace)
        EXPECT_FLOAT_EQ (scene.first (trace), expected[trace]) << trace;

    // A cycle in which one input stays silent pushes nothing.
    scene.cycle ({{scene.b, constantBlock ({0.1, 0.1})}});
    // Still 64, because A delivered nothing in the new cycle.
    EXPECT_EQ (scene.ready(), 64);
}

TEST (OscilloscopeIntake, ASecondInputAlonePushesTheFirstTwoChannelsAsTheyStand)
{
    ScopeScene scene ({{"Input", ""}, {"Input2", "B"}});
    // With only the second input bound there are two traces, and B's block fills them on its own.
    ASSERT_EQ (scene.scope->getProcessor().getChannelInfo().getNumTraces(), 2);

    scene.cycle ({{scene.b, constantBlock ({0.5, 0.5})}});
    scene.cycle ({{scene.b, constantBlock ({0.5, 0.5})}});
    // Two cycles of 64 samples each.
    EXPECT_EQ (scene.ready(), 128);
    EXPECT_FLOAT_EQ (scene.first (0), 0.0f);
}

TEST (OscilloscopeIntake, ABusyLockPostponesThePushToTheNextBlockOfTheCycle)
{
    ScopeScene scene ({{"Input", "A"}, {"Input2", "B"}});
    ++scene.blockNumber;
    scene.a->pushBlock (constantBlock ({0.5, 0.5}));

    {
        // Holding the processor's block lock makes B's completing push find it busy, so nothing is
        // pushed while the lock is held.
        const juce::SpinLock::ScopedLockType held (scene.scope->getProcessor().blockLock);
        scene.b->pushBlock (constantBlock ({0.25, 0.25}));
    }

    EXPECT_EQ (scene.ready(), 0);
    // A further block in the same cycle, with the block number unchanged, makes the postponed push
    // once.
    scene.a->pushBlock (constantBlock ({0.5, 0.5}));
    EXPECT_EQ (scene.ready(), 64);

    // No second push in the same cycle.
    scene.b->pushBlock (constantBlock ({0.5, 0.5}));
    // Still 64: this cycle has already pushed.
    EXPECT_EQ (scene.ready(), 64);
}

TEST (OscilloscopeIntake, ABlockLongerThanPreparedIsCutAndNothingAllocates)
{
    ScopeScene scene ({{"Input", "A"}});
    // A 256-sample block against a 64-sample preparation, then a mono block.
    const auto longBlock = constantBlock ({0.5, 0.5}, 256);
    const auto mono = constantBlock ({0.75}, 64);

    const KestraTest::AllocationCounter counter;
    ++scene.blockNumber;
    scene.a->pushBlock (longBlock);
    ++scene.blockNumber;
    scene.a->pushBlock (mono);
    EXPECT_EQ (counter.getCount(), 0);
    // 256 samples cut to 64, plus 64 from the mono block, gives 128. The counter starts after
    // construction, so only the pushes are measured.
    EXPECT_EQ (scene.ready(), 128);
}

TEST (OscilloscopeIntake, TwoPublishersAndAPreparingThreadRunTogether)
{
    ScopeScene scene ({{"Input", "A"}, {"Input2", "B"}});
    // Two publisher threads raise the shared block number and push in a loop. A third thread
    // meanwhile re-prepares A 200 times, alternating between 64 and 128 samples.
    std::atomic<bool> running{true};
    const auto publish = [&] (SendPlotSource* source)
    {
        const auto block = constantBlock ({0.5, -0.5});

        while (running)
        {
            ++scene.blockNumber;
            source->pushBlock (block);
        }
    };

    std::thread first (publish, scene.a), second (publish, scene.b);
    std::thread preparing (
        [&]
        {
            for (int i = 0; i < 200; ++i)
                scene.a->prepare (48000.0, i % 2 == 0 ? 64 : 128);
        });

    preparing.join();
    running = false;
    first.join();
    second.join();
    // Once the threads have stopped, both inputs must still be bound with their four traces.
    EXPECT_EQ (scene.scope->getProcessor().getChannelInfo().getNumTraces(), 4);
}
} // namespace
} // namespace OscilloscopeComponentTests
