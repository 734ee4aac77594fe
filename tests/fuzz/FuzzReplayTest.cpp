#include "fuzz/FuzzSeeds.h"
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Fuzz::Target;

/** Deterministic variations of a seed: every truncation point of a coarse grid and single-byte
    changes spread over it, so that CI runs a little of what the fuzzer does. */
std::vector<juce::MemoryBlock> mutations (const juce::MemoryBlock& seed)
{
    std::vector<juce::MemoryBlock> variants;
    const auto size = seed.getSize();
    const auto step = juce::jmax ((size_t) 1, size / 16);

    for (size_t length = 0; length < size; length += step)
        variants.emplace_back (seed.getData(), length);

    for (size_t position = 0; position < size; position += step)
        for (const auto value : {0x00, 0x7f, 0x80, 0xc1, 0xff})
        {
            auto changed = seed;
            changed[position] = (char) value;
            variants.push_back (std::move (changed));
        }

    return variants;
}

void run (const Target& target, const juce::MemoryBlock& input)
{
    target.run (static_cast<const std::uint8_t*> (input.getData()), input.getSize());
}

/** The crashers found by fuzzing: fuzz/crashers/<target>.<what>.hex. */
juce::Array<juce::File> crashersOf (const Target& target)
{
    return juce::File (KESTRA_FUZZ_CRASHERS_DIR)
        .findChildFiles (juce::File::findFiles, false, juce::String (target.name) + ".*.hex");
}
} // namespace

// Every target reads its seeds, the inputs that once broke a reader and every crasher the
// fuzzer found, and a few hundred variations of its seeds, without a crash or a broken promise
// (a target stops the program when it finds one).
TEST (FuzzReplay, EveryTargetSurvivesItsCorpusAndKnownCrashers)
{
    for (const auto& target : Tessavon::Fuzz::getTargets())
    {
        SCOPED_TRACE (target.name);
        const auto seeds = Tessavon::Fuzz::makeSeeds (target.name);
        EXPECT_FALSE (seeds.empty());

        for (const auto& seed : seeds)
        {
            run (target, seed);

            for (const auto& variant : mutations (seed))
                run (target, variant);
        }

        for (const auto& input : Tessavon::Fuzz::makeRegressionInputs (target.name))
            run (target, input);

        for (const auto& file : crashersOf (target))
        {
            const auto input = Tessavon::Fuzz::fromHex (file.loadFileAsString());
            EXPECT_FALSE (input.isEmpty()) << file.getFileName();
            run (target, input);
        }
    }
}

TEST (FuzzReplay, HexCrasherFilesReadBack)
{
    const auto bytes = Tessavon::Fuzz::fromHex ("41 42\n43");
    EXPECT_EQ (bytes.toString(), "ABC");
    EXPECT_TRUE (Tessavon::Fuzz::fromHex ("4").isEmpty());
    EXPECT_TRUE (Tessavon::Fuzz::fromHex ("zz").isEmpty());
}
