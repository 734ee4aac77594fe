#include "ModuleTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AllModulesSilenceTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;

// Every module type of the registry is built, and each one, created through the registry at its
// defaults and run as its node runs it, turns silence into silence on the main pair, with finite
// values on its value channels and finite gain reduction of 0 dB or below.
TEST (AllModules, EveryTypeTurnsSilenceIntoSilence)
{
    const auto* entries = getModuleEntries();

    for (int e = 0; e < ModuleTypes::numModuleTypes; ++e)
    {
        SCOPED_TRACE (entries[e].typeId);
        ASSERT_NE (entries[e].create, nullptr);

        for (const auto sampleRate : {44100.0, 96000.0})
        {
            KestraTest::ModuleTestHost host (entries[e].typeId, sampleRate, 512);
            auto buffer = host.makeBuffer (512);

            for (int block = 0; block < 8; ++block)
            {
                buffer.clear();
                host.process (buffer);

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const auto value = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (value)) << "channel " << ch << " sample " << i;

                        if (ch < 2)
                        {
                            ASSERT_EQ (value, 0.0) << "channel " << ch << " sample " << i << " at " << sampleRate;
                        }
                    }
            }

            for (int output = 0; output < host.module().getNumGainReductionValues(); ++output)
            {
                const auto reduction = host.module().getGainReductionValue (output);
                EXPECT_TRUE (std::isfinite (reduction) && reduction <= 0.0) << "output " << output << ": " << reduction;
            }
        }
    }
}
} // namespace AllModulesSilenceTests
