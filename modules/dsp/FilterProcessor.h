/*
 * Declares the multimode filter processor. The enumerator order of ParameterIndex is the order of
 * the rows table and of setParameter's switch. The stored parameter values are the targets of
 * three Glides. Six ShapeSections, indexed by Shape, each keep their own biquad memory, and
 * separate per-channel states serve the one-pole slope.
 */
#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/FilterGlide.h"
#include "modules/dsp/FilterShapeSection.h"

#include <array>

namespace Tessavon::CppFx::Filter
{
/** Multimode filter: low-pass, high-pass, peak, notch and shelves, with frequency, resonance and
    gain gliding over 10 ms. Each shape keeps its own biquad; a gliding value reaches the running
    biquad at most once per block-size interval. */
class Processor final : public CppModuleProcessor
{
public:
    // setParameter and getParameterInfo use these values as indices into the rows table, so the
    // order must match it.
    enum ParameterIndex
    {
        slopeParameter = 0,
        shapeParameter,
        frequencyParameter,
        resonanceParameter,
        gainParameter,
        numParameters
    };

    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Filter"; }
    const char* getCategory() const override { return "Filters & EQ"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    /** The running section of a shape, for inspection. */
    const ShapeSection& getSection (Shape shape) const noexcept { return sections[(size_t) shape]; }

private:
    void prepareAt (double newSampleRate, int blockSize) noexcept;
    double processOnePole (int channel, double x, double coefficient, bool highpass) noexcept;

    // 1 selects the biquad and 0 the one-pole path; the default matches the row default.
    int slope = 1;
    int shape = 0;
    double frequency = 2000.0;
    double resonance = 0.0;
    // A linear factor; 1.0 is 0 dB.
    double linearGain = 1.0;

    Glide frequencyGlide, resonanceGlide, gainGlide;
    // The one-pole memory for channels 0 and 1, kept apart for lowpass and highpass.
    std::array<double, 2> lowpassStates{}, highpassStates{};
    // process indexes this array with (size_t) Shape, so the order must follow the Shape
    // enumerator values.
    std::array<ShapeSection, 6> sections{ShapeSection (Shape::lowpass),  ShapeSection (Shape::highpass),
                                         ShapeSection (Shape::peak),     ShapeSection (Shape::notch),
                                         ShapeSection (Shape::lowShelf), ShapeSection (Shape::highShelf)};

    // Passed to each section as its redesign interval.
    int blockSizeSetting = 1;
    double sampleRate = 44100.0;
    // Set by prepareAt and cleared by release; process prepares itself while this is false.
    bool prepared = false;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::Filter
