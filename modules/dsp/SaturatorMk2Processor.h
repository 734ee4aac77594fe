/*
 * Declares the stereo Saturator Mk2 module as a thin shell over one Engine. Oversampling factors
 * come from the shared choice table, while the parameter count, tail length and stored parameter
 * values are all read from the engine.
 */
#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/SaturatorMk2Engine.h"

namespace Tessavon::CppFx::SaturatorMk2
{
/** Saturator: DC blocker, pre-filters, drive, focus boost, one of nine circuits (blended in by the
    drive), focus cut, shelves, DC blocker, gain compensation, output gain and dry/wet mix. */
class Processor final : public CppModuleProcessor
{
public:
    Processor();

    const char* getTypeId() const override;
    const char* getName() const override { return "Saturator Mk2"; }
    const char* getCategory() const override { return "Saturation & Crunch"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool hasSidechainInput() const override { return false; }
    // With hasSidechainInput false, -1 marks that neither sidechain channel exists.
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    bool supportsOversampling() const override { return true; }
    int getNumOversamplingFactors() const override { return numOversamplingChoices; }
    // The index runs from 0 up to getNumOversamplingFactors() - 1 and is mapped to a factor by
    // oversamplingChoice.
    int getOversamplingFactor (int index) const override { return oversamplingChoice (index); }
    int getNumParameters() const override { return Engine::numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void settle() override;
    double getTailSeconds() const override { return engine.getTailSeconds(); }
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

    // Reads the engine's stored value for a parameter index; this accessor is not part of the
    // CppModuleProcessor interface.
    double getParameterValue (int index) const noexcept { return engine.getValue (index); }

private:
    // Holds all DSP state and parameter values; each override here forwards to it.
    Engine engine;
};

CppModuleProcessor* create();
} // namespace Tessavon::CppFx::SaturatorMk2
