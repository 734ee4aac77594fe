/*
 * Exercises CanvasState from outside. It covers colon-separated property paths into the design,
 * the state tree and the extern values, and how tree and processor changes reach listeners. It
 * also covers the parameter list built from the design, the search for design nodes, the weak
 * creator-presets reference and the asset store shared by the states of one processor.
 * RecordingListener turns each listener call into a line of text so a test can compare a whole
 * sequence at once. designWith wraps a root view in the "magic" node that these tests place under
 * a CanvasState tree before loading it.
 */
#include "modules/dsp/AllocationCounter.h"
#include "parameters/MacroParameter.h"
#include "presets/Presets.h"
#include "support/MessagePump.h"
#include "support/UniqueFolder.h"
#include "tests/canvas/state/CanvasTestSupport.h"
#include "tests/parameters/MacroTestFakes.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Tessavon::Pellomir::CanvasState;

/** Records every listener call as a line of text, and the thread of processor changes. */
struct RecordingListener : public CanvasState::Listener
{
    // One entry per listener call, in the order they arrived.
    juce::StringArray calls;
    bool processorChangeOnMessageThread = false;

    void editorSettingChanged (const juce::Identifier& property, const juce::var& value) override
    {
        calls.add ("editorSetting " + property.toString() + "=" + value.toString());
    }
    void editorSettingsReplaced() override { calls.add ("editorSettingsReplaced"); }
    void designReplaced() override { calls.add ("designReplaced"); }
    void designPropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        calls.add ("designProperty " + property.toString());
    }
    void designStructureChanged() override { calls.add ("designStructure"); }
    void processorChanged (const juce::AudioProcessor::ChangeDetails& details) override
    {
        // Records whether the last processor change was delivered on the message thread.
        processorChangeOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        calls.add (juce::String ("processor") + (details.parameterInfoChanged ? " info" : "")
                   + (details.programChanged ? " program" : "") + (details.latencyChanged ? " latency" : ""));
    }
    void presetManagerChanged (ZibPresetMenu::Presets* presets) override
    {
        calls.add (presets != nullptr ? "presets" : "no presets");
    }
};

// Returns a "magic" tree whose only child is the given root view.
juce::ValueTree designWith (const juce::ValueTree& rootView)
{
    auto design = juce::ValueTree ("magic");
    design.appendChild (rootView, nullptr);
    return design;
}

TEST (CanvasState, ExternValuesLiveOutsideTheDesign)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});

    // Asking for an extern path creates the nested extern → inoutgain node with a "linked"
    // property, even though its value is still void.
    auto linked = state.getPropertyAsValue ("extern:inoutgain:linked");
    EXPECT_TRUE (linked.getValue().isVoid());
    const auto node = state.getExternProperties().getChildWithName ("extern").getChildWithName ("inoutgain");
    ASSERT_TRUE (node.isValid());
    EXPECT_TRUE (node.hasProperty ("linked"));

    linked.setValue (true);
    // Neither loading a design tree nor loading an empty one touches extern values, so the true
    // set above survives both.
    state.loadDesignState (juce::ValueTree ("CanvasState"), {true, false});
    state.loadDesignState ({}, {false, false});
    EXPECT_TRUE ((bool) state.getPropertyAsValue ("extern:inoutgain:linked").getValue());
    // A state built with an empty block counter still returns a callable that yields 0.
    EXPECT_EQ (state.getBlockCounter()(), 0u) << "an empty counter counts nothing";
}

TEST (CanvasState, PathsReachDesignStateAndExternValues)
{
    KestraTest::CanvasTestProcessor processor;
    // The block counter given to the constructor is the one getBlockCounter returns, so it yields
    // 7 here.
    CanvasState state (processor, [] { return std::uint64_t{7}; });
    EXPECT_EQ (state.getBlockCounter()(), 7u);

    juce::ValueTree item ("Button");
    item.setProperty ("Uuid", "item1", nullptr).setProperty ("GuiItemState", "On", nullptr);
    juce::ValueTree root ("View");
    root.setProperty ("Uuid", "root1", nullptr);
    root.appendChild (item, nullptr);
    juce::ValueTree designState ("CanvasState");
    designState.appendChild (designWith (root), nullptr);
    state.loadDesignState (designState, {false, false});

    // A gui path names views by their Uuid: root1, then item1, then the property.
    EXPECT_EQ (state.getPropertyAsValue ("gui:root1:item1:GuiItemState").getValue().toString(), "On");
    // "::" makes empty segments, which are skipped, so this path reaches the same item and writes
    // "Off" into the design.
    state.getPropertyAsValue ("gui::root1::item1:GuiItemState").setValue ("Off");
    EXPECT_EQ (item["GuiItemState"].toString(), "Off") << "empty segments are skipped";

    const auto designBefore = state.getGuiTree().createCopy();
    const auto stateBefore = state.getStateTree().createCopy();

    // Each of these names an unknown Uuid, too few parts or nothing at all; writing through them
    // must change neither the design nor the state tree.
    for (const auto* broken : {"gui:nobody:item1:GuiItemState", "gui:root1:nobody:x", "gui", "gui:", ":::", ""})
    {
        auto value = state.getPropertyAsValue (broken);
        value.setValue (1);
        EXPECT_TRUE (state.getGuiTree().isEquivalentTo (designBefore)) << broken;
        EXPECT_TRUE (state.getStateTree().isEquivalentTo (stateBefore)) << broken;
    }

    // Leading, doubled and trailing colons are skipped. A path that starts with neither gui nor
    // extern lands under Properties in the state tree, so this stores peak = 3 in the meter node
    // there.
    state.getPropertyAsValue (":meter::peak:").setValue (3);
    EXPECT_EQ ((int) state.getStateTree().getChildWithName ("Properties").getChildWithName ("meter")["peak"], 3);
}

// Each part of a state or extern path is one more nested node: over 64 parts a path names
// nothing, whatever its start.
TEST (CanvasState, PathsOverThePartCapNameNothing)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    const auto stateBefore = state.getStateTree().createCopy();
    const auto externBefore = state.getExternProperties().createCopy();
    const auto designBefore = state.getGuiTree().createCopy();

    // Each of the three path kinds is tried one part over the cap and far over it.
    for (const auto* start : {"p", "extern", "gui"})
    {
        for (const auto parts : {65, 30000})
        {
            // start plus parts - 1 copies of ":p" makes exactly parts parts.
            auto value = state.getPropertyAsValue (start + juce::String::repeatedString (":p", parts - 1));
            value.setValue (1);
            EXPECT_TRUE (state.getStateTree().isEquivalentTo (stateBefore)) << start << " " << parts;
            EXPECT_TRUE (state.getExternProperties().isEquivalentTo (externBefore)) << start << " " << parts;
            EXPECT_TRUE (state.getGuiTree().isEquivalentTo (designBefore)) << start << " " << parts;
        }
    }

    // Exactly 64 parts, the most allowed: "extern" plus 63 copies of "p". That is the extern node,
    // 62 nested p nodes, and a final "p" as the property.
    state.getPropertyAsValue ("extern" + juce::String::repeatedString (":p", 63)).setValue (1);
    auto node = state.getExternProperties().getChildWithName ("extern");

    // Walks down the 62 nested p nodes to reach the node that holds the property.
    for (int depth = 0; depth < 62; ++depth)
        node = node.getChildWithName ("p");

    EXPECT_EQ ((int) node["p"], 1);
}

TEST (CanvasState, RoutesTreeChangesToTheListeners)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    state.loadDesignState ({}, {false, false});
    RecordingListener listener;
    // The listener is added after the first load, so that load is not recorded.
    state.addListener (&listener);

    state.getEditorTree().setProperty ("presentationMode", true, nullptr);
    // These two writes go to the state tree, not the design or the editor settings, and the
    // expected list shows they reach no listener.
    state.getPropertyAsValue ("knob:value").setValue (0.5);
    state.getStateTree().setProperty ("direct", 1, nullptr);
    auto view = state.getGuiTree().getChildWithName ("View");
    view.setProperty ("width", 100, nullptr);
    view.appendChild (juce::ValueTree ("Slider"), nullptr);
    view.getChild (0).setProperty ("class", "big", nullptr);
    view.removeChild (0, nullptr);
    // This one load yields the last three entries: two designReplaced calls and then
    // editorSettingsReplaced.
    state.loadDesignState ({}, {false, false});

    EXPECT_EQ (listener.calls.joinIntoString (" | "), "editorSetting presentationMode=1 | designProperty width | "
                                                      "designStructure | designProperty class | designStructure | "
                                                      "designReplaced | designReplaced | editorSettingsReplaced");
    state.removeListener (&listener);
}

TEST (CanvasState, ProcessorChangesFromOtherThreadsArriveOnceOnTheMessageThread)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    RecordingListener first, second;
    state.addListener (&first);
    state.addListener (&second);

    const auto info = juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true);
    const auto latency = juce::AudioProcessor::ChangeDetails().withLatencyChanged (true);

    // A change with only the latency flag set is not passed on to listeners.
    state.audioProcessorChanged (&processor, latency);
    EXPECT_TRUE (first.calls.isEmpty()) << "latency alone reaches no listener";

    // On the message thread, a change with parameter info is delivered during this call.
    state.audioProcessorChanged (&processor, info);
    EXPECT_EQ (first.calls, juce::StringArray ("processor info")) << "on the message thread: at once";
    first.calls.clear();
    second.calls.clear();

    // JUCE's message queue grows on a post and shrinks as it drains; a message posted here keeps
    // room in it, so that only the state's own work is counted below.
    juce::MessageManager::callAsync ([] {});

    long allocations = -1;
    // From another thread the state must not allocate or call listeners; it posts the change to
    // the message thread.
    std::thread audio (
        [&]
        {
            KestraTest::AllocationCounter counter;
            state.audioProcessorChanged (&processor, latency);
            state.audioProcessorChanged (&processor, info);
            // These three calls reach each listener as one combined call, "processor info
            // latency", once the messages run.
            state.audioProcessorChanged (&processor, info.withLatencyChanged (true));
            allocations = counter.getCount();
        });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (first.calls.isEmpty());
    // Pumps until the second listener has been reached, then flushes the rest so that any second
    // delivery would show up as an extra entry.
    KestraTest::pumpMessagesUntil ([&] { return !second.calls.isEmpty(); });
    EXPECT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (first.calls, juce::StringArray ("processor info latency"));
    EXPECT_EQ (second.calls, juce::StringArray ("processor info latency"));
    EXPECT_TRUE (first.processorChangeOnMessageThread);

    // A host display update made through the processor reaches the state as a processor change,
    // which is why first now has two entries.
    processor.updateHostDisplay (info);
    EXPECT_EQ (first.calls.size(), 2) << "the state listens to its processor";

    state.removeListener (&first);
    state.removeListener (&second);
}

// A change posted from another thread must not reach listeners if the state is destroyed before
// the message runs.
TEST (CanvasState, AStateGoneBeforeThePostedChangeRunsIsNotReached)
{
    KestraTest::CanvasTestProcessor processor;
    auto state = std::make_unique<CanvasState> (processor, CanvasState::BlockCounter());
    RecordingListener listener;
    state->addListener (&listener);

    std::thread other (
        [&] {
            // The program-changed flag is used here so that, unlike latency alone, the change
            // would be delivered if the state were still alive.
            state->audioProcessorChanged (&processor, juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
        });
    other.join();
    // The state is destroyed before the message queue is flushed, so the posted change finds no
    // state.
    state.reset();
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (listener.calls.isEmpty());
}

TEST (CanvasState, ParameterLookupHoldsBypassAndTheMacrosTheDesignShows)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});

    juce::ValueTree root ("View");
    root.appendChild (juce::ValueTree ("Slider").setProperty ("parameter", "MacroParameter_01", nullptr), nullptr);
    juce::ValueTree designState ("CanvasState");
    designState.appendChild (designWith (root), nullptr);
    state.loadDesignState (designState, {false, false});

    // A rack whose design is the canvas state's.
    struct Rack : public KestraTest::FakeRack
    {
        explicit Rack (CanvasState& s)
            : canvas (s)
        {
        }

        juce::ValueTree findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const override
        {
            return canvas.findNodeWithProperty (property, value);
        }

        CanvasState& canvas;
    } rack (state);

    processor.addParameter (
        new Tessavon::MacroParameter (processor, rack, 0, juce::ParameterID{"MacroParameter_01", 1}));
    processor.addParameter (
        new Tessavon::MacroParameter (processor, rack, 1, juce::ParameterID{"MacroParameter_02", 1}));
    processor.addParameter (new juce::AudioParameterBool (juce::ParameterID{"bypass", 1}, "Bypass", false));
    processor.addParameter (new juce::AudioParameterBool (juce::ParameterID{"other", 1}, "Other", false));

    RecordingListener listener;
    state.addListener (&listener);
    // The design shows only MacroParameter_01, so MacroParameter_02 is left out. "other" is left
    // out too, while "bypass" is kept.
    state.updateParameterMap();

    EXPECT_EQ (state.getParameterIds(), juce::StringArray ("MacroParameter_01", "bypass"));
    // Rebuilding the map triggers a host display update that comes back to the state as a
    // parameter-info change.
    EXPECT_EQ (listener.calls, juce::StringArray ("processor info")) << "the host display update comes back";
    state.removeListener (&listener);
}

TEST (CanvasState, FindsDesignNodesInPreOrder)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});

    juce::ValueTree deep ("Group");
    // The first "gain" slider is nested inside a Group and the second is a later sibling of that
    // group. A pre-order search reaches n = 1 first.
    deep.appendChild (
        juce::ValueTree ("Slider").setProperty ("parameter", "gain", nullptr).setProperty ("n", 1, nullptr), nullptr);
    juce::ValueTree root ("View");
    root.appendChild (deep, nullptr);
    root.appendChild (
        juce::ValueTree ("Slider").setProperty ("parameter", "gain", nullptr).setProperty ("n", 2, nullptr), nullptr);
    juce::ValueTree designState ("CanvasState");
    designState.appendChild (designWith (root), nullptr);
    state.loadDesignState (designState, {false, false});

    EXPECT_EQ ((int) state.findNodeWithType ("Slider")["n"], 1);
    EXPECT_EQ ((int) state.findNodeWithProperty ("parameter", "gain")["n"], 1);
    // The search starts at the design root itself, so the root's own type is found.
    EXPECT_EQ (state.findNodeWithType ("magic"), state.getGuiTree());
    EXPECT_FALSE (state.findNodeWithType ("InOutGainLinkButton").isValid());
    EXPECT_FALSE (state.findNodeWithProperty ("parameter", "mix").isValid());
}

TEST (CanvasState, TellsTheListenersAboutTheCreatorPresets)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    RecordingListener listener;
    state.addListener (&listener);

    ZibPresetMenu::Config config;
    config.presetsFolder = KestraTest::makeUniqueFolder ("canvas-presets").getFullPathName();
    auto presets = std::make_unique<ZibPresetMenu::Presets> (processor, "Maker", "Product", config, "");

    // Setting the presets calls the listeners once with a non-null pointer.
    state.setCreatorPresets (presets.get());
    EXPECT_EQ (state.getCreatorPresets(), presets.get());
    presets.reset();
    // After the presets object is destroyed the state reports null, and the listeners hear nothing
    // more.
    EXPECT_EQ (state.getCreatorPresets(), nullptr) << "the reference is weak";
    EXPECT_EQ (listener.calls, juce::StringArray ("presets"));

    // Removes the presets folder that makeUniqueFolder created for this test.
    juce::File (config.presetsFolder).deleteRecursively();
    state.removeListener (&listener);
}

// States made for the same processor in one process use one asset store, which starts out holding
// the seven built-in fonts in the order listed below.
TEST (CanvasState, StatesOfOneProcessShareOneStoreWithTheBuiltInFonts)
{
    KestraTest::CanvasTestProcessor processor;
    const auto expectedFonts =
        juce::StringArray ("RobotoMedium_ttf", "RobotoLight_ttf", "RobotoRegular_ttf", "RobotoItalic_ttf",
                           "RobotoBold_ttf", "RobotoThin_ttf", "RobotoBlack_ttf");
    {
        CanvasState first (processor, {});
        CanvasState second (processor, {});
        EXPECT_EQ (first.getAssetStore(), second.getAssetStore());

        juce::StringArray fonts;

        for (const auto& font : first.getAssetStore()->getFonts())
            fonts.add (font.name);

        EXPECT_EQ (fonts, expectedFonts);

        const auto stored = first.addAsset (KestraTest::assetOf (KestraTest::rectangleSvg (10, 10), "shared"));
        // An asset added through one state is found by hash through the other, since both use the
        // same store.
        EXPECT_EQ (second.getAsset (stored->getContentHash(), false), stored);
    }

    // Both earlier states are gone, so this one gets a fresh store: the rectangle is missing and
    // only the seven fonts are present.
    CanvasState later (processor, {});
    const auto hash = KestraTest::assetOf (KestraTest::rectangleSvg (10, 10))->getContentHash();
    EXPECT_EQ (later.getAsset (hash, false), nullptr) << "the last state took the old store with it";
    EXPECT_EQ (later.getAssetStore()->getFonts().size(), 7u);
}
} // namespace
