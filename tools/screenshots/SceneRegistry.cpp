/*
 * Keeps the scenes that scene files register during static initialisation in one list, and hands
 * them out sorted by name or checked for clashing names. renderScene builds a scene's component
 * and paints it into a new image.
 */
#include "SceneRegistry.h"

#include <algorithm>

namespace KestraTools
{
namespace
{
// The list is a function-local static, so it is built on the first call and exists before any
// registration made from another file's static initialiser.
std::vector<Scene>& scenes()
{
    static std::vector<Scene> registered;
    return registered;
}
} // namespace

void SceneRegistry::add (Scene scene)
{
    scenes().push_back (std::move (scene));
}

std::vector<Scene> SceneRegistry::all()
{
    // Sorts a copy, which leaves the registered order in place for duplicateNames; stable_sort
    // keeps same-named scenes in registration order.
    auto sorted = scenes();
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Scene& a, const Scene& b) { return a.name < b.name; });
    return sorted;
}

juce::StringArray SceneRegistry::duplicateNames()
{
    juce::StringArray seen, duplicates;
    for (const auto& scene : scenes())
    {
        // A name registered three times is still listed only once, because addIfNotAlreadyThere
        // skips repeats.
        if (seen.contains (scene.name))
            duplicates.addIfNotAlreadyThere (scene.name);
        seen.add (scene.name);
    }
    return duplicates;
}

SceneRegistration::SceneRegistration (const juce::String& name,
                                      std::function<std::unique_ptr<juce::Component>()> create, juce::Colour background)
{
    SceneRegistry::add ({name, std::move (create), background});
}

void settleScene()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

juce::Image renderScene (const Scene& scene)
{
    const auto component = scene.create();
    // A null or zero-sized component gives an invalid image, which writeScene reports as no
    // picture.
    if (component == nullptr || component->getWidth() <= 0 || component->getHeight() <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, component->getWidth(), component->getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (scene.background);
    component->paintEntireComponent (g, true);
    return image;
}
} // namespace KestraTools
