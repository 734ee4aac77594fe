#pragma once

#include "modules/dsp/BiquadCoefficients.h"
#include "modules/dsp/DirectFormBiquad.h"

#include "compat/LinearSmoothedValue.h"

namespace Tessavon::CppFx::EqKit
{
/** The one shelving biquad behind the low- and high-shelf modules: three gain/Q pairs of which the
    shelf type selects one, with linear glides of frequency, gain and Q that redesign the filter per
    sample while they run. Works on channels 0 and 1 only. */
class ShelfEqualiser
{
public:
    enum class Kind
    {
        lowShelf,
        highShelf
    };

    struct Settings
    {
        Kind kind;
        double defaultFrequency;
        double frequencyRampSeconds;
        bool designsAtPrepare;
    };

    enum ParameterIndex
    {
        frequencyIndex,
        gainAIndex,
        gainBIndex,
        gainCIndex,
        qCIndex,
        qBIndex,
        qAIndex,
        shelfTypeIndex,
        numParameters
    };

    explicit ShelfEqualiser (const Settings& settings);

    /** Clamps, snaps and stores a value (the shelf type truncated); it takes effect at the next block.
        Unknown indices and non-finite values are ignored. */
    void setParameter (int index, float value) noexcept;

    void prepare (double sampleRate) noexcept;
    void release() noexcept { prepared = false; }

    /** Ends the glides at the values set, keeping the filter's history. */
    void settle() noexcept;

    /** Filters channels 0 and 1 in place; a mono block is left untouched. */
    void process (double* const* channels, int numChannels, int numSamples) noexcept;

    double getSelectedGain() const noexcept;
    double getSelectedQ() const noexcept;

private:
    void designIfChanged (double frequency, double gain, double q) noexcept;
    void design (double frequency, double gain, double q) noexcept;

    Settings settings;

    double frequency, gains[3]{}, qs[3]{0.707, 0.707, 0.707};
    int shelfType = 0;

    compat::LinearSmoothedValue<double> frequencyRamp, gainRamp, qRamp;

    BiquadCoefficients coefficients;
    DirectFormBiquad history[2];

    static constexpr double noFrequency = -1.0, noGain = 1.0e300, noQ = -1.0;
    double cachedFrequency = noFrequency, cachedGain = noGain, cachedQ = noQ;

    double sampleRate = 44100.0;
    bool prepared = false;
};
} // namespace Tessavon::CppFx::EqKit
