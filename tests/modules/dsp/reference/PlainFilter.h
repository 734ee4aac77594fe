#pragma once

#include "ReferenceModule.h"

#include "modules/dsp/FilterGlide.h"
#include "modules/dsp/FilterShapeSection.h"

#include <array>

namespace KestraTest
{
/** The filter, sample by sample: every sample takes its glided values and the section's redesign
    rule, then runs each channel through the shape's biquad or the one-pole. */
class PlainFilter final : public ReferenceModule
{
public:
    void prepare (double sampleRate, int maximumBlockSize) override;
    void setParameter (int index, double value) override;
    void process (double** channels, int numChannels, int numSamples) override;

private:
    using Shape = Tessavon::CppFx::Filter::Shape;
    using Section = Tessavon::CppFx::Filter::ShapeSection;

    int slope = 1, shape = 0;
    double frequency = 2000.0, resonance = 0.0, linearGain = 1.0, rate = 44100.0;
    Tessavon::CppFx::Filter::Glide frequencyGlide, resonanceGlide, gainGlide;
    double lowpassStates[2] = {}, highpassStates[2] = {};
    std::array<Section, 6> sections{Section (Shape::lowpass), Section (Shape::highpass), Section (Shape::peak),
                                    Section (Shape::notch),   Section (Shape::lowShelf), Section (Shape::highShelf)};
};
} // namespace KestraTest
