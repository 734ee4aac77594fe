#pragma once

#include "modules/dsp/CppModuleProcessor.h"
#include "modules/host/oversampling/OversamplingProcessor.h"

#include <atomic>
#include <memory>

namespace Tessavon::FxRack
{
class CppFxModuleProcessor;
class FxModuleProcessor;

/** The oversampled path of a module node: its own instance of the node's module type, prepared at
    the raised rate, kept in step with the node's parameters and run on the oversampled block.

    The reported delay is exact in base-rate samples: the module's delay at the raised rate (its
    latency and its latency parameter) is padded to a whole number of base-rate samples, and the
    part the node counts through its latency parameter is left out of getProcessorLatency.

    The module is touched by the builder until the processor is handed over, then only by the
    processing thread. A processor may outlive its node until the message thread frees it; it then
    clears its blocks and makes no calls into the node. */
class CppOversamplingProcessor : public QZ::OversamplingProcessor
{
public:
    CppOversamplingProcessor (CppFxModuleProcessor& node, int numChannels, int stageCount, int filterType);
    ~CppOversamplingProcessor() override;

    void prepare (double oversampledRate, int oversampledBlockSize) override;
    void processOversampled (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) override;
    int getProcessorLatency (double factor) override;
    void updateParameters (bool force) override;

    /** Ends the module's parameter ramps at their values (CppModuleProcessor::settle). Processing
        thread. */
    void settle();
    void parameterChanged (int parameterIndex, float newValue) override;
    void latencyChanged() override;

    /** The processor's own module; null when the type was unknown at creation. */
    CppModuleProcessor* getModule() const noexcept { return module.get(); }

    /** The module's tail as last read on the processing thread. */
    double getTailSeconds() const noexcept { return tailSeconds.load(); }

    /** The rate and largest block the module was prepared for. */
    double getModuleRate() const noexcept { return moduleRate; }
    int getModuleBlockSize() const noexcept { return moduleBlockSize; }

    /** Raised-rate samples added after the module to make its delay whole at the base rate. */
    int getPaddingSamples() const noexcept { return paddingSamples; }

private:
    struct AliveToken
    {
    };

    bool isLive() const noexcept;
    bool isKnown() const noexcept { return known; }
    void pushAllParameters();
    void refreshTail() noexcept;
    void pad (juce::AudioBuffer<double>& block) noexcept;

    static constexpr int paddingCapacity = 16;

    CppFxModuleProcessor* const node;
    juce::WeakReference<FxModuleProcessor> nodeAlive;
    std::unique_ptr<AliveToken> moduleAlive;
    juce::String typeId;
    const bool known; // the type id has a row in the module registry, which never changes
    std::unique_ptr<CppModuleProcessor> module;

    double baseRate = 0.0, moduleRate = 0.0;
    int moduleBlockSize = 0;
    int paddingSamples = 0;
    int paddingWrite = 0;
    juce::AudioBuffer<double> paddingRing;
    std::atomic<double> tailSeconds{0.0};
};
} // namespace Tessavon::FxRack
