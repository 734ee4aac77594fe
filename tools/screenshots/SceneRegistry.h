#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace KestraTools
{
/** One named picture: a function that builds the component at the size and in the state to show,
    and the colour painted behind it. */
struct Scene
{
    juce::String name;
    std::function<std::unique_ptr<juce::Component>()> create;
    juce::Colour background{0xff26282c};
};

/** The scenes of every scene file, kept for the whole run. Scene files add theirs during static
    initialisation through SceneRegistration objects. Message thread only. */
class SceneRegistry
{
public:
    static void add (Scene scene);

    /** Every scene, sorted by name. */
    static std::vector<Scene> all();

    /** Names given to more than one scene. */
    static juce::StringArray duplicateNames();
};

/** Registers one scene from a scene file:
    const SceneRegistration verticalMeter { "meter-vertical", [] { ... } }; */
struct SceneRegistration
{
    SceneRegistration (const juce::String& name, std::function<std::unique_ptr<juce::Component>()> create,
                       juce::Colour background = juce::Colour (0xff26282c));
};

/** Runs the message loop for a moment, so that what a scene posted while being built (the fonts of
    canvas text items, an editor's start) is in place, as it is before a window first paints. */
void settleScene();

/** Paints the scene's component, with its children, over the scene's background colour. */
juce::Image renderScene (const Scene& scene);
} // namespace KestraTools
