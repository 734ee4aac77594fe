/*
 * Filters stereo audio one sample at a time. setParameter stores slope, shape, frequency,
 * resonance and linear gain. process glides each value toward what is stored. Lowpass or highpass
 * with slope 0 runs a one-pole filter per channel. Every other case redesigns the current shape's
 * section each sample and runs both channels through it.
 */
#include "PlainFilter.h"

#include <algorithm>
#include <cmath>

namespace KestraTest
{
void PlainFilter::prepare (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate;
    lowpassStates[0] = lowpassStates[1] = highpassStates[0] = highpassStates[1] = 0.0;

    for (auto& section : sections)
        section.reset (std::max (1, maximumBlockSize));

    // The glides start at the stored values, so the first block does not sweep.
    frequencyGlide.reset (frequency);
    resonanceGlide.reset (resonance);
    gainGlide.reset (linearGain);
}

void PlainFilter::setParameter (int index, double value)
{
    switch (index)
    {
        case 0:
            slope = (int) value;
            break;
        case 1:
            shape = (int) value;
            break;
        case 2:
            frequency = value;
            break;
        case 3:
            resonance = value;
            break;
        case 4:
            // Gain arrives in dB and is stored as linear; 6 dB becomes about 2.
            linearGain = std::pow (10.0, 0.05 * value);
            break;
        default:
            break;
    }
}

void PlainFilter::process (double** channels, int, int numSamples)
{
    // Targets are set once per block, so changes made between blocks arrive as glides.
    frequencyGlide.setTarget (frequency, rate);
    resonanceGlide.setTarget (resonance, rate);
    gainGlide.setTarget (linearGain, rate);

    const auto current = (Shape) shape;
    const auto onePole = (current == Shape::lowpass || current == Shape::highpass) && slope == 0;
    auto& section = sections[(size_t) shape];

    for (int n = 0; n < numSamples; ++n)
    {
        const auto f = frequencyGlide.next();
        const auto r = resonanceGlide.next();
        const auto g = gainGlide.next();

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& x = channels[ch][n];

            if (onePole)
            {
                // With f = 1 kHz at 48 kHz the coefficient is about 0.123. The clamp keeps the
                // state moving without overshooting.
                const auto coefficient = std::clamp (1.0 - std::exp (-6.283185307179586 * f / rate), 0.00001, 0.99999);
                // Lowpass and highpass keep separate states, so switching shape does not carry
                // one's memory into the other.
                auto& state = current == Shape::highpass ? highpassStates[ch] : lowpassStates[ch];
                state += (x - state) * coefficient;
                // Highpass output is the input minus the lowpass state.
                x = current == Shape::highpass ? x - state : state;
            }
            else
            {
                // Coefficients depend only on the glided values, so redesigning once at channel 0
                // serves both channels.
                if (ch == 0)
                    section.update (f, Section::resonanceToQ (current, r), g, rate);

                x = section.process (ch, x);
            }
        }
    }
}
} // namespace KestraTest
