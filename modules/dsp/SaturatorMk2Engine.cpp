/*
 * A stereo saturator. Each sample goes through an input DC blocker, a one-pole lowpass and
 * highpass each blended in by its power control, the drive gain, an optional focus boost, a curve
 * from Circuits blended in by drive, focus cut, two shelves, an output DC blocker, gain and the
 * dry/wet mix. process makes the stored values ramp targets. While any ramp moves, processFrame
 * runs each sample with controls and coefficients recomputed. Otherwise processSteady computes
 * them once and runs chunks in stages, on paired lanes when both channels have the same sections
 * active. Out-of-range input or filter state resets both channels.
 */
#include "modules/dsp/SaturatorMk2Engine.h"

#include "modules/dsp/NonFiniteAudio.h"
#include "modules/dsp/SaturatorMk2Circuits.h"
#include "modules/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::SaturatorMk2
{
void Engine::GainFactors::update (double newDriveDb, double newOutputDb) noexcept
{
    // The pow calls run only when a value changes. A drive of 6 dB gives a factor of about 1.995
    // and a compensation of 10^-0.15 ≈ 0.708, which takes back half the drive in dB.
    if (newDriveDb != driveDb)
    {
        driveDb = newDriveDb;
        drive = std::pow (10.0, driveDb * 0.05);
        compensation = std::pow (10.0, driveDb * -0.5 * 0.05);
    }

    if (newOutputDb != outputDb)
    {
        outputDb = newOutputDb;
        output = std::pow (10.0, outputDb * 0.05);
    }
}

bool Engine::Channel::isInRange() const noexcept
{
    // A channel counts as out of range if any filter section or any stored filter, DC blocker or
    // envelope value fails its check.
    return focusBoost.isInRange() && focusCut.isInRange() && lowShelf.isInRange() && highShelf.isInRange()
           && areInAudioRange (preLowpass.z, preHighpass.z, inputDc.previousInput, inputDc.previousOutput,
                               outputDc.previousInput, outputDc.previousOutput, envelope);
}

void Engine::Channel::reset() noexcept
{
    preLowpass.reset();
    preHighpass.reset();
    focusBoost.reset();
    focusCut.reset();
    lowShelf.reset();
    highShelf.reset();
    inputDc.reset();
    outputDc.reset();
    envelope = 0.0;
}

Engine::Engine (const std::array<double, numParameters>& initialValues) noexcept
    : values (initialValues)
{
}

void Engine::setValue (int index, double value) noexcept
{
    // Out-of-range indices are ignored; a stored value reaches the sound only when process makes
    // it a ramp target.
    if (index >= 0 && index < numParameters)
        values[(size_t) index] = value;
}

void Engine::settle() noexcept
{
    // settle jumps every ramp straight to its stored value, with no smoothing, and then redesigns
    // the filters from those values.
    for (size_t i = 0; i < ramps.size(); ++i)
        ramps[i].setCurrentAndTargetValue (values[i]);

    coefficients.update (designInputs(), sampleRate);
}

double Engine::getTailSeconds() const noexcept
{
    // The tail is the time the output DC blocker's 0.9997 feedback takes to fall 75 dB, less the
    // wet level in dB. At 48 kHz and full wet: 75 / 0.0026 dB per sample ≈ 28800 samples ≈ 0.6 s.
    // At 50 % wet, 6 dB less is needed.
    constexpr double decayDecibels = 75.0;
    const auto wet = values[(size_t) mix] / 100.0;

    // With the DC filter off or no wet signal there is no tail; the negated test also treats a NaN
    // mix as none.
    if (values[(size_t) dcFilter] < 0.5 || !(wet > 0.0))
        return 0.0;

    const auto decibels = decayDecibels + 20.0 * std::log10 (std::min (wet, 1.0));
    const auto decibelsPerSample = -20.0 * std::log10 (0.9997);
    return std::max (0.0, decibels) / decibelsPerSample / sampleRate;
}

void Engine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // Ramps last 10 ms, or 80 ms for the two shelf frequencies: at 48 kHz that is 480 and 3840
    // samples.
    const auto shortRamp = (int) std::floor (0.01 * sampleRate);
    const auto longRamp = (int) std::floor (0.08 * sampleRate);

    for (size_t i = 0; i < ramps.size(); ++i)
    {
        const auto isShelfFrequency = i == peqLowFrequency || i == peqHighFrequency;
        ramps[i].reset (isShelfFrequency ? longRamp : shortRamp);
        ramps[i].setCurrentAndTargetValue (values[i]);
    }

    coefficients.invalidate();
    coefficients.update (designInputs(), sampleRate);

    for (auto& channel : channelStates)
        channel.reset();

    prepared = true;
}

FilterCoefficients::Inputs Engine::designInputs() const noexcept
{
    const auto value = [this] (Parameter p) { return ramps[(size_t) p].getCurrentValue(); };
    return {value (preHighpass),    value (preLowpass),  value (peqLowFrequency), value (peqHighFrequency),
            value (peqLowGain),     value (peqHighGain), value (peqLowQ),         value (peqHighQ),
            value (focusFrequency), value (focusAmount), value (focusWidth)};
}

void Engine::process (double** channels, int numChannels, int numSamples) noexcept
{
    if (numSamples < 1 || numChannels < 1 || channels == nullptr)
        return;

    // A process before any prepare prepares itself at the stored sample rate.
    if (!prepared)
        prepare (sampleRate);

    double* left = channels[0];
    double* right = numChannels >= 2 ? channels[1] : nullptr;
    // The first bad input sample is found before processing, because the buffers are overwritten
    // in place.
    const auto firstOutOfRange = findFirstOutOfRange (channels, std::min (numChannels, 2), numSamples);

    // The showTab ramp is never retargeted here, so its value stays as the last prepare or settle
    // left it.
    for (size_t i = 0; i < ramps.size(); ++i)
        if (i != showTab)
            ramps[i].setTargetValue (values[i]);

    // Moving ramps are checked after retargeting, so a new value sends this whole block down the
    // per-sample path.
    const auto rampsMove = std::any_of (ramps.begin(), ramps.end(), [] (const auto& r) { return r.isSmoothing(); });

    if (!rampsMove)
    {
        processSteady (left, right, numSamples);
    }
    else
    {
        for (int n = 0; n < numSamples; ++n)
        {
            for (size_t i = 0; i < ramps.size(); ++i)
                if (i != showTab)
                    ramps[i].getNextValue();

            const auto controls = currentControls();
            const auto xL = left != nullptr ? left[n] : 0.0;
            // Without a right channel, the second lane processes a copy of the left, and its
            // result is dropped.
            double frame[2] = {xL, right != nullptr ? right[n] : xL};
            processFrame (frame, controls);

            if (left != nullptr)
                left[n] = frame[0];

            if (right != nullptr)
                right[n] = frame[1];
        }
    }

    // Filter state that has gone out of range also triggers the reset, even when the input was
    // clean.
    if (firstOutOfRange < numSamples || !channelStates[0].isInRange() || !channelStates[1].isInRange())
    {
        for (auto& channel : channelStates)
            channel.reset();

        silenceFromFirstOutOfRange (channels, std::min (numChannels, 2), numSamples, firstOutOfRange);
    }
}

Engine::Controls Engine::currentControls() noexcept
{
    const auto value = [this] (Parameter p) { return ramps[(size_t) p].getCurrentValue(); };
    const auto unit = [] (double v) { return std::clamp (v, 0.0, 1.0); };

    Controls controls;
    // Each control is clamped to 0..1: mix and even are percentages, and blend reaches a full
    // curve at a drive of 3 dB, so 1.5 dB gives half and a negative drive gives none.
    controls.dc = unit (value (dcFilter));
    controls.gc = unit (value (gainCompensation));
    controls.mix = unit (value (mix) * 0.01);
    controls.lp = unit (value (preLpPower));
    controls.hp = unit (value (preHpPower));
    controls.even = unit (value (even) * 0.01);
    controls.blend = unit (value (drive) / 3.0);
    controls.circuit = std::clamp (value (circuit), 0.0, 8.0);

    // On the ramp path this runs every sample, so the filters follow the ramps.
    coefficients.update (designInputs(), sampleRate);

    gains.update (value (drive), value (output));
    controls.driveFactor = gains.drive;
    // The compensation is faded in by gc: with a drive of 6 dB, gc 0.5 and output 0 dB, the gain
    // is 1 + (0.708 - 1) · 0.5 ≈ 0.854.
    controls.gain = (1.0 + (gains.compensation - 1.0) * controls.gc) * gains.output;
    return controls;
}

template <typename PairStep, typename ChannelStep>
void Engine::runFilterStage (int length, PairStep&& pairStep, ChannelStep&& channelStep) noexcept
{
    // The paired path needs both channels to have the same active sections, since one set of flags
    // steers both lanes.
    if (const auto sections = activeSections (channelStates[0]); sections == activeSections (channelStates[1]))
    {
        ChannelPair pair (channelStates[0], channelStates[1]);

        for (int n = 0; n < length; ++n)
            pairStep (pair, n, sections);

        // The pair works on copies of the channel states, so it must store them back, or the next
        // block would start from stale state.
        pair.storeTo (channelStates[0], channelStates[1]);
        return;
    }

    // Each channel's filters run on a local copy, which the compiler can keep in registers.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto channel = channelStates[(size_t) ch];
        const auto sections = activeSections (channel);

        for (int n = 0; n < length; ++n)
            channelStep (channel, ch, n, sections);

        channelStates[(size_t) ch] = channel;
    }
}

void Engine::processSteady (double* left, double* right, int numSamples) noexcept
{
    const auto c = currentControls();
    // Exact equality is enough here, because the circuit control is clamped and only exactly 0 is
    // warmth.
    const auto warmth = c.circuit == (double) Circuits::warmth;
    // The block's coefficients and controls are broadcast to both lanes once, not once per sample.
    const PairConstants k (coefficients, c);

    // Blocks are cut into chunks of chunkLength, the size of the scratch arrays.
    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = std::min (chunkLength, numSamples - start);
        auto& x = scratch.input;
        auto& v = scratch.driven;
        auto& shaped = scratch.shaped;

        for (int n = 0; n < length; ++n)
        {
            x[0][n] = left != nullptr ? left[start + n] : 0.0;
            // A missing right channel processes a copy of the left; the final copy skips it.
            x[1][n] = right != nullptr ? right[start + n] : x[0][n];
        }

        // Up to the circuit: DC blocker, pre-filters and the focus boost.
        runFilterStage (
            length,
            [&] (ChannelPair& pair, int n, ActiveSections sections)
            {
                // The driven signal is kept in v because the output stage blends it with the
                // shaped one.
                const auto driven = driveStage (pair, makePair (x[0][n], x[1][n]), k, sections);
                v[0][n] = driven[0];
                v[1][n] = driven[1];
            },
            [&] (Channel& channel, int ch, int n, ActiveSections sections)
            { v[ch][n] = driveStage (channel, x[ch][n], c, sections); });

        // The circuit, blended in by the drive.
        if (warmth)
        {
            VectorMath::tanh (v[0], shaped[0], length);
            VectorMath::tanh (v[1], shaped[1], length);
        }
        else if (c.circuit == std::floor (c.circuit))
        {
            // A whole circuit index applies one curve per chunk, each channel with its own
            // envelope.
            for (int ch = 0; ch < 2; ++ch)
                Circuits::applyBlock ((int) c.circuit, v[ch], shaped[ch], length, channelStates[(size_t) ch].envelope,
                                      c.even);
        }
        else
        {
            // A fractional circuit position morphs sample by sample.
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < length; ++n)
                    shaped[ch][n] = Circuits::morph (c.circuit, v[ch][n], channelStates[(size_t) ch].envelope, c.even);
        }

        // After the circuit: focus cut, shelves, output DC blocker, gain and mix.
        runFilterStage (
            length,
            [&] (ChannelPair& pair, int n, ActiveSections sections)
            {
                // The output stage takes the dry input, the driven signal and the shaped signal;
                // its result overwrites the shaped buffer in place.
                const auto y = outputStage (pair, makePair (x[0][n], x[1][n]), makePair (v[0][n], v[1][n]),
                                            makePair (shaped[0][n], shaped[1][n]), k, sections);
                shaped[0][n] = y[0];
                shaped[1][n] = y[1];
            },
            [&] (Channel& channel, int ch, int n, ActiveSections sections)
            { shaped[ch][n] = outputStage (channel, x[ch][n], v[ch][n], shaped[ch][n], c, sections); });

        for (int ch = 0; ch < 2; ++ch)
            if (auto* out = ch == 0 ? left : right)
                std::copy (shaped[ch], shaped[ch] + length, out + start);
    }
}

Engine::ActiveSections Engine::activeSections (const Channel& channel) const noexcept
{
    // A section whose filter would pass the signal unchanged is marked inactive and skipped in
    // both stages.
    return {!channel.focusBoost.passesUnchanged (coefficients.focusBoost),
            !channel.focusCut.passesUnchanged (coefficients.focusCut),
            !channel.lowShelf.passesUnchanged (coefficients.lowShelfSection),
            !channel.highShelf.passesUnchanged (coefficients.highShelfSection)};
}

Engine::ChannelPair::ChannelPair (const Channel& left, const Channel& right) noexcept
    : lowpass (makePair (left.preLowpass.z, right.preLowpass.z))
    , highpass (makePair (left.preHighpass.z, right.preHighpass.z))
    , inputDcInput (makePair (left.inputDc.previousInput, right.inputDc.previousInput))
    , inputDcOutput (makePair (left.inputDc.previousOutput, right.inputDc.previousOutput))
    , outputDcInput (makePair (left.outputDc.previousInput, right.outputDc.previousInput))
    , outputDcOutput (makePair (left.outputDc.previousOutput, right.outputDc.previousOutput))
    , boost (left.focusBoost, right.focusBoost)
    , cut (left.focusCut, right.focusCut)
    , low (left.lowShelf, right.lowShelf)
    , high (left.highShelf, right.highShelf)
{
}

void Engine::ChannelPair::storeTo (Channel& left, Channel& right) const noexcept
{
    // Lane 0 goes back to left and lane 1 to right, the order the constructor packed them.
    Channel* const channels[] = {&left, &right};

    for (int lane = 0; lane < 2; ++lane)
    {
        auto& channel = *channels[lane];
        channel.preLowpass.z = lowpass[lane];
        channel.preHighpass.z = highpass[lane];
        channel.inputDc.previousInput = inputDcInput[lane];
        channel.inputDc.previousOutput = inputDcOutput[lane];
        channel.outputDc.previousInput = outputDcInput[lane];
        channel.outputDc.previousOutput = outputDcOutput[lane];
    }

    boost.storeTo (left.focusBoost, right.focusBoost);
    cut.storeTo (left.focusCut, right.focusCut);
    low.storeTo (left.lowShelf, right.lowShelf);
    high.storeTo (left.highShelf, right.highShelf);
}

// Scalar controls and one-pole coefficients are splatted to both lanes; the biquad sections take
// the coefficients as they are.
Engine::PairConstants::PairConstants (const FilterCoefficients& coefficients, const Controls& c) noexcept
    : lowpassA (splat (coefficients.preLowpass.a))
    , lowpassB (splat (coefficients.preLowpass.b))
    , highpassA (splat (coefficients.preHighpass.a))
    , highpassB (splat (coefficients.preHighpass.b))
    , boost (coefficients.focusBoost)
    , cut (coefficients.focusCut)
    , low (coefficients.lowShelfSection)
    , high (coefficients.highShelfSection)
    , dc (splat (c.dc))
    , lp (splat (c.lp))
    , hp (splat (c.hp))
    , driveFactor (splat (c.driveFactor))
    , blend (splat (c.blend))
    , gain (splat (c.gain))
    , mix (splat (c.mix))
{
}

// The pair stages repeat the channel stages below operation for operation.
inline DoublePair Engine::driveStage (ChannelPair& p, DoublePair x, const PairConstants& k,
                                      ActiveSections active) noexcept
{
    // This is the DcBlocker recurrence, written out on both lanes.
    const auto h = x - p.inputDcInput + splat (0.9997) * p.inputDcOutput;
    p.inputDcInput = x;
    p.inputDcOutput = h;
    // The dc control crossfades between the raw and the DC-blocked signal; the blocker's state
    // advances even at 0.
    const auto a = x + (h - x) * k.dc;
    p.lowpass = k.lowpassA * a + k.lowpassB * p.lowpass;
    const auto b = a + (p.lowpass - a) * k.lp;
    p.highpass = k.highpassA * b + k.highpassB * p.highpass;
    // The highpass is b minus a one-pole lowpass of b, faded in by hp: at hp = 1, d = b -
    // p.highpass.
    const auto d = b + ((b - p.highpass) - b) * k.hp;
    const auto driven = d * k.driveFactor;
    return active.boost ? p.boost.process (k.boost, driven) : driven;
}

inline DoublePair Engine::outputStage (ChannelPair& p, DoublePair x, DoublePair v, DoublePair s, const PairConstants& k,
                                       ActiveSections active) noexcept
{
    // A blend of 0, at a drive of 0 dB or less, passes the driven signal with no curve at all.
    auto y = v + (s - v) * k.blend;

    if (active.cut)
        y = p.cut.process (k.cut, y);

    if (active.low)
        y = p.low.process (k.low, y);

    if (active.high)
        y = p.high.process (k.high, y);

    const auto h2 = y - p.outputDcInput + splat (0.9997) * p.outputDcOutput;
    p.outputDcInput = y;
    p.outputDcOutput = h2;
    const auto q = y + (h2 - y) * k.dc;
    // A mix of 0 returns the dry input exactly; a mix of 1 returns only the processed signal times
    // the gain.
    return x + (q * k.gain - x) * k.mix;
}

// The single-channel stages give the same results as the pair stages, using each channel's own
// filter objects.
inline double Engine::driveStage (Channel& channel, double x, const Controls& c, ActiveSections active) const noexcept
{
    const auto h = channel.inputDc.process (x);
    const auto a = x + (h - x) * c.dc;
    const auto b = a + (channel.preLowpass.process (a, coefficients.preLowpass) - a) * c.lp;
    const auto d = b + ((b - channel.preHighpass.process (b, coefficients.preHighpass)) - b) * c.hp;
    const auto driven = d * c.driveFactor;
    return active.boost ? channel.focusBoost.processSample (coefficients.focusBoost, driven) : driven;
}

inline double Engine::outputStage (Channel& channel, double x, double v, double s, const Controls& c,
                                   ActiveSections active) const noexcept
{
    auto p = v + (s - v) * c.blend;

    if (active.cut)
        p = channel.focusCut.processSample (coefficients.focusCut, p);

    if (active.low)
        p = channel.lowShelf.processSample (coefficients.lowShelfSection, p);

    if (active.high)
        p = channel.highShelf.processSample (coefficients.highShelfSection, p);

    const auto h2 = channel.outputDc.process (p);
    const auto q = p + (h2 - p) * c.dc;
    return x + (q * c.gain - x) * c.mix;
}

void Engine::processFrame (double (&frame)[2], const Controls& c) noexcept
{
    double v[2], shaped[2];

    for (int ch = 0; ch < 2; ++ch)
        v[ch] = driveStage (channelStates[(size_t) ch], frame[ch], c, {});

    // Warmth goes through the same vectorised tanh as the steady path, so the two agree exactly.
    if (c.circuit == (double) Circuits::warmth)
        VectorMath::tanh (v, shaped, 2);
    else
        for (int ch = 0; ch < 2; ++ch)
            shaped[ch] = Circuits::morph (c.circuit, v[ch], channelStates[(size_t) ch].envelope, c.even);

    // Each channel's output stage mixes against its own dry input in frame before overwriting it.
    for (int ch = 0; ch < 2; ++ch)
        frame[ch] = outputStage (channelStates[(size_t) ch], frame[ch], v[ch], shaped[ch], c, {});
}
} // namespace Tessavon::CppFx::SaturatorMk2
