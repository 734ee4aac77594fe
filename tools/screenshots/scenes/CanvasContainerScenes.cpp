// Canvas containers: nested containers laid out by position and as flex boxes, a tabbed container,
// an item group spread among its container's children, and the warnings of items whose parameter
// is missing. Each scene builds a small canvas design with the canvas builder and shows it in the
// canvas look, as the plug-in's editor does.

#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"

namespace CanvasContainerScenes
{
using Tessavon::SilentProcessor;

/** A processor with a float, a switch and a choice parameter that items can bind to. */
class SceneProcessor : public SilentProcessor
{
public:
    // Three parameters of different kinds under the IDs that the designs' "parameter" keys name:
    // gain is a float from 0 to 1 at 0.5, on is a switch that starts on, and mode is a choice that
    // starts at index 1, Hard.
    SceneProcessor()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        addParameter (new juce::AudioParameterBool (juce::ParameterID{"on", 1}, "On", true));
        addParameter (new juce::AudioParameterChoice (juce::ParameterID{"mode", 1}, "Mode",
                                                      juce::StringArray{"Soft", "Hard", "Warm"}, 1));
    }
};

/** Shows a canvas design whose root lays its children out by position. */
class CanvasScene final : public juce::Component
{
public:
    using Fill = std::function<void (juce::ValueTree& root)>;

    // The order matters: the parameter map is filled before the builder is created from the state,
    // the root is sized and filled before components are made, and the component is sized before
    // the layout reads its local bounds.
    CanvasScene (int width, int height, const Fill& fill)
    {
        state.setParameterFilter ({}); // every parameter, not only the rack's macros
        state.updateParameterMap();
        builder = Tessavon::Pellomir::CanvasBuilder::create (state);
        setLookAndFeel (builder->getLookAndFeel());

        auto root = builder->getGuiRootNode();
        root.setProperty ("background-color", "ff26282c", nullptr);
        // The size is set both as width and height and as pos-width and pos-height, so both pairs
        // agree.
        root.setProperty ("width", width, nullptr);
        root.setProperty ("height", height, nullptr);
        root.setProperty ("pos-width", width, nullptr);
        root.setProperty ("pos-height", height, nullptr);
        fill (root);

        setSize (width, height);
        builder->setParentComponent (this);
        builder->updateComponents();
        builder->updateLayout (getLocalBounds());
    }

    // The look-and-feel came from the builder, so it is cleared first, and the builder is detached
    // from this component before it is destroyed.
    ~CanvasScene() override
    {
        setLookAndFeel (nullptr);
        builder->setParentComponent (nullptr);
        builder.reset();
    }

private:
    // Declared in this order so the processor exists before the state binds to it, and the state
    // exists before the builder is created from it.
    SceneProcessor processor;
    Tessavon::Pellomir::CanvasState state{processor, {}};
    std::unique_ptr<Tessavon::Pellomir::CanvasBuilder> builder;
};

// The shared look of the containers; each scene adds or overrides keys through with().
const juce::NamedValueSet panel{{"background-color", "ff3a4a5a"},
                                {"border-color", "ff8899aa"},
                                {"border", 1},
                                {"radius", 4},
                                {"padding", 6},
                                {"caption-size", 18},
                                {"caption-color", "ffe0e0e0"}};

// Works on a copy taken by value, so the shared panel set never changes; keys in more replace keys
// of the same name, e.g. with (panel, {{"padding", 0}}) gives padding 0 and keeps the other six
// keys.
juce::NamedValueSet with (juce::NamedValueSet properties, const juce::NamedValueSet& more)
{
    for (const auto& property : more)
        properties.set (property.name, property.value);
    return properties;
}

const KestraTools::SceneRegistration nestedContainers{
    "canvas-nested-containers", []
    {
        return std::make_unique<CanvasScene> (
            480, 300,
            [] (juce::ValueTree& root)
            {
                // The outer panel gets a caption on top of the shared look and holds the slider,
                // the button and the flexbox row.
                auto outer = KestraTools::appendDesignNode (root, "View", {10, 10, 460, 280},
                                                            with (panel, {{"caption", "Contents"}}));
                KestraTools::appendDesignNode (outer, "Slider", {10, 10, 120, 120}, {{"parameter", "gain"}});
                // The "50%" pos-x replaces the rectangle's 0, because appendDesignNode sets the
                // extra properties after the bounds.
                KestraTools::appendDesignNode (outer, "Button", {0, 10, 80, 30},
                                               {{"pos-x", "50%"}, {"parameter", "on"}});

                auto row = KestraTools::appendDesignNode (
                    outer, "View", {10, 140, 430, 100},
                    with (panel,
                          {{"caption", "Flexbox row"}, {"display", "flexbox"}, {"background-color", "ff4a3a5a"}}));
                // Three green panels with a margin of 4 and no bounds of their own, placed inside
                // the flexbox row.
                for (int i = 0; i < 3; ++i)
                    KestraTools::appendDesignNode (row, "View", {},
                                                   with (panel, {{"background-color", "ff6f8f4f"}, {"margin", 4}}));
            });
    }};

const KestraTools::SceneRegistration tabbedContainer{
    "canvas-tabbed-container", []
    {
        return std::make_unique<CanvasScene> (
            360, 220,
            [] (juce::ValueTree& root)
            {
                // A tabbed panel with 28-pixel tabs and no padding, overriding the shared padding
                // of 6.
                auto tabs = KestraTools::appendDesignNode (
                    root, "View", {10, 10, 340, 200},
                    with (panel, {{"display", "tabbed"}, {"tab-height", 28}, {"padding", 0}}));
                // Each page uses its colour for both its tab and its background; the third page
                // has an empty caption.
                const std::pair<const char*, const char*> pages[] = {{"Levels", "ff3f6f8f"},
                                                                     {"Filter", "ff6f4f8f"},
                                                                     {"", "ff8f6f3f"}};
                for (const auto& [name, colour] : pages)
                {
                    auto page = KestraTools::appendDesignNode (tabs, "View", {},
                                                               {{"tab-caption", name},
                                                                {"tab-color", colour},
                                                                {"background-color", colour},
                                                                {"margin", 6},
                                                                {"radius", 6}});
                    KestraTools::appendDesignNode (page, "Slider", {20, 20, 100, 100}, {{"parameter", "gain"}});
                }
            });
    }};

const KestraTools::SceneRegistration groupsAndWarnings{
    "canvas-groups-and-warnings", []
    {
        auto scene = std::make_unique<CanvasScene> (
            420, 240,
            [] (juce::ValueTree& root)
            {
                auto box = KestraTools::appendDesignNode (root, "View", {10, 10, 400, 220},
                                                          with (panel, {{"caption", "Group"}}));
                // The group is bound to gain and holds a slider on gain and a button on on; the
                // list beside it is bound to the choice parameter.
                auto group = KestraTools::appendDesignNode (box, "ItemGroup", {}, {{"parameter", "gain"}});
                KestraTools::appendDesignNode (group, "Slider", {10, 10, 100, 100}, {{"parameter", "gain"}});
                KestraTools::appendDesignNode (group, "Button", {10, 120, 100, 30}, {{"parameter", "on"}});
                KestraTools::appendDesignNode (box, "List", {10, 160, 100, 30}, {{"parameter", "mode"}});

                // A parameter that does not exist, and one of the wrong kind for a button.
                KestraTools::appendDesignNode (box, "Slider", {130, 10, 100, 100}, {{"parameter", "noSuchParameter"}});
                KestraTools::appendDesignNode (box, "Button", {250, 10, 120, 40}, {{"parameter", "gain"}});
            });
        // Settled after the canvas is built, so whatever it posted while building is in place
        // before the picture is painted.
        KestraTools::settleScene();
        return scene;
    }};
} // namespace CanvasContainerScenes
