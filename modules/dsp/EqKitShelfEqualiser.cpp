/*
 * Conditions and stores the shelf parameters, then moves frequency, gain and Q towards them with
 * ramps and redesigns the biquad whenever the ramped values change. Three gain/Q pairs are held at
 * once, and the shelf type picks which pair the gain and Q ramps follow. process runs both
 * channels with fixed coefficients when no ramp moves, and sample by sample with redesigns
 * otherwise. Out-of-range input or history clears both histories.
 */
#include "modules/dsp/EqKitShelfEqualiser.h"

#include "modules/dsp/EqKitParameterRange.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/NonFiniteAudio.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::EqKit
{
namespace
{
// Range and step for each parameter, in index order; shelfType takes 0, 1 or 2.
constexpr ParameterRange ranges[ShelfEqualiser::numParameters] = {
    {20.0, 20000.0, 1.0}, {-12.0, 12.0, 0.01}, {-24.0, 24.0, 0.01}, {-48.0, 48.0, 0.01},
    {0.1, 1.1, 0.001},    {0.1, 1.8, 0.001},   {0.1, 2.0, 0.001},   {0.0, 2.0, 1.0},
};
} // namespace

ShelfEqualiser::ShelfEqualiser (const Settings& s)
    : settings (s)
    , frequency (s.defaultFrequency)
{
}

void ShelfEqualiser::setParameter (int index, float newValue) noexcept
{
    // Out-of-table indexes and values that isUsableParameterValue rejects change nothing.
    if (index < 0 || index >= numParameters || !isUsableParameterValue (newValue))
        return;

    const auto value = ranges[index].condition (newValue);

    switch (index)
    {
        case frequencyIndex:
            frequency = value;
            break;
        case gainAIndex:
            gains[0] = value;
            break;
        case gainBIndex:
            gains[1] = value;
            break;
        case gainCIndex:
            gains[2] = value;
            break;
        case qAIndex:
            qs[0] = value;
            break;
        case qBIndex:
            qs[1] = value;
            break;
        case qCIndex:
            qs[2] = value;
            break;
        case shelfTypeIndex:
            // Already snapped to a whole step between 0 and 2.
            shelfType = (int) value;
            break;
        default:
            break;
    }
}

// Shelf types 1 and 2 pick their own pair; every other value picks pair 0.
static int selectedPair (int shelfType) noexcept
{
    return shelfType == 1 || shelfType == 2 ? shelfType : 0;
}

double ShelfEqualiser::getSelectedGain() const noexcept
{
    return gains[selectedPair (shelfType)];
}

double ShelfEqualiser::getSelectedQ() const noexcept
{
    return qs[selectedPair (shelfType)];
}

// Puts every ramp on its target, so the next process takes the steady path.
void ShelfEqualiser::settle() noexcept
{
    frequencyRamp.setCurrentAndTargetValue (frequency);
    gainRamp.setCurrentAndTargetValue (getSelectedGain());
    qRamp.setCurrentAndTargetValue (getSelectedQ());
}

void ShelfEqualiser::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    for (auto& h : history)
        h.reset();

    // Ramp lengths in whole samples: at 48000 Hz, 480 for gain and Q; the frequency length scales
    // with frequencyRampSeconds.
    const auto tenMilliseconds = (int) std::floor (sampleRate * 0.01);
    frequencyRamp.reset ((int) std::floor (sampleRate * settings.frequencyRampSeconds));
    gainRamp.reset (tenMilliseconds);
    qRamp.reset (tenMilliseconds);

    frequencyRamp.setCurrentAndTargetValue (frequency);
    gainRamp.setCurrentAndTargetValue (getSelectedGain());
    qRamp.setCurrentAndTargetValue (getSelectedQ());

    // Cache back on its no-value markers, so later comparisons are not made against a design from
    // the old rate.
    cachedFrequency = noFrequency;
    cachedGain = noGain;
    cachedQ = noQ;

    // Without designsAtPrepare, designIfChanged in process does the first design.
    if (settings.designsAtPrepare)
        design (frequency, getSelectedGain(), getSelectedQ());

    prepared = true;
}

void ShelfEqualiser::designIfChanged (double f, double gain, double q) noexcept
{
    if (f != cachedFrequency || gain != cachedGain || q != cachedQ)
        design (f, gain, q);
}

void ShelfEqualiser::design (double f, double gain, double q) noexcept
{
    // Design frequency held between 1 Hz and 49 % of the rate: at 48000 Hz, at most 23520 Hz.
    const auto designFrequency = f < 1.0 ? 1.0 : std::min (f, 0.49 * sampleRate);
    const auto w = 2.0 * juce::MathConstants<double>::pi * designFrequency / sampleRate;
    const auto slope = std::max (q, 0.001);
    // amplitude is the square root of the linear gain, 10^(gain/40): +12 dB gives 10^0.3, about
    // 1.995.
    const auto amplitude = std::sqrt (std::pow (10.0, 0.05 * gain));

    coefficients = settings.kind == Kind::lowShelf ? BiquadCoefficients::makeLowShelf (w, slope, amplitude)
                                                   : BiquadCoefficients::makeHighShelf (w, slope, amplitude);
    // Caches the unclamped values, which are the ones designIfChanged compares.
    cachedFrequency = f;
    cachedGain = gain;
    cachedQ = q;
}

void ShelfEqualiser::process (double* const* channels, int numChannels, int numSamples) noexcept
{
    // Needs both channels of the pair; with fewer than two, the block is left as it is.
    if (numSamples < 1 || numChannels < 2 || channels == nullptr)
        return;

    if (!prepared)
        prepare (sampleRate);

    // Scanned before filtering, because filtering overwrites the samples.
    const auto firstOutOfRange = findFirstOutOfRange (channels, 2, numSamples);
    frequencyRamp.setTargetValue (frequency);
    gainRamp.setTargetValue (getSelectedGain());
    qRamp.setTargetValue (getSelectedQ());

    // No ramp moves: at most one design for the whole block, then the pair routine.
    if (!frequencyRamp.isSmoothing() && !gainRamp.isSmoothing() && !qRamp.isSmoothing())
    {
        designIfChanged (frequencyRamp.getCurrentValue(), gainRamp.getCurrentValue(), qRamp.getCurrentValue());

        DirectFormBiquad::processPairFlushingHistory (coefficients, history, channels[0], channels[1], numSamples);
    }
    else
    {
        // Each ramp steps once per sample, and the coefficients follow whenever any of the three
        // values moved.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto f = frequencyRamp.getNextValue();
            const auto gain = gainRamp.getNextValue();
            const auto q = qRamp.getNextValue();
            designIfChanged (f, gain, q);

            for (int ch = 0; ch < 2; ++ch)
                if (auto* data = channels[ch])
                    data[i] = history[ch].processSampleFlushingHistory (coefficients, data[i]);
        }
    }

    // Out-of-range input or history clears both histories and passes the block to
    // silenceFromFirstOutOfRange.
    if (firstOutOfRange < numSamples || !history[0].isInRange() || !history[1].isInRange())
    {
        history[0].reset();
        history[1].reset();
        silenceFromFirstOutOfRange (channels, 2, numSamples, firstOutOfRange);
    }
}
} // namespace Tessavon::CppFx::EqKit
