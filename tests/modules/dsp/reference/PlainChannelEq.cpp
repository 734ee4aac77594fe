/*
 * A sample-by-sample reference for the channel equaliser. Parameter values pass through linear
 * smoothers, and on every sample all five sections are redesigned from the smoothed values and run
 * in cascade on channels 0 and 1. prepare must follow the initial setParameter calls, because it
 * starts each smoother at the stored value without a ramp.
 */
#include "PlainChannelEq.h"

#include "modules/dsp/ChannelEqProcessor.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
using ChannelEqProcessor = Tessavon::CppFx::ChannelEq::Processor;

void PlainChannelEq::prepare (double sampleRate, int)
{
    rate = sampleRate;

    for (int i = 0; i < numParameters; ++i)
    {
        const auto isFrequency = i == ChannelEqProcessor::highpass || i == ChannelEqProcessor::lowShelfHz
                                 || i == ChannelEqProcessor::lowMidHz || i == ChannelEqProcessor::highMidHz
                                 || i == ChannelEqProcessor::highShelfHz;
        // Frequency parameters ramp over 30 ms and the others over 10 ms; at 48 kHz that is 1440
        // and 480 steps.
        smoothers[(size_t) i].reset ((int) std::floor ((isFrequency ? 0.03 : 0.01) * rate));
        smoothers[(size_t) i].setCurrentAndTargetValue (values[(size_t) i]);
    }

    for (auto& channel : histories)
        for (auto& history : channel)
            history = {};
}

void PlainChannelEq::setParameter (int index, double value)
{
    // Only the highpass frequency is clamped, to 24 to 400 Hz.
    values[(size_t) index] = index == ChannelEqProcessor::highpass ? std::clamp (value, 24.0, 400.0) : value;
}

void PlainChannelEq::process (double** channels, int, int numSamples)
{
    // Targets are read once per block, so a value set between blocks starts its ramp at the next
    // block.
    for (int i = 0; i < numParameters; ++i)
        smoothers[(size_t) i].setTargetValue (values[(size_t) i]);

    for (int n = 0; n < numSamples; ++n)
    {
        std::array<double, numParameters> current;

        for (int i = 0; i < numParameters; ++i)
        {
            smoothers[(size_t) i].getNextValue();
            current[(size_t) i] = smoothers[(size_t) i].getCurrentValue();
        }

        const auto weight = std::clamp (current[ChannelEqProcessor::highpassPower], 0.0, 1.0);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto x = channels[ch][n];
            auto y = x;

            for (int s = 0; s < 5; ++s)
            {
                const auto c = ChannelEqProcessor::designSection (s, current, rate);
                auto& h = histories[ch][s];
                const auto in = y;
                const auto out = c.b0 * in + c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2;
                h.x2 = h.x1;
                h.x1 = in;
                h.y2 = h.y1;
                // Feedback values below 1e-20 are stored as zero so silence decays to exactly 0;
                // the section's output itself is passed on unchanged.
                h.y1 = std::abs (out) < 1.0e-20 ? 0.0 : out;
                // Section 0's output is blended with the dry input by the highpassPower weight,
                // clamped to 0..1, while its history keeps the unblended output.
                y = s == 0 ? x + (out - x) * weight : out;
            }

            channels[ch][n] = y;
        }
    }
}
} // namespace KestraTest
