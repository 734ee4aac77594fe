/*
 * Works out the latency a module's node would report and measures the module's actual delay, so
 * that tests can compare the two numbers. reportedLatency adds the module's own latency samples to
 * the value of each latency parameter, then rounds the total half to even. measuredDelay lets the
 * module settle on silence, sends one impulse, and counts samples until channel 0 first turns
 * non-zero.
 */
#include "LatencyProbe.h"

#include "modules/dsp/ModuleMath.h"

namespace KestraTest
{
int LatencyProbe::reportedLatency (ModuleTestHost& host)
{
    auto& module = host.module();
    // A negative module latency counts as zero.
    auto total = (double) std::max (0, module.getLatencySamples());
    const auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();

    for (int i = 0; i < module.getNumParameters(); ++i)
    {
        module.getParameterInfo (i, info.get());

        // Unit 1 is milliseconds and is converted to samples. For example, 1.5 ms at 48 kHz adds
        // 72 samples. Unit 2 adds the parameter value as samples directly.
        if (info->latencyUnit == 1)
            total += host.getParameter (i) * host.getSampleRate() / 1000.0;
        else if (info->latencyUnit == 2)
            total += host.getParameter (i);
    }

    return (int) Tessavon::CppFx::roundHalfToEven (total);
}

int LatencyProbe::measuredDelay (ModuleTestHost& host, int blockSize, double impulseHeight)
{
    auto buffer = host.makeBuffer (blockSize);
    // At 48 kHz this is 2400 settle samples and 4800 listen samples. Both loops step in whole
    // blocks, so each can run up to one block past its length.
    const auto settleSamples = (int) (0.05 * host.getSampleRate());
    const auto listenSamples = (int) (0.1 * host.getSampleRate());

    for (int done = 0; done < settleSamples; done += blockSize)
    {
        buffer.clear();
        host.process (buffer);
    }

    for (int done = 0; done < listenSamples; done += blockSize)
    {
        buffer.clear();

        // Only sample 0 of the first listen block carries the impulse, so done + i counts samples
        // from the impulse.
        if (done == 0)
            buffer.setSample (0, 0, impulseHeight);

        host.process (buffer);

        for (int i = 0; i < blockSize; ++i)
            if (buffer.getSample (0, i) != 0.0)
                return done + i;
    }

    return -1;
}
} // namespace KestraTest
