// Writes the seeds and regression inputs of every fuzz target as files, one folder per target,
// to start local fuzzing from: kestra_fuzz_corpus <folder>

#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kestra_fuzz_corpus <folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    for (const auto& target : Tessavon::Fuzz::getTargets())
    {
        const auto folder = root.getChildFile (target.name);

        if (!folder.createDirectory())
            return 1;

        auto inputs = Tessavon::Fuzz::makeSeeds (target.name);

        for (auto& input : Tessavon::Fuzz::makeRegressionInputs (target.name))
            inputs.push_back (std::move (input));

        for (size_t i = 0; i < inputs.size(); ++i)
            if (!folder.getChildFile ("seed-" + juce::String ((int) i))
                     .replaceWithData (inputs[i].getData(), inputs[i].getSize()))
                return 1;

        std::cout << target.name << ": " << inputs.size() << " inputs\n";
    }

    return 0;
}
