/*
 * Runs a module at the oversampled rate inside an oversampling processor while following a module
 * node for parameter values, latency, transport and gain-reduction metering. The constructor
 * builds the module from the registry entry for the node's type id, and known records whether that
 * entry existed. Most calls check isLive or the alive token before touching the node or module,
 * and module calls happen only for known types. Latency is worked out in base-rate samples, and
 * pad delays the oversampled output so that it fills whole base-rate samples.
 */
#include "modules/host/oversampling/CppOversamplingProcessor.h"

#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/state/ModuleHostParameters.h"

#include <cmath>

namespace Tessavon::FxRack
{
CppOversamplingProcessor::CppOversamplingProcessor (CppFxModuleProcessor& nodeToFollow, int numChannels, int stageCount,
                                                    int filterType)
    : QZ::OversamplingProcessor (numChannels, stageCount, filterType)
    , node (&nodeToFollow)
    , nodeAlive (nodeToFollow.getWeakReference())
    , moduleAlive (std::make_unique<AliveToken>())
    , typeId (nodeToFollow.getTypeId())
    , known (CppFx::findModuleEntry (typeId.toRawUTF8()) != nullptr)
    , paddingRing (getNumChannels(), paddingCapacity)
{
    // A missing entry, or one without a create function, leaves the module null, so isLive is
    // false and blocks render as silence.
    if (const auto* entry = CppFx::findModuleEntry (typeId.toRawUTF8()); entry != nullptr && entry->create != nullptr)
        module.reset (entry->create());

    paddingRing.clear();
}

CppOversamplingProcessor::~CppOversamplingProcessor()
{
    if (moduleAlive != nullptr && module != nullptr)
    {
        // Only a module of a known type is given its own release call.
        if (isKnown())
            module->release();
        else
            module.release(); // the module's code may be gone: only forget it
    }

    module.reset();
    typeId = {};
    moduleAlive.reset();
}

bool CppOversamplingProcessor::isLive() const noexcept
{
    return nodeAlive != nullptr && moduleAlive != nullptr && module != nullptr;
}

//==============================================================================
void CppOversamplingProcessor::prepare (double oversampledRate, int oversampledBlockSize)
{
    // The base rate is recovered from the oversampled rate; for example, 192000 Hz with factor 4
    // gives 48000 Hz.
    baseRate = oversampledRate / (double) getFactor();
    moduleRate = oversampledRate;
    moduleBlockSize = oversampledBlockSize;

    // The node's values before the module prepares, so that its smoothed values start at them.
    if (isLive())
        pushAllParameters();

    if (moduleAlive != nullptr && module != nullptr && isKnown())
        module->prepare (oversampledRate, oversampledBlockSize);

    // Values are pushed again after prepare, so the module ends with the node's values whatever
    // prepare did to them.
    if (isLive())
        pushAllParameters();

    refreshTail();
}

void CppOversamplingProcessor::pushAllParameters()
{
    const auto& links = node->getParameterLinks();

    for (int k = 0; k < links.size(); ++k)
    {
        const auto& link = links[k];

        // Normalized host values are converted to the module's range; links without a parameter or
        // with a negative module index are skipped.
        if (link.parameter != nullptr && link.moduleIndex >= 0 && isKnown())
            module->setParameter (link.moduleIndex, link.parameter->convertFrom0to1 (link.parameter->getValue()));
    }
}

void CppOversamplingProcessor::refreshTail() noexcept
{
    const auto tail = (moduleAlive != nullptr && module != nullptr && isKnown()) ? module->getTailSeconds() : 0.0;
    // A non-finite or non-positive tail is reported as 0.
    tailSeconds = std::isfinite (tail) && tail > 0.0 ? tail : 0.0;
}

void CppOversamplingProcessor::processOversampled (juce::AudioBuffer<double>& block, juce::MidiBuffer&)
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (!isLive())
    {
        // A processor whose node or module is gone outputs silence.
        if (!block.hasBeenCleared())
            block.clear();

        return;
    }

    // A mono node's second channel is silenced before processing unless that channel carries the
    // side chain.
    if (node->isMonoNode() && numChannels >= 2 && numSamples >= 1 && !node->isSidechainChannel (1)
        && !block.hasBeenCleared())
        block.clear (1, 0, numSamples);

    CppFx::TransportInfo transport;
    CppFxModuleProcessor::buildTransportInfo (transport, node->getPlayHead());

    // The buffer is marked as holding data because the module writes into it in place.
    block.setNotClear();

    if (isKnown())
        module->processWithTransport (const_cast<double**> (block.getArrayOfWritePointers()), numChannels, numSamples,
                                      &transport);

    pad (block);

    // Only the processor that is heard on its own publishes its readings.
    if (node->getDescriptor().hasPostProcess == 0 && isMetered())
        node->readGainReductionOutputs (module.get(), block);

    refreshTail();
}

void CppOversamplingProcessor::pad (juce::AudioBuffer<double>& block) noexcept
{
    if (paddingSamples < 1)
        return;

    const auto numSamples = block.getNumSamples();
    // The mask wraps ring indices only when paddingCapacity is a power of two; a negative write -
    // delay also wraps correctly this way.
    const auto mask = paddingCapacity - 1;
    const auto delay = paddingSamples;

    for (int ch = 0; ch < juce::jmin (block.getNumChannels(), paddingRing.getNumChannels()); ++ch)
    {
        auto* ring = paddingRing.getWritePointer (ch);
        auto* samples = block.getWritePointer (ch);
        // Every channel starts from the same write position, and the shared position advances once
        // after all channels, by the block length.
        auto write = paddingWrite;

        for (int i = 0; i < numSamples; ++i, ++write)
        {
            ring[write & mask] = samples[i];
            samples[i] = ring[(write - delay) & mask];
        }
    }

    paddingWrite = (paddingWrite + numSamples) & mask;
}

int CppOversamplingProcessor::getProcessorLatency (double factor)
{
    // Example with factor 4, module latency 5 and no latency parameter: raised is 5, whole is
    // (5+3)/4 = 2, padding is 8-5 = 3 samples, and the result is 2 base-rate samples.
    const auto f = juce::jmax (1, juce::roundToInt (factor));
    auto raised =
        (moduleAlive != nullptr && module != nullptr && isKnown()) ? juce::jmax (0, module->getLatencySamples()) : 0;
    auto counted = 0;

    if (nodeAlive != nullptr)
    {
        // The fields, not the virtual getters: a build may run while the node's destructor waits
        // for it, after the derived parts are gone.
        if (const auto* parameter = node->latencyParameter)
        {
            const auto value = (double) parameter->convertFrom0to1 (parameter->getValue());
            const auto unit = node->latencyParameterUnit;
            raised += juce::jmax (0, ModuleHostParameters::toLatencySamples (value, unit, baseRate * f));
            // The latency parameter adds its oversampled length to raised, and its base-rate
            // length is taken off the returned latency.
            counted = juce::jmax (0, ModuleHostParameters::toLatencySamples (value, unit, baseRate));
        }
    }

    // Whole base-rate samples: the module's output is padded up to the next multiple of the factor.
    const auto whole = (raised + f - 1) / f;
    // Padding is capped at paddingCapacity - 1 so the ring never wraps onto the sample being
    // written.
    paddingSamples = juce::jmin (paddingCapacity - 1, whole * f - raised);
    return juce::jmax (0, whole - counted);
}

void CppOversamplingProcessor::updateParameters (bool)
{
    if (isLive())
        pushAllParameters();

    refreshLatency();
    refreshTail();
}

void CppOversamplingProcessor::settle()
{
    if (moduleAlive != nullptr && module != nullptr && isKnown())
        module->settle();
}

void CppOversamplingProcessor::parameterChanged (int parameterIndex, float newValue)
{
    // The node's own parameters are not module parameters and are ignored here.
    if (!isLive() || node->isNodeParameter (parameterIndex))
        return;

    const auto& links = node->getParameterLinks();
    const auto k = links.linkOfHostParameter (parameterIndex);

    if (k < 0 || k >= links.size())
        return;

    const auto& link = links[k];

    if (link.parameter == nullptr)
        return;

    // The value goes through the registry helper for this type id, not a direct module call.
    CppFx::setModuleParameter (typeId.toRawUTF8(), module.get(), link.moduleIndex,
                               link.parameter->convertFrom0to1 (newValue));

    // The node is told only when the recomputed latency differs.
    if (refreshLatency())
        latencyChanged();

    refreshTail();
}

void CppOversamplingProcessor::latencyChanged()
{
    // Called on the processing thread: the node's dry delay is grown off it.
    if (nodeAlive != nullptr)
        node->applyLatencyChangeWhileRendering();
}
} // namespace Tessavon::FxRack
