/*
 * Tests for MagicProcessorState. Property paths are split on ':' into nested nodes under
 * "Properties". Saving and restoring use a "state" tree with one "PARAM" entry per parameter.
 * Other tests cover the delayed editor resize from a restored "last-size", the parameter map,
 * attachments and menu, and the timer that writes play-head values. The helpers at the top turn a
 * state into saved bytes and trees into bytes, so restore can be fed hand-built input.
 */
#include "design/state/MagicProcessorState.h"
#include "support/MessagePump.h"
#include "tests/design/state/DesignTestProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Mavrel::MagicProcessorState;

juce::MemoryBlock saved (MagicProcessorState& state)
{
    juce::MemoryBlock block;
    state.getStateInformation (block);
    return block;
}

juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    // readFromData gives an invalid tree for bytes it cannot parse.
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // With false, writing starts at offset 0 and replaces the block's contents instead of
    // appending.
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

TEST (MagicProcessorState, PathsSkipEmptyAndBlankSegments)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);

    struct Case
    {
        const char* path;
        const char* expectedNodePath; // "/"-separated below "Properties"; empty: unbound
        const char* property;
    };

    // Worked example: "a::b: :c" splits into a, empty, b, blank, c. The empty and blank parts are
    // dropped, so property c lands on Properties/a/b. ":x:" keeps only x, which sits directly on
    // Properties. A path with no non-blank part binds nothing.
    const Case cases[] = {
        {"a::b: :c", "a/b", "c"},  {":x:", "", "x"},       {"playhead:bpm", "playhead", "bpm"},
        {":::", nullptr, nullptr}, {"", nullptr, nullptr}, {" : ", nullptr, nullptr},
    };

    for (const auto& c : cases)
    {
        const auto before = state.getStateTree().createCopy();
        auto value = state.getPropertyAsValue (c.path);

        if (c.expectedNodePath == nullptr)
        {
            // A Value that is bound to nothing must not write into the state tree.
            value.setValue (3);
            EXPECT_TRUE (state.getStateTree().isEquivalentTo (before)) << c.path;
            continue;
        }

        auto node = state.getStateTree().getChildWithName ("Properties");

        for (const auto& step : juce::StringArray::fromTokens (c.expectedNodePath, "/", ""))
            if (step.isNotEmpty())
                node = node.getChildWithName (step);

        ASSERT_TRUE (node.isValid()) << c.path;
        // The property already exists once the Value is requested, before any write.
        EXPECT_TRUE (node.hasProperty (c.property)) << c.path;
        value.setValue (42);
        EXPECT_EQ ((int) node[c.property], 42) << c.path;

        const auto nodesBefore = state.getStateTree().createCopy();
        // Asking again for the same path returns the stored 42 and adds no node.
        EXPECT_EQ ((int) state.getPropertyAsValue (c.path).getValue(), 42) << "a second request keeps the value";
        EXPECT_TRUE (state.getStateTree().isEquivalentTo (nodesBefore)) << "and creates nothing";
    }
}

// Each part of a path is one more nested node: a path of more than 64 parts binds nothing.
TEST (MagicProcessorState, PathsOverThePartCapBindNothing)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);
    // For example, pathOf(3) is "p:p:p": one leading part plus parts - 1 copies of ":p".
    const auto pathOf = [] (int parts) { return "p" + juce::String::repeatedString (":p", parts - 1); };
    const auto before = state.getStateTree().createCopy();

    // 65 parts is one over the limit; 30000 checks that a very long path also binds nothing.
    for (const auto parts : {65, 30000})
    {
        state.getPropertyAsValue (pathOf (parts)).setValue (1);
        EXPECT_TRUE (state.getStateTree().isEquivalentTo (before)) << parts;
    }

    // 64 parts make 63 nested "p" nodes below Properties, and the last part names the property.
    state.getPropertyAsValue (pathOf (64)).setValue (1);
    auto node = state.getStateTree().getChildWithName ("Properties");

    for (int depth = 0; depth < 63; ++depth)
        node = node.getChildWithName ("p");

    EXPECT_EQ ((int) node["p"], 1);
}

TEST (MagicProcessorState, SavingWritesOneParamPerParameterAndKeepsForeignOnes)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);

    // A PARAM entry whose id matches no parameter; saving must keep it.
    juce::ValueTree foreign ("PARAM");
    foreign.setProperty ("id", "elsewhere", nullptr).setProperty ("value", 0.25, nullptr);
    state.getStateTree().appendChild (foreign, nullptr);

    *processor.gain = 2.5f;
    // The first save; the second save, after gain changes, must update gain's entry rather than
    // add another.
    saved (state);
    *processor.gain = 7.5f;
    const auto tree = treeOf (saved (state));

    EXPECT_EQ (tree.getType().toString(), "state");
    // The five parameters plus the foreign entry give 6 children.
    EXPECT_EQ (tree.getNumChildren(), 6) << "five parameters and the foreign entry, written once each";
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithProperty ("id", "gain")["value"], 7.5);
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithProperty ("id", "cutoff")["value"], 1000.0);
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithProperty ("id", "elsewhere")["value"], 0.25);

    *processor.gain = 1.0f;
    const auto block = blockOf (tree);
    state.setStateInformation (block.getData(), (int) block.getSize(), nullptr);
    EXPECT_FLOAT_EQ (processor.gain->get(), 7.5f);
    EXPECT_TRUE (state.getStateTree().getChildWithProperty ("id", "elsewhere").isValid());
    // With a null editor, no last-size node appears in the tree.
    EXPECT_FALSE (state.getStateTree().getChildWithName ("last-size").isValid()) << "no editor: last-size is not added";
}

TEST (MagicProcessorState, RestoreIgnoresOtherTreesAndDamagedBytes)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);
    state.getPropertyAsValue ("kept").setValue ("yes");
    const auto before = state.getStateTree().createCopy();

    // The root type is "magic" rather than "state", so this tree is ignored and gain stays at 5.
    juce::ValueTree other ("magic");
    other.appendChild (
        juce::ValueTree ("PARAM").setProperty ("id", "gain", nullptr).setProperty ("value", 9.0, nullptr), nullptr);
    auto block = blockOf (other);
    state.setStateInformation (block.getData(), (int) block.getSize(), nullptr);

    auto truncated = blockOf (juce::ValueTree ("state").setProperty ("x", "a long text value", nullptr));
    // Cutting four bytes off otherwise valid data makes it unreadable.
    truncated.setSize (truncated.getSize() - 4);
    state.setStateInformation (truncated.getData(), (int) truncated.getSize(), nullptr);

    EXPECT_TRUE (state.getStateTree().isEquivalentTo (before));
    EXPECT_FLOAT_EQ (processor.gain->get(), 5.0f);
}

TEST (MagicProcessorState, RestoredLastSizeResizesALiveEditorLater)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);

    // A minimal concrete editor, so bounds can be set and checked.
    struct Editor : public juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p)
            : juce::AudioProcessorEditor (p)
        {
        }
    };

    // Wraps a copy of the given node in a "state" tree and restores it with the given editor.
    const auto restoreWith = [&] (const juce::ValueTree& lastSize, juce::AudioProcessorEditor* editor)
    {
        juce::ValueTree tree ("state");
        tree.appendChild (lastSize.createCopy(), nullptr);
        const auto block = blockOf (tree);
        state.setStateInformation (block.getData(), (int) block.getSize(), editor);
    };

    juce::ValueTree full ("last-size");
    full.setProperty ("width", 640, nullptr).setProperty ("height", 480, nullptr);

    auto editor = std::make_unique<Editor> (processor);
    editor->setBounds (10, 20, 100, 100);
    restoreWith (full, editor.get());
    // The resize is posted as a message, so the width stays unchanged until the messages are
    // flushed.
    EXPECT_EQ (editor->getWidth(), 100) << "the resize is posted";
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, 640, 480));

    // A width alone is not enough; without a height nothing changes.
    restoreWith (juce::ValueTree ("last-size").setProperty ("width", 300, nullptr), editor.get());
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, 640, 480)) << "no height: no resize";

    // Each width is out of range for a side: too large, negative, zero, NaN or infinite. Every one
    // must leave the bounds as they were.
    for (const auto& side :
         {juce::var (1745032704), juce::var (1.0e39), juce::var (-3.0e38), juce::var (0),
          juce::var (std::numeric_limits<double>::quiet_NaN()), juce::var (std::numeric_limits<double>::infinity())})
    {
        restoreWith (
            juce::ValueTree ("last-size").setProperty ("width", side, nullptr).setProperty ("height", 480, nullptr),
            editor.get());
        ASSERT_TRUE (KestraTest::flushMessages());
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 20, 640, 480)) << "a side out of range: no resize";
    }

    restoreWith (full, editor.get());
    editor.reset();
    // The resize posted before the editor was destroyed must run without touching it.
    EXPECT_TRUE (KestraTest::flushMessages()); // the posted resize finds no editor
}

TEST (MagicProcessorState, ParametersAttachmentsAndMenu)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);

    // The ids come out sorted, not in the order the processor declares them.
    EXPECT_EQ (state.getParameterIds(), juce::StringArray ("attack", "cutoff", "drive", "gain", "mix"));
    EXPECT_EQ (state.getParameter ("gain"), processor.gain);
    // Lookup is by id and is case-sensitive, so the name "Gain" finds nothing.
    EXPECT_EQ (state.getParameter ("Gain"), nullptr);

    juce::Slider slider;
    EXPECT_EQ (state.createSliderAttachment ("missing", slider), nullptr);
    const auto attachment = state.createSliderAttachment ("gain", slider);
    ASSERT_NE (attachment, nullptr);
    // Creating the attachment sets the slider to the parameter's current 5.0.
    EXPECT_DOUBLE_EQ (slider.getValue(), 5.0) << "the control shows the value at once";

    state.setParameterFilter ([] (juce::RangedAudioParameter& p) { return p.getParameterID() != "mix"; });
    // The filter takes effect only once updateParameterMap runs.
    state.updateParameterMap();
    EXPECT_EQ (state.getParameter ("mix"), nullptr);

    // gain, mix, Filter > (cutoff, Env > attack), drive: numbered in walk order across sub-menus.
    const auto menu = state.createParameterMenu();
    juce::StringArray walk;
    // Walks the menu recursively, recording sub-menu headings in brackets and items as "id:text".
    std::function<void (const juce::PopupMenu&)> collect = [&] (const juce::PopupMenu& m)
    {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();

            if (item.subMenu != nullptr)
            {
                walk.add ("[" + item.text + "]");
                collect (*item.subMenu);
            }
            else
            {
                walk.add (juce::String (item.itemID) + ":" + item.text);
            }
        }
    };
    collect (menu);
    // "mix" still appears in the menu, although the filter has removed it from the parameter map.
    EXPECT_EQ (walk.joinIntoString (" "), "1:gain 2:mix [Filter] 3:cutoff [Env] 4:attack 5:drive");
}

TEST (MagicProcessorState, TimerPublishesThePlayHeadValues)
{
    KestraTest::DesignTestProcessor processor;
    MagicProcessorState state (processor);
    // Called directly rather than waiting for the timer; the test expects six values under
    // Properties/playhead afterwards.
    state.timerCallback();

    const auto playhead = state.getStateTree().getChildWithName ("Properties").getChildWithName ("playhead");
    ASSERT_EQ (playhead.getNumProperties(), 6);
    EXPECT_TRUE (playhead["bpm"].isDouble());
    EXPECT_TRUE (playhead["timeSigNumerator"].isInt());
    EXPECT_TRUE (playhead["isPlaying"].isBool());
    EXPECT_FALSE ((bool) playhead["isRecording"]);
}
} // namespace
