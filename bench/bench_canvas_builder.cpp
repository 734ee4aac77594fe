/*
 * Times the canvas builder on one fixed design. Design clears a fresh builder's root, adds ten
 * views of 29 knobs, binds each knob by ID to one of Front's float parameters, and attaches an 800
 * x 600 parent. One benchmark rebuilds every item with updateComponents in each iteration. The
 * other builds once and then times only updateLayout, which keeps layout cost apart from item
 * creation. The ten views plus 290 knobs make up the 300 items counted per iteration.
 */
#include "canvas/CanvasBuilder.h"
#include "canvas/GuiItem.h"
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"

#include <benchmark/benchmark.h>

namespace CanvasBuilderBench
{
// The canvas builder: making the items of a design of 300 items (a root with ten containers of
// thirty bound items each), and one resize of the built design.

namespace
{
// Supplies parameters p0 to p29, each ranged 0 to 1 with default 0.5, so the knobs' parameter
// properties name real float parameters.
struct Front : public Tessavon::SilentProcessor
{
    Front()
    {
        for (int i = 0; i < 30; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID{"p" + juce::String (i), 1},
                                                         "P" + juce::String (i), 0.0f, 1.0f, 0.5f));
    }
};

/** A canvas item around a plain component; binding checks a continuous parameter. */
class BenchItem : public Tessavon::Pellomir::GuiItem
{
public:
    BenchItem (Tessavon::Pellomir::CanvasBuilder& builder, const juce::ValueTree& node)
        : GuiItem (builder, node)
    {
        expectedParameterKind = continuousKind;
        addAndMakeVisible (widget);
    }

    juce::Component* getWrappedComponent() override { return &widget; }

private:
    juce::Component widget;
};

std::unique_ptr<Mavrel::GuiItem> makeBenchItem (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    // The cast is to a reference, so it throws std::bad_cast if a builder that is not a
    // CanvasBuilder ever calls this factory.
    return std::make_unique<BenchItem> (dynamic_cast<Tessavon::Pellomir::CanvasBuilder&> (builder), node);
}

struct Design
{
    Design()
    {
        builder = Tessavon::Pellomir::CanvasBuilder::create (state);
        builder->registerFactory ("Knob", &makeBenchItem, false, "Knob");
        auto root = builder->getGuiRootNode();
        // Removes whatever the builder placed under its root, so the design holds exactly the
        // nodes added below.
        root.removeAllChildren (nullptr);

        for (int c = 0; c < 10; ++c)
        {
            juce::ValueTree container ("View");
            // Two rows of five 160 x 300 views tile the 800 x 600 parent; view 7 lands at x 320, y
            // 300.
            container.setProperty ("pos-x", (c % 5) * 160, nullptr).setProperty ("pos-y", (c / 5) * 300, nullptr);
            container.setProperty ("pos-width", 160, nullptr).setProperty ("pos-height", 300, nullptr);

            for (int i = 0; i < 29; ++i)
            {
                juce::ValueTree knob ("Knob");
                knob.setProperty ("parameter", "p" + juce::String (i), nullptr);
                // Three columns of 48 x 28 knobs on a 50 x 30 grid; knob 28 lands at x 50, y 270,
                // inside its 300-pixel view.
                knob.setProperty ("pos-x", (i % 3) * 50, nullptr).setProperty ("pos-y", (i / 3) * 30, nullptr);
                knob.setProperty ("pos-width", 48, nullptr).setProperty ("pos-height", 28, nullptr);
                container.appendChild (knob, nullptr);
            }

            root.appendChild (container, nullptr);
        }

        parent.setSize (800, 600);
        builder->setParentComponent (&parent);
    }

    Front front;
    Tessavon::Pellomir::CanvasState state{front, {}};
    juce::Component parent;
    // Declared last, so it is destroyed before the parent and state it refers to.
    std::unique_ptr<Tessavon::Pellomir::CanvasBuilder> builder;
};

void canvasBuildThreeHundredItems (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Design design;

    for (auto _ : bench)
        design.builder->updateComponents();

    bench.SetItemsProcessed (bench.iterations() * 300);
}
BENCHMARK (canvasBuildThreeHundredItems)->Unit (benchmark::kMillisecond);

void canvasResizeThreeHundredItems (benchmark::State& bench)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Design design;
    design.builder->updateComponents();
    int width = 800;

    for (auto _ : bench)
    {
        // Alternating widths makes every call a real change of size rather than a repeat of the
        // last bounds.
        width = width == 800 ? 1200 : 800;
        design.builder->updateLayout ({0, 0, width, 600});
    }
}
BENCHMARK (canvasResizeThreeHundredItems)->Unit (benchmark::kMicrosecond);
} // namespace
} // namespace CanvasBuilderBench
