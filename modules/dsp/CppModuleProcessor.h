#pragma once

#include "modules/dsp/GainReductionOutputRow.h"
#include "modules/dsp/ModuleRecords.h"

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** The interface of every built-in effect module.

    A module describes itself through the flat records of ModuleRecords.h and processes audio in
    double precision, in place, on plain channel arrays. Descriptor queries answer from constants
    and may be asked of a fresh instance; prepare, setParameter, settle, processWithTransport and
    postProcess are called from one thread at a time, and setParameter and process never allocate
    or lock. The JSON description is parsed only when its description text or tooltips are asked for.
*/
class CppModuleProcessor
{
public:
    CppModuleProcessor() = default;
    virtual ~CppModuleProcessor();

    CppModuleProcessor (const CppModuleProcessor&) = delete;
    CppModuleProcessor& operator= (const CppModuleProcessor&) = delete;

    //==============================================================================
    virtual const char* getTypeId() const = 0;
    virtual const char* getName() const = 0;
    virtual const char* getCategory() const = 0;
    virtual int getNumInputChannels() const = 0;
    virtual int getNumOutputChannels() const = 0;

    /** Whether the module was given a table of gain-reduction outputs (setGainReductionOutputs). */
    virtual bool reportsGainReduction() const { return gainReductionTable != nullptr; }
    /** The channel of the first gain-reduction output, or -1. */
    virtual int getGainReductionChannel() const
    {
        return gainReductionTable != nullptr ? gainReductionTable[0].channel : -1;
    }
    /** The rows of the table given to setGainReductionOutputs; without one, a single output when the
        module reports gain reduction. */
    virtual int getNumGainReductionOutputs() const;
    virtual bool hasGainReductionOutputs() const { return getNumGainReductionOutputs() > 0; }
    virtual int getGainReductionOutputChannel (int output) const;
    virtual bool getGainReductionOutputInfo (int output, CppFx::GainReductionOutputInfo* out) const;

    virtual bool hasSidechainInput() const = 0;
    virtual int getSidechainFirstChannel() const = 0;
    virtual int getSidechainSecondChannel() const = 0;

    virtual bool supportsOversampling() const { return false; }
    virtual int getNumOversamplingFactors() const { return 0; }
    virtual int getOversamplingFactor (int) const { return 1; }

    virtual int getNumExtraLabels() const { return 0; }
    virtual const char* getExtraLabel (int) const { return nullptr; }

    virtual int getNumParameters() const = 0;
    /** Fills the record and returns true, or zeroes it and returns false past the end. */
    virtual bool getParameterInfo (int index, CppFx::ParameterInfo* out) const = 0;

    virtual int getNumTooltips();
    virtual bool getTooltipInfo (int index, CppFx::TooltipInfo* out);

    //==============================================================================
    /** A rate of 0 or less means 44100 Hz. */
    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void release() = 0;

    /** Ends every parameter ramp and blend at the values set, keeping the audio history: the next
        block runs as if they had been set long before. Same thread as process; allocates nothing. */
    virtual void settle() {}

    /** Value in the parameter's own units; out-of-range indices and non-finite values are ignored. */
    virtual void setParameter (int index, float value) = 0;

    virtual void process (double** channels, int numChannels, int numSamples) = 0;
    virtual void processWithTransport (double** channels, int numChannels, int numSamples,
                                       const CppFx::TransportInfo* transport);

    virtual bool hasPostProcess() const { return false; }
    virtual void postProcess (double** channels, int numChannels, int numSamples, double sampleRate) {}

    virtual int getLatencySamples() const { return 0; }
    virtual int getTailSamples() const { return 0; }
    virtual double getTailSeconds() const { return 0.0; }

    /** Whether a parameter belongs in presets. */
    virtual bool isPresetParameter (const char* parameterId) const { return true; }

    //==============================================================================
    virtual int getCustomStateSize (const char* stateId) const { return 0; }
    virtual bool getCustomState (const char* stateId, void* buffer, int size) const { return false; }
    virtual bool setCustomState (const char* stateId, const void* data, int size) { return false; }
    virtual int getNumCustomStates() const { return 0; }
    virtual bool getCustomStateId (int index, char* buffer, int bufferSize) const { return false; }

    virtual bool getTrailingFlag() const { return true; }

    //==============================================================================
    /** The gain-reduction values (dB, 0 or below) published while processing, one per output. */
    int getNumGainReductionValues() const noexcept { return numGainReductionValues; }
    double getGainReductionValue (int output) const noexcept;

    //==============================================================================
    /** Sets the JSON description text; not owned, it must outlive the module. */
    void setDescription (const char* json, int length) noexcept;

    /** The "description" text of the JSON, parsed on first use. */
    const juce::String& getModuleDescription();

protected:
    /** Sets how many gain-reduction values the module publishes (at most 8), all 0 dB. */
    void setNumGainReductionValues (int count) noexcept;

    /** Gives the module its constant table of gain-reduction outputs (not copied: it must outlive
        the module) and as many gain-reduction values; the outputs' count, channels and records
        then come from the table. */
    void setGainReductionOutputs (const CppFx::GainReductionOutputRow* table, int numRows) noexcept;

    template <int numRows>
    void setGainReductionOutputs (const CppFx::GainReductionOutputRow (&table)[numRows]) noexcept
    {
        setGainReductionOutputs (table, numRows);
    }

    /** Publishes a value; positive or non-finite values are published as 0 dB. */
    void publishGainReductionValue (int output, double decibels) noexcept;

private:
    void ensureDescriptionParsed();

    const char* descriptionJson = nullptr;
    int descriptionLength = 0;
    bool descriptionParsed = false;
    juce::String moduleDescription;
    juce::Array<CppFx::TooltipInfo> tooltips;

    const CppFx::GainReductionOutputRow* gainReductionTable = nullptr;
    int numGainReductionRows = 0;
    int numGainReductionValues = 0;
    double gainReductionValues[CppFx::maxGainReductionOutputs] = {};
};
} // namespace Tessavon
