/*
 * Hosts one registry-built module as a rack node and prepares it for the node's processing. Float
 * blocks are cut to the prepared size and converted to double. processModuleBlock cuts double
 * blocks to the widened buffer's length, and processModuleChunk widens them to the module's
 * channel count. processBackendBlock hands over recorded parameter changes, fills the side-chain
 * and runs the module directly or through the oversampling switcher. Parameter changes can be
 * recorded on any thread and reach the module at the next block, or at once while the node is
 * idle. Saved state adds a side-chain selection child and a send child to the base tree, and
 * restoring it resets the bypass mixer under the callback lock.
 */
#include "modules/host/node/CppFxModuleProcessor.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/ModuleTypeVocabulary.h"
#include "common/StoredValue.h"
#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"
#include "modules/host/node/BufferConversion.h"
#include "modules/host/node/ModuleEditorFactory.h"
#include "modules/host/oversampling/CppOversamplingProcessor.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/state/ModuleHostParameters.h"
#include "modules/host/state/ModuleNodeState.h"
#include "modules/host/state/ModuleTypeTable.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
// Property names of the side-chain selection child and the send child that getStateInformation
// appends and restoreState reads back.
const juce::Identifier currentSidechainInputIdProperty{"currentSidechainInputId"};
const juce::Identifier sendDataProperty{"data"};

} // namespace

// Static because its result builds the juce::AudioProcessor base, before any member exists; a type
// without a descriptor gets only the stereo input and output.
juce::AudioProcessor::BusesProperties CppFxModuleProcessor::makeBuses (const juce::String& typeId)
{
    const auto& type = ModuleTypeTable::forType (typeId);

    auto buses = juce::AudioProcessor::BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    // The side-chain becomes a second stereo input bus, only for a described type whose descriptor
    // asks for one.
    if (type.isDescribed() && type.getDescriptor().hasSidechainInput != 0)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);

    return buses;
}

// registered is fixed here from the registry lookup. Later steps depend on earlier ones:
// requiredChannels needs the descriptor, the switcher needs the oversampling parameter from
// createParameters, and linkParameters needs the finished parameter list.
CppFxModuleProcessor::CppFxModuleProcessor (const juce::String& moduleTypeId, RackContext* rackToUse,
                                            ModuleRowContext* rowToUse, ModuleHostCallbacks hostCallbacks)
    : juce::AudioProcessor (makeBuses (moduleTypeId))
    , FxModuleProcessor (moduleTypeId, rackToUse, rowToUse, std::move (hostCallbacks))
    , registered (CppFx::findModuleEntry (moduleTypeId.toRawUTF8()) != nullptr)
    , descriptor (std::make_unique<CppFx::ModuleDescriptor>())
    , moduleAlive (std::make_unique<AliveToken>())
{
    // Only a registered type gets a module; otherwise module stays null, hasLiveModule is false
    // and every module call below is skipped.
    if (const auto* entry = CppFx::findModuleEntry (typeId.toRawUTF8()))
        module.reset (entry->create());

    *descriptor = ModuleTypeTable::forType (typeId).getDescriptor();

    setUiDescription (ModuleUiDescription::forType (typeId));
    moduleName = uiDescription.name;

    if (uiDescription.usesCustomElement ("circular_step_sequencer") && stepSequencerMeter == nullptr)
        stepSequencerMeter = std::make_unique<QZ::Meters::Processor>();

    if (typeId == ModuleTypes::sendTypeId)
        createSend();

    // Example: 2 inputs and 2 outputs give 2; a gain-reduction channel of 3 then raises it to 4,
    // so the module's meter channel exists in the block.
    requiredChannels = juce::jmax (1, (int) descriptor->numInputChannels, (int) descriptor->numOutputChannels);

    if (descriptor->reportsGainReduction != 0)
        requiredChannels = juce::jmax (requiredChannels, (int) descriptor->gainReductionChannel + 1);

    gainReductionOutputs.attach (*descriptor, *this);
    createBandMeter();
    createParameters();
    setMixParameter (ModuleHostParameters::findMixParameter (getParameters()));

    // createParameters sets oversamplingParameter only when the UI description supports
    // oversampling, so only those types get a switcher.
    if (oversamplingParameter != nullptr)
        oversamplingSwitcher = std::make_unique<CppOversamplingSwitcher> (*this);

    if (descriptor->hasSidechainInput != 0)
        sidechainInput = std::make_unique<SidechainInput> (
            *this, std::make_pair ((int) descriptor->sidechainFirstChannel, (int) descriptor->sidechainSecondChannel));

    linkParameters();

    // Publishes the initial latency and tail, once the parameters that feed them exist.
    applyLatencyChange();
    refreshTailLength();
}

// The switcher is built on *this and goes first, while the module it may reach still exists.
CppFxModuleProcessor::~CppFxModuleProcessor()
{
    oversamplingSwitcher.reset();

    // A registered module gets release() before it is deleted; an unregistered one is detached
    // from the pointer without being deleted.
    if (hasLiveModule())
    {
        if (isRegistered())
            module->release();
        else
            module.release(); // the module's code may be gone: only forget it
    }

    module.reset();
    // The alive token goes last; hasLiveModule and readGainReductionOutputs check it.
    moduleAlive.reset();
}

// Collects the UI outputs flagged as bands; the multiband meter exists only when there is at least
// one.
void CppFxModuleProcessor::createBandMeter()
{
    juce::Array<ModuleUiDescription::ChannelInfo> bands;

    for (const auto& output : uiDescription.outputs)
        if (output.isBand)
            bands.add (output);

    if (!bands.isEmpty())
        multibandGrMeter = std::make_unique<MultibandGrMeterProcessor> (*this, rack, bands);
}

// Oversampling parameters are added before the module's descriptor rows, and those rows are added
// only for a live module. The enabled, latency and oversampling parameters are then picked from
// the finished set.
void CppFxModuleProcessor::createParameters()
{
    ModuleHostParameters parameters (*this, parametersById, *this);

    if (uiDescription.supportsOversampling)
        parameters.addOversamplingParameters (uiDescription.oversamplingExponents);

    if (hasLiveModule())
        for (const auto& row : ModuleTypeTable::forType (typeId).getRows())
            parameters.addDescriptor (row);

    parameters.finish();
    setEnabledParameter (parameters.getEnabledParameter());
    enabledParameterIndex = parameters.getEnabledParameterIndex();
    setLatencyParameter (parameters.getLatencyParameter(), parameters.getLatencyParameterUnit());
    oversamplingParameter = parameters.getOversamplingParameter();
    oversamplingEnableParameter = parameters.getOversamplingEnableParameter();
}

// Links each descriptor row to its host parameter; finish gets the total parameter count, node
// parameters included.
void CppFxModuleProcessor::linkParameters()
{
    if (hasLiveModule())
        for (const auto& row : ModuleTypeTable::forType (typeId).getRows())
            parameterLinks.addLink (row, getParameters());

    parameterLinks.finish (getParameters().size());
}

// False for any channel when the module has no side-chain input, whatever the channel numbers
// hold.
bool CppFxModuleProcessor::isSidechainChannel (int channel) const noexcept
{
    return descriptor->hasSidechainInput != 0
           && (channel == descriptor->sidechainFirstChannel || channel == descriptor->sidechainSecondChannel);
}

// The unit is meaningless without a parameter, so it drops to 0.
void CppFxModuleProcessor::setLatencyParameter (juce::RangedAudioParameter* parameter, int unit) noexcept
{
    latencyParameter = parameter;
    latencyParameterUnit = parameter != nullptr ? unit : 0;
}

// Null without a switcher or while the switcher has no current processor.
juce::ReferenceCountedObjectPtr<CppOversamplingProcessor>
CppFxModuleProcessor::getCurrentOversamplingProcessor() const noexcept
{
    if (oversamplingSwitcher == nullptr)
        return nullptr;

    // The switcher builds nothing but module processors.
    return static_cast<CppOversamplingProcessor*> (oversamplingSwitcher->getCurrentProcessor().get());
}

//==============================================================================
void CppFxModuleProcessor::processModuleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // chunkSize is the prepared block size; before prepare it is 0 and the block goes through
    // whole.
    const auto numSamples = buffer.getNumSamples();
    const auto chunkSize = widenedBuffer.getNumSamples();

    if (chunkSize <= 0 || numSamples <= chunkSize)
    {
        processModuleChunk (buffer, midi);
        return;
    }

    // The module never sees more samples than it was prepared for.
    const auto wasClear = buffer.hasBeenCleared();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        juce::AudioBuffer<double> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         juce::jmin (chunkSize, numSamples - start));

        // A view made from raw pointers does not carry the cleared flag; clearing it again passes
        // the silence on to the checks in processModuleChunk.
        if (wasClear)
            chunk.clear();

        processModuleChunk (chunk, midi);
    }
}

// Three paths: the buffer as it is, a widened view that renders in place, or a copy through the
// widened buffer.
void CppFxModuleProcessor::processModuleChunk (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto left = (int) descriptor->sidechainFirstChannel;
    const auto right = (int) descriptor->sidechainSecondChannel;

    // Side-chain channels that share storage would overwrite each other.
    const auto aliased = descriptor->hasSidechainInput != 0 && juce::isPositiveAndBelow (left, numChannels)
                         && juce::isPositiveAndBelow (right, numChannels) && left != right
                         && buffer.getReadPointer (left) == buffer.getReadPointer (right);

    // Enough channels and no shared side-chain storage: the module runs on the caller's buffer.
    if (numChannels >= requiredChannels && !aliased)
    {
        processBackendBlock (buffer, midi);
        return;
    }

    // Without a prepared widened buffer large enough, the block passes through untouched.
    if (widenedBuffer.getNumChannels() < requiredChannels || widenedBuffer.getNumSamples() < numSamples)
        return;

    // Channels copied back to the caller. Example: 2 buffer channels and 1 module output give 1; 4
    // outputs give 2.
    const auto returned = juce::jmin (numChannels, juce::jmax (1, (int) descriptor->numOutputChannels));

    // The in-place path needs real content, distinct channel storage and no more channels than the
    // fixed pointer array holds.
    if (!aliased && !buffer.hasBeenCleared() && requiredChannels <= maximumInPlaceChannels)
    {
        processWidenedInPlace (buffer, midi, returned);
        return;
    }

    // Channels past the buffer's own, or all channels of a cleared buffer, are fed silence.
    const auto copied = juce::jmin (numChannels, requiredChannels);

    for (int ch = 0; ch < requiredChannels; ++ch)
    {
        if (ch < copied && !buffer.hasBeenCleared())
            widenedBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);
        else
            widenedBuffer.clear (ch, 0, numSamples);
    }

    juce::AudioBuffer<double> view (widenedBuffer.getArrayOfWritePointers(), requiredChannels, numSamples);
    processBackendBlock (view, midi);

    // Only the first returned channels go back; side-chain and meter channels stay in the widened
    // buffer.
    for (int ch = 0; ch < returned; ++ch)
        buffer.copyFrom (ch, 0, view, ch, 0, numSamples);
}

// Example: 2 buffer channels, 4 required and 2 returned point channels 0 and 1 at the buffer and
// clear widened channels 2 and 3. With 1 returned, channel 1 is copied into the widened buffer, so
// the buffer's own channel 1 is kept.
void CppFxModuleProcessor::processWidenedInPlace (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi,
                                                  int returned)
{
    // The channels the module hands back are rendered where they are; the others it reads from
    // copies or from silence, so the buffer keeps them.
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    std::array<double*, maximumInPlaceChannels> channels{};

    for (int ch = 0; ch < requiredChannels; ++ch)
    {
        if (ch < returned)
        {
            channels[(size_t) ch] = buffer.getWritePointer (ch);
            continue;
        }

        channels[(size_t) ch] = widenedBuffer.getWritePointer (ch);

        if (ch < numChannels)
            juce::FloatVectorOperations::copy (channels[(size_t) ch], buffer.getReadPointer (ch), numSamples);
        else
            juce::FloatVectorOperations::clear (channels[(size_t) ch], numSamples);
    }

    juce::AudioBuffer<double> view (channels.data(), requiredChannels, numSamples);
    processBackendBlock (view, midi);
}

// Order per block: hand over changes, the base's pre-step, side-chain fill, rendering, the base's
// finish, then the latency hold.
void CppFxModuleProcessor::processBackendBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    if (!hasLiveModule())
        return;

    // A switched-off stage fades out as it played: its module's changes wait until it is switched
    // on again, where its warm-up takes them before it is heard.
    if (!isDisabled())
        handOverParameterChanges();

    beforeBackendBlock (buffer);

    if (sidechainInput != nullptr)
        sidechainInput->fillSidechainChannels (buffer);

    if (oversamplingSwitcher != nullptr)
        oversamplingSwitcher->process (buffer, midi);
    else
        processDirect (buffer);

    finishModuleBlock (buffer);

    // During a hold, every block asks for the latency again; a change ends the hold and is
    // published. Otherwise the count drops by the block length, at least 1, so 96000 samples in
    // 512-sample blocks end after 188 blocks.
    if (linearPhaseHoldSamples > 0)
    {
        if (refreshBackendLatency())
        {
            linearPhaseHoldSamples = 0;
            applyLatencyChangeWhileRendering();
        }
        else
        {
            // A hold restarted by another thread meanwhile must not be overwritten by this count-down.
            const auto step = juce::jmax (1, buffer.getNumSamples());
            auto remaining = linearPhaseHoldSamples.load();

            // On failure compare_exchange_weak reloads remaining, so a larger value just stored by
            // startLinearPhaseHold is kept rather than decremented over.
            while (remaining > 0
                   && !linearPhaseHoldSamples.compare_exchange_weak (remaining, juce::jmax (0, remaining - step)))
            {
            }
        }
    }
}

// Without a switcher, latency is re-read only when some change was applied.
void CppFxModuleProcessor::handOverParameterChanges()
{
    if (oversamplingSwitcher == nullptr)
    {
        if (applyPendingParameterChanges() && refreshBackendLatency())
        {
            linearPhaseHoldSamples = 0;
            applyLatencyChangeWhileRendering();
        }
    }
    else
    {
        // The oversampled module is touched here only, on the processing thread; the node's own
        // module post-processes at the base rate.
        if (const auto current = oversamplingSwitcher->getCurrentProcessor())
            parameterLinks.takeOversampledChanges (
                [&] (const ModuleParameterLinks::Link& link)
                { current->parameterChanged (link.hostIndex, link.parameter->getValue()); });

        // The node's own module gets the changes only when it post-processes; otherwise only the
        // oversampled one renders.
        if (descriptor->hasPostProcess != 0)
            applyPendingParameterChanges();
    }

    // exchange consumes the request, so one settle call reaches each module per request.
    if (settleRequested.exchange (false))
    {
        if (isRegistered())
            module->settle();

        if (const auto current = getCurrentOversamplingProcessor())
            current->settle();
    }
}

// In mono, channel 1 is silenced before rendering unless it carries the side-chain; an already
// cleared buffer is left as it is.
void CppFxModuleProcessor::processDirect (juce::AudioBuffer<double>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (monoFlag && numChannels > 1 && numSamples > 0 && !isSidechainChannel (1) && !buffer.hasBeenCleared())
        buffer.clear (1, 0, numSamples);

    CppFx::TransportInfo transport;
    auto* playHead = getPlayHead();

    // A transport shared by the rack for this block is used when there is one; otherwise one is
    // read from this node's play head.
    if (const auto* shared = rack != nullptr ? rack->getBlockTransport (playHead) : nullptr)
        transport = *shared;
    else
        buildTransportInfo (transport, playHead);

    if (monoFlag || (row != nullptr && row->isMonoInStereoOut()))
        transport.flags |= CppFx::TransportInfo::monoHint;

    // The module writes into the buffer, so it must no longer be flagged as silent.
    buffer.setNotClear();

    if (isRegistered())
        module->processWithTransport (const_cast<double**> (buffer.getArrayOfWritePointers()), numChannels, numSamples,
                                      &transport);

    // A module with post-processing has its gain reduction read in processAfterBackend instead.
    if (descriptor->hasPostProcess == 0)
        readGainReductionOutputs (module.get(), buffer);
}

// Post-processing runs at the base rate on the node's module. The reading then comes from the
// oversampled module when one is current, else from the node's module.
void CppFxModuleProcessor::processAfterBackend (juce::AudioBuffer<double>& buffer)
{
    // A bypassed node's displays and send get the dry block as it is, and its gain reduction
    // stays at the 0 dB set for bypass instead of the module's last reading.
    if (descriptor->hasPostProcess != 0 && hasLiveModule() && !feedingDryBlock)
    {
        if (isRegistered() && module->hasPostProcess())
            module->postProcess (const_cast<double**> (buffer.getArrayOfWritePointers()), buffer.getNumChannels(),
                                 buffer.getNumSamples(), getSampleRate());

        const auto current = getCurrentOversamplingProcessor();
        auto* oversampledModule = current != nullptr ? current->getModule() : nullptr;
        readGainReductionOutputs (oversampledModule != nullptr ? oversampledModule : module.get(), buffer);
    }

    // Only a send node has a send: the others skip the comparison.
    if (send != nullptr && typeId == ModuleTypes::sendTypeId)
    {
        emptyMidi.clear();
        send->processBlock (buffer, emptyMidi);
    }
}

// Gain reduction is cleared before the hold check, so meters fall even while the module keeps
// running.
void CppFxModuleProcessor::flushWithSilence (juce::AudioBuffer<double>& buffer)
{
    gainReductionOutputs.clear (multibandGrMeter.get());

    // While a linear-phase switch settles, the module keeps running on silence so that its new
    // latency is seen; in chunks of the prepared size.
    if (linearPhaseHoldSamples > 0 && hasLiveModule() && widenedBuffer.getNumChannels() >= requiredChannels
        && widenedBuffer.getNumSamples() > 0)
    {
        // Example: 1000 samples with a prepared size of 512 run the module on 512 and then 488
        // samples of silence; an empty block still runs one sample.
        const auto total = juce::jmax (1, buffer.getNumSamples());

        for (int done = 0; done < total;)
        {
            const auto numSamples = juce::jmin (total - done, widenedBuffer.getNumSamples());
            juce::AudioBuffer<double> silence (widenedBuffer.getArrayOfWritePointers(), requiredChannels, numSamples);
            silence.clear();
            emptyMidi.clear();
            processBackendBlock (silence, emptyMidi);
            done += numSamples;
        }
    }

    // The flag makes processAfterBackend skip post-processing and gain reduction for the dry block
    // the base passes on.
    feedingDryBlock = true;
    FxModuleProcessor::flushWithSilence (buffer);
    feedingDryBlock = false;
}

//==============================================================================
void CppFxModuleProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    // Runs for every parameter, node parameters too, since any of them can move the tail.
    refreshTailLength();

    if (isNodeParameter (parameterIndex))
        return;

    // Recorded for the node's module and for the current oversampled one alike.
    const auto* link = parameterLinks.recordChange (parameterIndex, newValue);

    // Parameters without a module link stop here.
    if (link == nullptr)
        return;

    if (link->affectsLatency)
        startLinearPhaseHold();

    // An idle node does not run its module, so its changes are handed over here.
    if (!(isIdle() && applyPendingParameterChanges()) && link->parameter != latencyParameter)
        return;

    // A host's automation arrives on its audio thread: off the message thread the change locks
    // and allocates nothing, and the row's latency listener grows the dry delay later.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyLatencyChange();
    else
        applyLatencyChangeWhileRendering();
}

// A parameter that is not a RangedAudioParameter counts as a module parameter.
bool CppFxModuleProcessor::isNodeParameter (int parameterIndex) const
{
    const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (getParameters()[parameterIndex]);

    if (parameter == nullptr)
        return false;

    const auto id = parameter->getParameterID();
    return id == "device/enabled" || id == "gainReduction" || id == "oversampling" || id == "enable_oversampling";
}

// Returns whatever applyPending reports, even when there is no live module and the values are
// dropped.
bool CppFxModuleProcessor::applyPendingParameterChanges()
{
    return parameterLinks.applyPending (
        [this] (int moduleIndex, float value)
        {
            if (hasLiveModule())
                CppFx::setModuleParameter (typeId.toRawUTF8(), module.get(), moduleIndex, value);
        });
}

void CppFxModuleProcessor::pushAllParametersToModule()
{
    if (!hasLiveModule())
        return;

    parameterLinks.pushAll ([this] (int moduleIndex, float value)
                            { CppFx::setModuleParameter (typeId.toRawUTF8(), module.get(), moduleIndex, value); });
}

// Skipped once the alive token is gone, during destruction.
void CppFxModuleProcessor::readGainReductionOutputs (CppModuleProcessor* source, const juce::AudioBuffer<double>& block)
{
    if (moduleAlive != nullptr)
        gainReductionOutputs.read (source, block, isRegistered(), multibandGrMeter.get());
}

//==============================================================================
bool CppFxModuleProcessor::refreshBackendLatency()
{
    // The latency of an unregistered module counts as 0, and a negative latency from the module is
    // clamped to 0.
    int latency = 0;

    if (oversamplingSwitcher != nullptr)
    {
        if (const auto current = oversamplingSwitcher->getCurrentProcessor())
        {
            current->refreshLatency();
            latency = current->getLatencySamples();
        }
    }
    else
    {
        if (!hasLiveModule())
            return false;

        latency = isRegistered() ? juce::jmax (0, module->getLatencySamples()) : 0;
    }

    // Only a real change is stored, so the caller's true means something moved.
    if (latency == getBackendLatency())
        return false;

    setBackendLatency (latency);
    return true;
}

// Without a switcher the module's latency is re-read here; both paths then publish through the
// base.
void CppFxModuleProcessor::updateLatency()
{
    if (oversamplingSwitcher != nullptr)
    {
        // Read only: the current processor recomputes its latency on the processing thread.
        const auto current = oversamplingSwitcher->getCurrentProcessor();
        setBackendLatency (current != nullptr ? current->getLatencySamples() : 0);
    }
    else
    {
        refreshBackendLatency();
    }

    FxModuleProcessor::updateLatency();
}

void CppFxModuleProcessor::startLinearPhaseHold()
{
    const auto sampleRate = getSampleRate();
    // Two seconds at the current rate: 48 kHz gives 96000 samples and 44.1 kHz gives 88200.
    linearPhaseHoldSamples = juce::jmax (1, sampleRate > 0.0 ? juce::roundToInt (2.0 * sampleRate) : 96000);
}

// The base can refuse a parameter first; a registered module can then refuse more.
bool CppFxModuleProcessor::isPresetParameter (const juce::String& parameterId) const
{
    if (!FxModuleProcessor::isPresetParameter (parameterId))
        return false;

    if (hasLiveModule() && isRegistered())
        return module->isPresetParameter (parameterId.toRawUTF8());

    return true;
}

// Never shorter than the reported latency. Example: latency 128 and a module tail of 4800 give
// 4800.
int CppFxModuleProcessor::getTailSamples() const
{
    const auto latency = getReportedLatency();

    if (!hasLiveModule())
        return latency;

    return juce::jmax (latency, isRegistered() ? juce::jmax (0, module->getTailSamples()) : 0);
}

double CppFxModuleProcessor::computeTailLengthSeconds() const
{
    // An idle node reports no tail.
    if (isIdle())
        return 0.0;

    double tail = 0.0;

    // The oversampled processor's tail counts only while oversampling is switched on (value above
    // 0.5).
    if (oversamplingSwitcher != nullptr && oversamplingEnableParameter != nullptr
        && oversamplingEnableParameter->getValue() > 0.5f)
    {
        const auto current = getCurrentOversamplingProcessor();
        tail = current != nullptr ? current->getTailSeconds() : 0.0;
    }
    else if (hasLiveModule() && isRegistered())
        tail = module->getTailSeconds();

    // NaN, infinite and non-positive tails become 0.
    return (std::isfinite (tail) && tail > 0.0) ? tail : 0.0;
}

//==============================================================================
const juce::String CppFxModuleProcessor::getName() const
{
    // Falls back to the type id when the UI description has no name.
    return moduleName.isNotEmpty() ? moduleName : typeId;
}

void CppFxModuleProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto blockSize = juce::jmax (1, maximumBlockSize);
    // Sized once here, keeping existing storage, so the conversion in processBlock never grows it
    // on the audio thread.
    conversionBuffer.setSize (juce::jmax (requiredChannels, getTotalNumInputChannels(), getTotalNumOutputChannels()),
                              blockSize, false, false, true);

    // Resized only when the shape changes, then cleared, so channels fed silence start at zero.
    if (widenedBuffer.getNumChannels() != requiredChannels || widenedBuffer.getNumSamples() != blockSize)
        widenedBuffer.setSize (requiredChannels, blockSize);

    if (!widenedBuffer.hasBeenCleared())
        widenedBuffer.clear();

    setRateAndBufferSizeDetails (sampleRate, blockSize);
    prepareNode (sampleRate, blockSize);
}

// Nothing is prepared without a live module, the send included.
void CppFxModuleProcessor::prepareBackend (double sampleRate, int maximumBlockSize)
{
    if (!hasLiveModule())
        return;

    if (typeId == ModuleTypes::sendTypeId && send != nullptr)
        send->prepareToPlay (sampleRate, maximumBlockSize);

    // The module takes the node's values before it prepares, so that its smoothed values start at
    // them; again after, for what its prepare resets. With a switcher the node's own module still
    // does the base-rate post-processing.
    pushAllParametersToModule();

    if (isRegistered())
        module->prepare (sampleRate, maximumBlockSize);

    pushAllParametersToModule();

    // The switcher prepares after the node's module.
    if (oversamplingSwitcher != nullptr)
        oversamplingSwitcher->prepare (sampleRate, maximumBlockSize);

    // Publishes whatever latency the fresh prepare left.
    applyLatencyChange();
}

// Only a send node holds resources of its own here.
void CppFxModuleProcessor::releaseResources()
{
    if (typeId == ModuleTypes::sendTypeId && send != nullptr)
        send->releaseResources();
}

void CppFxModuleProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Blocks longer than prepared run in chunks through the buffer sized at prepare, so the
    // conversion never grows it on the audio thread.
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto chunkLength = juce::jmax (1, getBlockSize());
    juce::MidiBuffer laterChunksMidi;

    // Runs at least once, so an empty block still reaches the base. Example: 1024 samples with a
    // block size of 512 run as two chunks.
    for (int start = 0; start < numSamples || start == 0; start += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, numSamples - start);
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numChannels, start, length);
        convertFloatToDoubleBuffer (chunk, conversionBuffer);
        // Incoming MIDI goes with the first chunk only; later chunks get a separate buffer.
        FxModuleProcessor::processBlock (conversionBuffer, start == 0 ? midi : laterChunksMidi);
        convertDoubleToFloatBuffer (conversionBuffer, chunk);
    }
}

void CppFxModuleProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // Double blocks skip the conversion and go straight to the base.
    FxModuleProcessor::processBlock (buffer, midi);
}

//==============================================================================
std::optional<int> CppFxModuleProcessor::getOversamplingFilterType() const
{
    if (oversamplingSwitcher == nullptr)
        return std::nullopt;

    // Any filter type other than 0 is reported as 1.
    return oversamplingSwitcher->getFilterType() == 0 ? 0 : 1;
}

void CppFxModuleProcessor::setOversamplingFilterType (int filterType)
{
    if (oversamplingSwitcher != nullptr)
        oversamplingSwitcher->setFilterType (filterType);
}

juce::ValueTree CppFxModuleProcessor::writeState()
{
    auto state = FxModuleProcessor::writeState();

    // Custom module states are written only for a live module.
    if (hasLiveModule())
        ModuleNodeState::writeCustomStates (state, *module, [this] { return isRegistered(); });

    return state;
}

void CppFxModuleProcessor::readState (const juce::ValueTree& state)
{
    FxModuleProcessor::readState (state);

    {
        // A restore may reach a node that already renders (a row restores its modules once they
        // are in its graph): the module is written under the lock held while the node renders.
        const juce::ScopedLock lock (getCallbackLock());
        // Parameters go to the module before its custom states, under the same lock.
        pushAllParametersToModule();

        if (hasLiveModule() && ModuleNodeState::isAccepted (state))
            ModuleNodeState::readCustomStates (state, *module, [this] { return isRegistered(); });
    }

    // With a switcher, latency is recomputed only on the processing thread, so here it is only
    // republished.
    if (oversamplingSwitcher == nullptr)
        refreshBackendLatency();

    applyLatencyChange();
}

juce::AudioProcessorEditor* CppFxModuleProcessor::createEditor()
{
    return ModuleEditorFactory::create (*this);
}

bool CppFxModuleProcessor::hasEditor() const
{
    return ModuleEditorFactory::isInstalled();
}

void CppFxModuleProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // The side-chain selection and the send's state become child trees of the module's state.
    auto state = writeState();

    if (sidechainInput != nullptr)
    {
        juce::ValueTree selection (ModuleNodeState::sidechainInputType);
        selection.setProperty (currentSidechainInputIdProperty, sidechainInput->getCurrentSourceId().toString(),
                               nullptr);
        state.appendChild (selection, nullptr);
    }

    if (send != nullptr)
    {
        juce::MemoryBlock sendState;
        send->getStateInformation (sendState);
        juce::ValueTree sendTree (ModuleNodeState::sendType);
        sendTree.setProperty (sendDataProperty, sendState, nullptr);
        state.appendChild (sendTree, nullptr);
    }

    // The stream writes the tree at the start of the emptied block.
    destination.reset();
    juce::MemoryOutputStream stream (destination, false);
    StoredValue::withFiniteNumbersOnly (state).writeToStream (stream);
}

void CppFxModuleProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Host blocks are outside input: a damaged or crafted one is refused before it is parsed.
    restoreState (BinaryValueTreeGuard::read (data, (size_t) juce::jmax (0, sizeInBytes)));
}

void CppFxModuleProcessor::restoreState (const juce::ValueTree& state)
{
    // Parameters and module states come first; the children below apply only to an accepted tree.
    readState (state);

    if (ModuleNodeState::isAccepted (state))
    {
        // restoringFlag stays set while the side-chain and send restore. A copy of the side-chain
        // selection is kept in pendingState even when the node has no side-chain input.
        restoringFlag = true;

        if (const auto selection = state.getChildWithName (ModuleNodeState::sidechainInputType); selection.isValid())
        {
            pendingState = selection.createCopy();

            if (sidechainInput != nullptr)
                sidechainInput->restoreSelection (pendingState);
        }

        // The send's state is restored only when the node has a send and the child holds binary
        // data.
        if (const auto sendTree = state.getChildWithName (ModuleNodeState::sendType);
            sendTree.isValid() && send != nullptr)
            if (const auto* block = sendTree.getProperty (sendDataProperty).getBinaryData())
                send->setStateInformation (block->getData(), (int) block->getSize());

        restoringFlag = false;
    }

    {
        // The mixer belongs to the processing thread, which holds this lock while it renders.
        const juce::ScopedLock lock (getCallbackLock());
        // The mixer snaps to the settled state of the restored request. mixerSettledInBypass takes
        // its bypass state under the same lock.
        bypassMixer.reset();
        mixerSettledInBypass = bypassMixer.isFullyBypassed();
    }

    refreshTailLength();
}
} // namespace Tessavon::FxRack
