// The libFuzzer executable of every target: it runs the target its name gives (fuzz_<target>, a
// link to it), so that the targets share one build.

#include "fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
const Tessavon::Fuzz::Target* target = nullptr;

/** The target named by the program's file name after its "fuzz_" prefix. */
const Tessavon::Fuzz::Target* targetCalled (std::string_view programPath)
{
    const auto name = programPath.substr (programPath.find_last_of ('/') + 1);
    constexpr std::string_view prefix = "fuzz_";

    if (name.substr (0, prefix.size()) != prefix)
        return nullptr;

    return Tessavon::Fuzz::findTarget (name.substr (prefix.size()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    target = *argc > 0 ? targetCalled ((*argv)[0]) : nullptr;

    if (target == nullptr)
    {
        std::fprintf (stderr, "Run this program through one of its links fuzz_<target>; the targets:\n");

        for (const auto& each : Tessavon::Fuzz::getTargets())
            std::fprintf (stderr, "  fuzz_%s\n", each.name);

        std::exit (2);
    }

    juce::MessageManager::getInstance();

    // One empty input first builds what the target keeps between inputs (the plug-in targets'
    // instance takes seconds under the sanitizers), so that the fuzzer's timeout measures inputs.
    const std::uint8_t empty = 0;
    target->run (&empty, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    target->run (data, size);
    return 0;
}
