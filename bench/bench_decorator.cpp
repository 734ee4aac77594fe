/*
 * Measures configureDecorator across a built design, with one style-key lookup per item as a
 * yardstick. Design registers a plain Label factory and writes ten style classes into the current
 * stylesheet. It then adds twenty views of ten labels, each naming three classes, builds and lays
 * them out in an 800 x 600 parent, and collects the items it finds. Both benchmarks construct the
 * same Design, so they differ only in the per-item work inside the loop.
 */
#include "common/SilentProcessor.h"
#include "design/GuiItem.h"
#include "design/MagicGUIBuilder.h"
#include "design/state/MagicProcessorState.h"

#include <benchmark/benchmark.h>

namespace DecoratorBench
{
// Full configuration (configureDecorator) of 200 items in 20 views of a design whose items name
// three classes each and whose classes carry decoration, flex and position keys, against single
// style lookups of one key on the same items.

namespace
{
using NoParameters = Tessavon::SilentProcessor;

class PlainItem : public Mavrel::GuiItem
{
public:
    PlainItem (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node)
        : GuiItem (builder, node)
    {
        addAndMakeVisible (widget);
    }

    juce::Component* getWrappedComponent() override { return &widget; }

private:
    juce::Component widget;
};

class Builder : public Mavrel::MagicGUIBuilder
{
public:
    explicit Builder (Mavrel::MagicGUIState& state)
        : MagicGUIBuilder (state)
    {
        registerFactory (
            "Label",
            [] (MagicGUIBuilder& builder, const juce::ValueTree& node) -> std::unique_ptr<Mavrel::GuiItem>
            { return std::make_unique<PlainItem> (builder, node); },
            false, "Label");
    }
};

constexpr int numClasses = 10;
constexpr int numGroups = 20;
constexpr int itemsPerGroup = 10; // 200 items

// Each class sets a few of these; the rest come from the items, their type or the defaults.
const std::pair<const char*, juce::var> classKeys[] = {
    {"margin", "2 4"},
    {"padding", 3},
    {"border", 1},
    {"radius", 4},
    {"caption", "Level"},
    {"caption-placement", "bottom-left"},
    {"caption-size", 14},
    {"background-color", "ff303030"},
    {"border-color", "ff808080"},
    {"caption-color", "ffe0e0e0"},
    {"background-gradient", "linear-gradient(90,0% ff202020,100% ff404040)"},
    {"flex-grow", 2},
    {"min-width", 40},
    {"tab-caption", "Page"},
};

struct Design
{
    Design()
    {
        auto& stylesheet = builder.getStylesheet();
        auto style = stylesheet.getCurrentStyle();
        auto classes = style.getOrCreateChildWithName ("Classes", nullptr);

        for (int c = 0; c < numClasses; ++c)
        {
            juce::ValueTree styleClass ("class-" + juce::String (c));
            // Class c takes every third key starting at c % 3. Classes 0, 3, 6 and 9 get margin,
            // radius, caption-size, caption-color and min-width, while classes with c % 3 of 2 get
            // only four keys.
            for (int k = c % 3; k < (int) std::size (classKeys); k += 3)
                styleClass.setProperty (classKeys[k].first, classKeys[k].second, nullptr);
            classes.appendChild (styleClass, nullptr);
        }

        auto root = builder.getGuiRootNode();
        for (int g = 0; g < numGroups; ++g)
        {
            juce::ValueTree group ("View");
            root.appendChild (group, nullptr);

            for (int i = 0; i < itemsPerGroup; ++i)
            {
                const auto n = g * itemsPerGroup + i;
                juce::ValueTree item ("Label");
                item.setProperty ("id", "item-" + juce::String (n), nullptr);
                // Item n names classes n % 10, (n + 3) % 10 and (n + 7) % 10. Item 12 names
                // class-2, class-5 and class-9, and class-9 is the one of those carrying
                // caption-size.
                item.setProperty ("class",
                                  "class-" + juce::String (n % numClasses) + " class-"
                                      + juce::String ((n + 3) % numClasses) + " class-"
                                      + juce::String ((n + 7) % numClasses),
                                  nullptr);
                item.setProperty ("pos-x", "10%", nullptr);
                item.setProperty ("pos-width", 80, nullptr);
                group.appendChild (item, nullptr);
            }
        }

        parent.setBounds (0, 0, 800, 600);
        builder.setParentComponent (&parent);
        builder.updateComponents();
        builder.updateLayout (parent.getLocalBounds());

        // Nodes with no built item are skipped here, and the size check in configureDecorator
        // reports the shortfall.
        for (const auto& group : root)
            for (const auto& node : group)
                if (auto* item = builder.getRootItem()->findItemForNode (node))
                    items.push_back (item);
    }

    // Detaches the builder from the parent before any member is destroyed.
    ~Design() { builder.setParentComponent (nullptr); }

    // Declared first, so JUCE is initialised before the processor and components are made and shut
    // down only after they are gone.
    juce::ScopedJuceInitialiser_GUI juce;
    NoParameters processor;
    Mavrel::MagicProcessorState state{processor};
    juce::Component parent;
    Builder builder{state};
    std::vector<Mavrel::GuiItem*> items;
};

void configureDecorator (benchmark::State& benchState)
{
    Design design;
    if (design.items.size() != numGroups * itemsPerGroup)
        benchState.SkipWithError ("the design did not build every item");

    for (auto _ : benchState)
    {
        for (auto* item : design.items)
            item->configureDecorator();

        // Configuration posts each item's visibility switch; delivering them is not measured.
        benchState.PauseTiming();
        // Runs the message loop for up to 5 ms so the posted switches are delivered and do not
        // pile up across iterations.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        benchState.ResumeTiming();
    }

    benchState.SetItemsProcessed (benchState.iterations() * (int64_t) design.items.size());
}

// Calibration: one style lookup (through the classes) per item.
void oneStyleLookupPerItem (benchmark::State& benchState)
{
    Design design;
    const auto& stylesheet = design.builder.getStylesheet();
    const juce::Identifier key ("caption-size");

    for (auto _ : benchState)
        for (auto* item : design.items)
            benchmark::DoNotOptimize (stylesheet.getStyleProperty (key, item->getConfigNode()));

    benchState.SetItemsProcessed (benchState.iterations() * (int64_t) design.items.size());
}
} // namespace

BENCHMARK (configureDecorator)->Unit (benchmark::kMicrosecond);
BENCHMARK (oneStyleLookupPerItem)->Unit (benchmark::kMicrosecond);
} // namespace DecoratorBench
