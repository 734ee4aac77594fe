#include "ModuleTestHost.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace HighFrequencyStabilityTests
{
using namespace Tessavon;
using namespace Tessavon::CppFx;

// At rates below twice a frequency range's top, settings above half the rate are designed just
// below it: the output stays bounded on ordinary input instead of growing without end.
TEST (HighFrequencySettings, StayBoundedAtLowRates)
{
    const auto* entries = getModuleEntries();
    const float positions[] = {0.0f, 0.5f, 1.0f};

    for (int e = 0; e < ModuleTypes::numModuleTypes; ++e)
    {
        SCOPED_TRACE (entries[e].typeId);

        for (const auto sampleRate : {22050.0, 32000.0})
            for (const auto position : positions)
            {
                SCOPED_TRACE (testing::Message() << sampleRate << " Hz, others at " << position);
                KestraTest::ModuleTestHost host (entries[e].typeId, sampleRate, 512);
                auto info = std::make_unique<ParameterInfo>();

                for (int p = 0; p < host.module().getNumParameters(); ++p)
                {
                    host.module().getParameterInfo (p, info.get());
                    const auto isFrequency = juce::String (info->unit) == "Hz";
                    const auto fraction = isFrequency ? 1.0f : position;

                    if (juce::String (info->id) != "device/enabled")
                        host.setParameter (p, info->minimum + fraction * (info->maximum - info->minimum));
                }

                auto buffer = host.makeBuffer (512);
                const auto input = KestraTest::noise ((int) sampleRate, e + 1);
                const auto numBlocks = (int) input.size() / 512;
                auto earlyPeak = 0.0, latePeak = 0.0;

                for (int block = 0; block < numBlocks; ++block)
                {
                    const auto start = block * 512;
                    buffer.clear();

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                            buffer.setSample (ch, i, 0.5 * input[(size_t) (start + i)]);

                    host.process (buffer);

                    auto& peak = block < numBlocks / 2 ? earlyPeak : latePeak;

                    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
                        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, 512));
                }

                // The largest legitimate gain of any module is below 60 dB; growth shows as a later
                // half louder than the first.
                EXPECT_LT (latePeak, 1000.0);
                EXPECT_LT (latePeak, 1.5 * earlyPeak + 1.0e-9);
            }
    }
}
} // namespace HighFrequencyStabilityTests
