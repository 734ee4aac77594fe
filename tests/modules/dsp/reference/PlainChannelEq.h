#pragma once

#include "ReferenceModule.h"

#include "compat/LinearSmoothedValue.h"

#include <array>

namespace KestraTest
{
/** The channel equaliser, sample by sample and channel by channel, every section designed anew on
    every sample. */
class PlainChannelEq final : public ReferenceModule
{
public:
    static constexpr int numParameters = 10;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override;
    void process (double** channels, int numChannels, int numSamples) override;

private:
    struct History
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    std::array<double, numParameters> values{0.0, 24.0, 250.0, 0.0, 250.0, 0.0, 2000.0, 0.0, 4400.0, 0.0};
    std::array<compat::LinearSmoothedValue<double>, numParameters> smoothers;
    History histories[2][5] = {};
    double rate = 44100.0;
};
} // namespace KestraTest
