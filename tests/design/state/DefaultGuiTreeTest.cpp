/*
 * Tests for the default GUI tree that MagicProcessorState builds. The tree is a "magic" root
 * holding a "Styles" node with the default style and a root "View" of 800 by 600. Plot sources
 * registered with emplaceObject get a "plot-view" of "Plot" nodes placed ahead of the parameter
 * view. Parameter groups become nested "group" views, and each group's sub-groups come before its
 * own parameters.
 */
#include "design/state/DefaultStyle.h"
#include "design/state/MagicProcessorState.h"
#include "support/StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A plot source that does nothing; only its registration under an id matters for the tree.
struct QuietSource : public Mavrel::MagicPlotSource
{
    void pushSamples (const juce::AudioBuffer<float>&) override {}
    void createPlotPaths (juce::Path&, juce::Path&, juce::Rectangle<float>) override {}
    void prepare (double, int) override {}
};

// Finds the root view by its type rather than by position; in these trees it is the second child,
// after "Styles".
juce::ValueTree rootViewOf (const juce::ValueTree& tree)
{
    return tree.getChildWithName ("View");
}

TEST (DefaultGuiTree, AProcessorWithNothingGetsTheStyleAndAnEmptyParameterView)
{
    KestraTest::StubProcessor processor;
    Mavrel::MagicProcessorState state (processor);

    const auto tree = state.createDefaultGUITree();

    ASSERT_EQ (tree.getType().toString(), "magic");
    ASSERT_EQ (tree.getNumChildren(), 2);

    const auto styles = tree.getChild (0);
    EXPECT_EQ (styles.getType().toString(), "Styles");
    ASSERT_EQ (styles.getNumChildren(), 1);
    EXPECT_TRUE (styles.getChild (0).isEquivalentTo (Mavrel::createDefaultStyle()));

    const auto root = tree.getChild (1);
    EXPECT_EQ (root.getType().toString(), "View");
    EXPECT_EQ (root["id"].toString(), "root");
    // The sizes must be stored as ints, not as doubles.
    EXPECT_TRUE (root["pos-width"].isInt());
    EXPECT_EQ ((int) root["pos-width"], 800);
    EXPECT_EQ ((int) root["pos-height"], 600);
    ASSERT_EQ (root.getNumChildren(), 1);

    const auto parameters = root.getChild (0);
    EXPECT_EQ (parameters.getType().toString(), "View");
    EXPECT_EQ (parameters["class"].toString(), "parameters nomargin");
    EXPECT_EQ (parameters.getNumChildren(), 0);
    // The only property is "class": the parameter view carries no id or caption.
    EXPECT_EQ (parameters.getNumProperties(), 1);
}

TEST (DefaultGuiTree, PlotsTakeTheEightColoursInTurnBeforeTheParameterView)
{
    KestraTest::StubProcessor processor;
    Mavrel::MagicProcessorState state (processor);
    // Nine sources, one more than there are colours, so the ninth shows the colour list starting
    // over.
    for (int i = 1; i <= 9; ++i)
        state.emplaceObject<QuietSource> (juce::Identifier ("source" + juce::String (i)));

    const auto root = rootViewOf (state.createDefaultGUITree());
    ASSERT_EQ (root.getNumChildren(), 2);

    const auto plots = root.getChild (0);
    EXPECT_EQ (plots["id"].toString(), "plot-view");
    EXPECT_EQ (plots["class"].toString(), "plot-view");
    EXPECT_EQ (root.getChild (1)["class"].toString(), "parameters nomargin");

    // The colours repeat every eight plots: source9, at index 8, takes 8 mod 8 = 0 and so gets
    // orange again.
    const juce::StringArray colours{"orange", "blue", "red", "silver", "green", "cyan", "brown", "white", "orange"};
    ASSERT_EQ (plots.getNumChildren(), colours.size());

    for (int i = 0; i < colours.size(); ++i)
    {
        const auto plot = plots.getChild (i);
        EXPECT_EQ (plot.getType().toString(), "Plot");
        // Each plot names its source by id, here source1 to source9 in turn.
        EXPECT_EQ (plot["source"].toString(), "source" + juce::String (i + 1));
        EXPECT_EQ (plot["class"].toString(), "transparent");
        EXPECT_EQ (plot["plot-color"].toString(), colours[i]) << i;
    }
}

// A group holding a bool parameter, a sub-group with a choice and a long-named float, then a
// float parameter.
class GroupedProcessor : public KestraTest::StubProcessor
{
public:
    // Builds outer = [on, inner = [mode, long], level] and adds it as the processor's one group;
    // the tree is expected to move inner ahead of on and level.
    GroupedProcessor()
    {
        auto inner = std::make_unique<juce::AudioProcessorParameterGroup> ("inner", "Inner", "|");
        inner->addChild (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"mode", 1}, "Mode",
                                                                       juce::StringArray{"a", "b"}, 0));
        inner->addChild (
            std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"long", 1}, longName, 0.0f, 1.0f, 0.5f));

        auto outer = std::make_unique<juce::AudioProcessorParameterGroup> ("outer", "Outer", "|");
        outer->addChild (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"on", 1}, "On", true));
        outer->addChild (std::move (inner));
        outer->addChild (
            std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"level", 1}, "Level", 0.0f, 1.0f, 0.5f));
        addParameterGroup (std::move (outer));
    }

    // At 70 characters this name is longer than the 64-character caption limit, so its caption
    // comes out cut short.
    const juce::String longName = juce::String::repeatedString ("abcdefghij", 7); // 70 characters
};

TEST (DefaultGuiTree, SubGroupsComeBeforeTheGroupsOwnParameters)
{
    GroupedProcessor processor;
    Mavrel::MagicProcessorState state (processor);

    const auto parameters = rootViewOf (state.createDefaultGUITree()).getChild (0);
    ASSERT_EQ (parameters.getNumChildren(), 1);

    const auto outer = parameters.getChild (0);
    EXPECT_EQ (outer.getType().toString(), "View");
    EXPECT_EQ (outer["caption"].toString(), "Outer");
    EXPECT_EQ (outer["class"].toString(), "group");

    // One expected child: its type, caption and parameter id; a null field is not checked.
    struct Expected
    {
        const char* type;
        const char* caption;
        const char* parameter;
    };

    // Compares a view's children in order with the expected list. ASSERT_EQ inside a lambda
    // returns only from the lambda, so a count mismatch skips that view's items but not the rest
    // of the test.
    const auto check = [] (const juce::ValueTree& view, std::initializer_list<Expected> expected)
    {
        ASSERT_EQ (view.getNumChildren(), (int) expected.size());
        int i = 0;
        for (const auto& e : expected)
        {
            const auto child = view.getChild (i++);
            EXPECT_EQ (child.getType().toString(), e.type);
            if (e.caption != nullptr)
            {
                EXPECT_EQ (child["caption"].toString(), e.caption);
            }
            if (e.parameter != nullptr)
            {
                EXPECT_EQ (child["parameter"].toString(), e.parameter);
            }
        }
    };

    // The inner group comes first, although it was added between "On" and "Level".
    check (outer, {{"View", "Inner", nullptr}, {"ToggleButton", "On", "on"}, {"Slider", "Level", "level"}});
    // The test expects a bool to map to ToggleButton, a choice to ComboBox and a float to Slider.
    // The caption of "long" is left unchecked here and checked below.
    check (outer.getChild (0), {{"ComboBox", "Mode", "mode"}, {"Slider", nullptr, "long"}});

    const auto longCaption = outer.getChild (0).getChild (1)["caption"].toString();
    // The group's parameters are listed depth-first in the order they were added (on, mode, long,
    // level), so index 2 is "long". Its caption must equal its name cut to 64 characters.
    EXPECT_EQ (longCaption, processor.getParameters()[2]->getName (64));
    EXPECT_EQ (longCaption.length(), 64);
}
} // namespace
