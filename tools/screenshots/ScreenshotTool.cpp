// kestra_screenshots: renders the registered scenes into PNG files.
//   kestra_screenshots --list                     prints every scene name, one a line
//   kestra_screenshots <folder> [scene names...]  writes <folder>/<name>.png for the named scenes, or all
// Exits with 1 when a name is unknown or given twice, or a scene cannot be rendered or written.

#include "SceneRegistry.h"
#include "support/VirtualScreen.h"

#include <algorithm>
#include <iostream>

namespace
{
// Renders one scene and writes it as <name>.png in the folder, printing the reason and returning
// false when either step fails.
bool writeScene (const KestraTools::Scene& scene, const juce::File& folder)
{
    const auto image = KestraTools::renderScene (scene);
    if (!image.isValid())
    {
        std::cerr << "scene " << scene.name << " gave no picture\n";
        return false;
    }

    const auto file = folder.getChildFile (scene.name + ".png");
    // FileOutputStream writes after any existing content, so without the delete an older, larger
    // PNG would keep its tail.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}

int run (const juce::StringArray& args)
{
    // Clashing names are refused before anything else, even for --list, since two scenes would
    // write the same file.
    const auto duplicates = KestraTools::SceneRegistry::duplicateNames();
    if (!duplicates.isEmpty())
    {
        std::cerr << "scene names given twice: " << duplicates.joinIntoString (", ") << "\n";
        return 1;
    }

    const auto scenes = KestraTools::SceneRegistry::all();
    // --list counts only as the sole argument; with further arguments it is taken as the folder
    // name.
    if (args.size() == 1 && args[0] == "--list")
    {
        for (const auto& scene : scenes)
            std::cout << scene.name << "\n";
        return 0;
    }

    if (args.isEmpty())
    {
        std::cerr << "usage: kestra_screenshots --list | <folder> [scene names...]\n";
        return 1;
    }

    // A relative folder is resolved against the working directory, and createDirectory also
    // succeeds when the folder already exists.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray wanted (args);
    wanted.remove (0);
    bool ok = true;
    // Every unknown name is reported, but this does not stop the known scenes from being written.
    for (const auto& name : wanted)
    {
        if (std::none_of (scenes.begin(), scenes.end(), [&] (const auto& scene) { return scene.name == name; }))
        {
            std::cerr << "no scene named " << name << "\n";
            ok = false;
        }
    }

    for (const auto& scene : scenes)
        if (wanted.isEmpty() || wanted.contains (scene.name))
            ok = writeScene (scene, folder) && ok;

    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The virtual screen is opened before JUCE is initialised and closed only after the
    // initialiser's scope ends, so the whole GUI run lies inside it.
    KestraTest::prepareVirtualScreen();
    auto result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (args);
    }
    KestraTest::closeVirtualScreen();
    return result;
}
