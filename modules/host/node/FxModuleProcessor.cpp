/*
 * Hosts one effect module as a node of the rack. processBlock drives a BypassMixer whose
 * processing callback is processModuleBlock, and the mixer's reports come back through
 * handleProcessState into bypassStates, which also decide whether the send is inactive. Latency is
 * the backend's value plus an optional latency parameter; it is stored in reportedLatency and
 * passed on to the processor, the mixer's dry delay, the host callbacks and the listeners. The
 * tail is recomputed after blocks, parameter changes, state reads and prepares, and it is
 * published only when it changes. prepareNode must run before any block, since it sizes the mixer
 * and the scratch buffer that flushWithSilence copies into.
 */
#include "modules/host/node/FxModuleProcessor.h"

#include "canvas/state/CanvasState.h"
#include "common/ModuleTypeVocabulary.h"
#include "common/RackVocabulary.h"
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"
#include "modules/host/sidechain/SendPlotSource.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/state/ModuleNodeState.h"
#include "modules/host/state/ModuleVersion.h"
#include "modules/host/state/PresetStateFilter.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
// Any tail that is not finite or not positive counts as none; for example, NaN, infinity and −1
// all give 0.
double finiteOrZero (double seconds) noexcept
{
    return (std::isfinite (seconds) && seconds > 0.0) ? seconds : 0.0;
}
} // namespace

// isSampleDelay and newerVersion are fixed from the type id here, and processStateCallback is
// built once and passed to every mixer call in processBlock.
FxModuleProcessor::FxModuleProcessor (juce::String moduleTypeId, RackContext* rackToUse, ModuleRowContext* rowToUse,
                                      ModuleHostCallbacks hostCallbacks)
    : typeId (std::move (moduleTypeId))
    , isSampleDelay (typeId == ModuleTypes::sampleDelayTypeId)
    , newerVersion (FxRack::hasNewerVersion (typeId))
    , rack (rackToUse)
    , row (rowToUse)
    , bypassMixer ([this] (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
                   { processModuleBlock (buffer, midi); })
    , callbacks (std::move (hostCallbacks))
    , processStateCallback ([this] (const BypassMixer::ProcessState& state) { handleProcessState (state); })
{
    random.setSeedRandomly();
    selfReference = this;
}

FxModuleProcessor::~FxModuleProcessor()
{
    // Plot sources are withdrawn while send still points at the send, because
    // unregisterPlotSources reads its source id. The raw pointer is cleared before the owning
    // pointer frees the send.
    unregisterPlotSources();
    send = nullptr;
    ownedSend.reset();

    // The meter is handed the null identity before it is released below.
    if (multibandGrMeter != nullptr)
        multibandGrMeter->updateCanvasSources (juce::Uuid::null());

    masterReference.clear();
    multibandGrMeter.reset();
    sidechainInput.reset();

    for (int i = savedUiComponents.size(); --i >= 0;)
        savedUiComponents.remove (i);
}

void FxModuleProcessor::createSend()
{
    // The old send's plot source is withdrawn first, because send is repointed below and the old
    // identity could no longer be found.
    unregisterPlotSources();

    auto newSend = std::make_unique<extdsp_Send>();
    send = newSend.get();
    ownedSend = std::move (newSend);
    send->addListener (this);
    // A new send starts inactive under the same rule handleProcessState applies: the row is
    // bypassed or a bypass has completed.
    send->setInactive (bypassStates.rowBypassed || bypassStates.bypassCompleted);
}

//==============================================================================
Pellomir::CanvasState* FxModuleProcessor::getDesignState() const
{
    // A canvas accessor from the host takes precedence over the rack's. With neither, the result
    // is null and callers skip their work.
    if (callbacks.getCanvasState != nullptr)
        return callbacks.getCanvasState();

    return rack != nullptr ? rack->getCanvasState() : nullptr;
}

void FxModuleProcessor::registerSendPlotSource (const juce::Uuid& sendId)
{
    auto* designState = getDesignState();

    if (designState == nullptr || send == nullptr)
        return;

    // emplaceObject publishes nothing under an identifier that is already taken.
    auto* source = designState->emplaceObject<SendPlotSource> (juce::Identifier (sendId.toString()));

    // With no source made, nothing is attached and publishedSendPlotSource keeps its earlier
    // value.
    if (source == nullptr)
        return;

    publishedSendPlotSource = source;
    send->setPlotSource (source);

    // The channel count follows the level meter, which prepareNode sets to 1 for mono and 2
    // otherwise.
    if (auto* attached = send->getPlotSource())
        attached->setNumChannels (levelMeter.getNumChannels());
}

void FxModuleProcessor::unregisterSendPlotSource (const juce::Uuid& sendId)
{
    auto* designState = getDesignState();
    auto* published = publishedSendPlotSource.get();

    if (designState == nullptr || published == nullptr)
        return;

    // Only the source this node published: another node's send may hold the same identity.
    const juce::Identifier id (sendId.toString());

    if (designState->findObject<SendPlotSource> (id) == published)
    {
        designState->removeObject (id);
        publishedSendPlotSource = nullptr;
    }
}

void FxModuleProcessor::unregisterPlotSources()
{
    if (send != nullptr)
        unregisterSendPlotSource (send->getSourceId());
}

//==============================================================================
void FxModuleProcessor::parameterValueChanged (int, float)
{
    // Any parameter change may alter the tail, so it is recomputed; the index and value themselves
    // are not needed.
    refreshTailLength();
}

int FxModuleProcessor::getTailSamples() const
{
    // The tail in samples is the reported latency, which processBlock hands to the bypass mixer as
    // its tail.
    return reportedLatency;
}

void FxModuleProcessor::processModuleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBackendBlock (buffer, midi);
}

void FxModuleProcessor::updateLatency()
{
    // Starts from the backend latency and adds the latency parameter converted by its unit. Unit 1
    // reads milliseconds, so 10 at 48000 Hz adds round(10 × 48000 / 1000) = 480 samples. Unit 2
    // adds the value as samples, and unit 0 (no parameter) adds nothing.
    auto latency = (int) backendLatency;

    if (const auto* parameter = getLatencyParameter())
    {
        const auto value = (double) parameter->convertFrom0to1 (parameter->getValue());
        const auto unit = getLatencyParameterUnit();

        if (unit == 1)
            latency += juce::roundToInt (value * getAudioProcessor().getSampleRate() / 1000.0);
        else if (unit == 2)
            latency += juce::roundToInt (value);
    }

    // exchange stores the new value and returns the old one, so setLatencySamples is called only
    // when the latency really changes.
    if (reportedLatency.exchange (latency) != latency)
        getAudioProcessor().setLatencySamples (latency);
}

double FxModuleProcessor::computeTailLengthSeconds() const
{
    // An idle node reports no tail; otherwise the processor's tail is used, with a non-finite or
    // negative value read as 0.
    if (isIdle())
        return 0.0;

    return finiteOrZero (getAudioProcessor().getTailLengthSeconds());
}

void FxModuleProcessor::flushWithSilence (juce::AudioBuffer<double>& buffer)
{
    // The copy lives in storage sized at prepare time; a larger block is clamped to it.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), scratchBuffer.getNumChannels());
    const auto numSamples = juce::jmin (buffer.getNumSamples(), scratchBuffer.getNumSamples());
    // The copy wraps scratchBuffer's channels without allocating, so the after-processing and the
    // meters run on it while the mixer's output in buffer is left as it is.
    juce::AudioBuffer<double> copy (scratchBuffer.getArrayOfWritePointers(), numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        copy.copyFrom (ch, 0, buffer, ch, 0, numSamples);

    finishModuleBlock (copy);
}

int FxModuleProcessor::getLatencyParameterUnit() const
{
    const auto* parameter = getLatencyParameter();

    if (parameter == nullptr)
        return 0;

    // A parameter named Delay Samples, or one whose id ends with delaySamples, counts in samples
    // (2). Any other latency parameter counts in milliseconds (1), and with none the unit is 0.
    if (parameter->getName (255) == "Delay Samples" || parameter->getParameterID().endsWith ("delaySamples"))
        return 2;

    return 1;
}

bool FxModuleProcessor::isPresetParameter (const juce::String& parameterId) const
{
    // Oversampling and gain reduction are kept out of presets; every other id counts as a preset
    // parameter.
    return parameterId != "oversampling" && parameterId != "gainReduction";
}

void FxModuleProcessor::applyPresetStateInformationFilter (juce::ValueTree& state) const
{
    applyStateFilterRecursively (state,
                                 [this] (juce::ValueTree node)
                                 {
                                     // Custom-state nodes return true, as do non-preset parameter
                                     // nodes with no mapped or macro property. Mapped or macro
                                     // ones lose index, name and value and return false, as do
                                     // preset parameters and other node types.
                                     if (node.hasType (ModuleNodeState::customStateType))
                                         return true;

                                     if (!node.hasType (ModuleNodeState::parameterType)
                                         || isPresetParameter (node[SharedIds::paramId].toString()))
                                         return false;

                                     if (!node.hasProperty (RackIds::mappedParameter)
                                         && !node.hasProperty (RackIds::macroParameter))
                                         return true;

                                     for (const auto* property : {"index", "name", "value"})
                                         node.removeProperty (property, nullptr);

                                     return false;
                                 });
}

void FxModuleProcessor::setUuid (const juce::Uuid& newUuid)
{
    // An unchanged identity returns early, so listeners hear of a change only when the identity
    // differs.
    if (newUuid == uuid)
        return;

    const auto previous = uuid;
    uuid = newUuid;

    if (multibandGrMeter != nullptr)
        multibandGrMeter->updateCanvasSources (newUuid);

    // Listeners get the old and new identity after the meter has been moved to the new one.
    listeners.call ([&] (Listener& l) { l.onUuidChanged (*this, previous, newUuid); });
}

juce::AudioProcessorParameter* FxModuleProcessor::getParameterById (const juce::String& parameterId) const
{
    const auto found = parametersById.find (parameterId);
    return found != parametersById.end() ? found->second : nullptr;
}

juce::ValueTree FxModuleProcessor::writeState()
{
    // Only preset parameters are written, by the same test that readState applies.
    auto state = ModuleNodeState::write (uuid, getOversamplingFilterType(), getAudioProcessor().getParameters(),
                                         [this] (const juce::String& id) { return isPresetParameter (id); });
    ModuleNodeState::writeSavedUiValues (state, savedUiComponents);
    return state;
}

void FxModuleProcessor::readState (const juce::ValueTree& state)
{
    // restoringFlag stays set while the state is applied. Latency and tail are published at the
    // end even when the state is not accepted.
    restoringFlag = true;

    if (ModuleNodeState::isAccepted (state))
    {
        // A null identity in the state leaves the current one in place.
        if (const auto restored = ModuleNodeState::readUuid (state); !restored.isNull())
            setUuid (restored);

        ModuleNodeState::readSavedUiValues (state, savedUiComponents);

        // The filter type is read only for modules that have an oversampling filter.
        if (getOversamplingFilterType().has_value())
            if (const auto filterType = ModuleNodeState::readFilterType (state))
                setOversamplingFilterType (*filterType);

        ModuleNodeState::applyParameters (state, getAudioProcessor().getParameters(),
                                          [this] (const juce::String& id) { return isPresetParameter (id); });

        listeners.call ([&] (Listener& l) { l.onStateRestored (state); });
    }

    restoringFlag = false;
    applyLatencyChange();
    refreshTailLength();
}

//==============================================================================
void FxModuleProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    // A reset requested by resetBypassToActive is carried out here; exchange clears the request,
    // so it runs once.
    if (bypassResetPending.exchange (false))
    {
        bypassMixer.resetToActive();
        bypassStates.bypassCompleted = false;
        bypassStates.bypassPending = false;
        bypassStates.lastBypassed = false;
    }

    // A switch the row holds for this block stays where it stands (holdSwitch).
    const auto switchedOff = isSwitchedOff();
    const auto held = switchedOff ? switchOffHeld.load() : switchOnHeld.load();
    // While held, the mixer keeps its current bypass state even though the switch has moved.
    bypassMixer.setBypassed (held ? bypassMixer.isBypassed() : switchedOff);
    // A negative latency is passed to the mixer as 0.
    bypassMixer.setLatencySamples (juce::jmax (0, reportedLatency.load()));

    // The tail is set only when it differs from the mixer's current one.
    if (const auto tail = juce::jmax (0, getTailSamples()); tail != bypassMixer.getTailSamples())
        bypassMixer.setTailSamples (tail);

    bypassMixer.process (buffer, midi, {}, processStateCallback);
    // These flags feed isIdle, isComingIn and isGoingOut. mixerMixing is set by handleProcessState
    // through the callback passed to process.
    mixerSettledInBypass = bypassMixer.isFullyBypassed();
    mixerSettledOn = !bypassMixer.isBypassed() && !mixerMixing;

    // Once fully bypassed, the after-processing and the meters run on a copy of the block.
    if (mixerSettledInBypass)
        flushWithSilence (buffer);
}

void FxModuleProcessor::handleProcessState (const BypassMixer::ProcessState& state)
{
    mixerMixing = state.mixing;
    auto& s = bypassStates;

    // A rise of bypassed arms bypassPending, and a fall clears both flags. bypassCompleted turns
    // true only when a pending bypass is reported fully bypassed: a block with bypassed true gives
    // pending, then a later block with fullyBypassed true gives completed.
    if (state.bypassed && !s.lastBypassed)
    {
        s.bypassCompleted = false;
        s.bypassPending = true;
    }
    else if (!state.bypassed && s.lastBypassed)
    {
        s.bypassCompleted = false;
        s.bypassPending = false;
    }

    if (s.bypassPending && state.fullyBypassed)
    {
        s.bypassCompleted = true;
        s.bypassPending = false;
    }

    s.lastBypassed = state.bypassed;

    // The send stays active through the crossfade and goes inactive once the bypass completes or
    // the row is bypassed.
    if (send != nullptr)
        send->setInactive (s.rowBypassed || s.bypassCompleted);
}

void FxModuleProcessor::finishModuleBlock (juce::AudioBuffer<double>& buffer)
{
    processAfterBackend (buffer);

    levelMeter.pushBlockToListeners (buffer);

    // A third channel, when present, is shown to the step sequencer meter alone through a
    // one-channel view.
    if (stepSequencerMeter != nullptr && buffer.getNumChannels() > 2)
    {
        double* channel[] = {buffer.getWritePointer (2)};
        const juce::AudioBuffer<double> view (channel, 1, buffer.getNumSamples());
        stepSequencerMeter->pushBlockToListeners (view);
    }

    refreshTailLength();
}

//==============================================================================
void FxModuleProcessor::applyLatencyChange()
{
    // This path takes the callback lock and reserves the mixer's delay; the rendering path does
    // neither.
    publishLatencyChange (true);
}

void FxModuleProcessor::applyLatencyChangeWhileRendering()
{
    publishLatencyChange (false);
}

void FxModuleProcessor::reserveBypassDelay()
{
    bypassMixer.reserve (juce::jmax (0, reportedLatency.load()));
}

void FxModuleProcessor::publishLatencyChange (bool reserveDelay)
{
    auto& processor = getAudioProcessor();
    auto latency = 0;

    if (reserveDelay)
    {
        // Several threads may report: one at a time, so that the processor's latency is the
        // last one computed.
        const juce::ScopedLock lock (processor.getCallbackLock());
        updateLatency();
        latency = reportedLatency;
        // reserve allocates here, sized for the latency just computed, and a negative latency
        // counts as 0.
        bypassMixer.reserve (juce::jmax (latency, 0));
        bypassMixer.setLatencySamples (juce::jmax (latency, 0));
    }
    else
    {
        // No lock: the node's processor has no listeners, so setting its latency waits for
        // nothing, and the mixer takes the latency from processBlock at the next block.
        updateLatency();
        latency = reportedLatency;
    }

    // The callback and then the listeners get the same value, whether or not it changed.
    if (callbacks.latencyChanged != nullptr)
        callbacks.latencyChanged (latency);

    listeners.call ([&] (Listener& l) { l.onLatencyChanged (*this, latency); });
}

void FxModuleProcessor::refreshTailLength()
{
    // Differences up to 1e-9 seconds are ignored, so tiny float changes never reach the callbacks
    // or listeners.
    const auto tail = finiteOrZero (computeTailLengthSeconds());

    if (std::abs (tailSeconds - tail) <= 1e-9)
        return;

    tailSeconds.exchange (tail);

    if (callbacks.tailLengthChanged != nullptr)
        callbacks.tailLengthChanged (tail);

    listeners.call ([&] (Listener& l) { l.onTailLengthChanged (*this, tail); });
}

void FxModuleProcessor::addListener (Listener* listener)
{
    if (!listeners.add (listener))
        return;

    // A newly added listener hears the current latency and tail at once; adding one that is
    // already present does nothing.
    listener->onLatencyChanged (*this, reportedLatency);
    listener->onTailLengthChanged (*this, tailSeconds);
}

void FxModuleProcessor::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void FxModuleProcessor::notifyPositionChanged()
{
    listeners.call ([&] (Listener& l) { l.onPositionChanged (*this); });
}

void FxModuleProcessor::resetBypassToActive() noexcept
{
    // The flags read as settled on right away, while the mixer reset itself waits for the next
    // processBlock.
    mixerSettledInBypass = false;
    mixerSettledOn = true;
    bypassResetPending = true;
}

bool FxModuleProcessor::isIdle() const
{
    // Idle when the row hierarchy or the host says so, or when the mixer has settled fully
    // bypassed.
    return (row != nullptr && row->isIdleInHierarchy()) || (callbacks.isIdle != nullptr && callbacks.isIdle())
           || mixerSettledInBypass;
}

bool FxModuleProcessor::isDisabled() const
{
    return (row != nullptr && row->isDisabledInHierarchy())
           || (callbacks.isDisabled != nullptr && callbacks.isDisabled()) || isSwitchedOff();
}

bool FxModuleProcessor::isComingIn() const noexcept
{
    // Coming in means switched on with the mixer not yet settled on; going out means switched off
    // and not yet fully bypassed.
    return !isSwitchedOff() && !mixerSettledOn;
}

bool FxModuleProcessor::isGoingOut() const noexcept
{
    return isSwitchedOff() && !mixerSettledInBypass;
}

bool FxModuleProcessor::isSwitchedOff() const
{
    // Switched off when an enabled parameter exists and is at or below 0.5; with no such parameter
    // the module is never switched off.
    return enabledParameter != nullptr && !(enabledParameter->getValue() > 0.5f);
}

//==============================================================================
void FxModuleProcessor::prepareNode (double sampleRate, int maximumBlockSize)
{
    auto& processor = getAudioProcessor();
    const auto* input = processor.getBus (true, 0);
    const auto* output = processor.getBus (false, 0);
    const auto inputChannels = input != nullptr ? input->getNumberOfChannels() : 0;
    const auto outputChannels = output != nullptr ? output->getNumberOfChannels() : 0;

    // The mixer is sized for the wider of the main input and output buses, and a negative block
    // size counts as 0.
    bypassMixer.prepare ({sampleRate, (juce::uint32) juce::jmax (0, maximumBlockSize),
                          (juce::uint32) juce::jmax (inputChannels, outputChannels)});

    // At least one channel. Old content is not kept, and the buffer avoids reallocating when it
    // can.
    scratchBuffer.setSize (juce::jmax (1, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                           juce::jmax (0, maximumBlockSize), false, false, true);

    if (sidechainInput != nullptr)
        sidechainInput->prepare (sampleRate, maximumBlockSize);

    // Nothing is heard between a prepare and the node's first block: values set meanwhile are
    // taken settled there.
    preparingFlag = true;
    settleRequested = true;
    prepareBackend (sampleRate, maximumBlockSize);

    const int latency = reportedLatency;

    // The dry delay is sized here, where allocation is allowed, before the latency is set.
    bypassMixer.ensureMaximumDelay (latency);

    // The first block starts where the switch and the latency stand, with no crossfade.
    bypassMixer.setLatencySamples (juce::jmax (0, latency));
    bypassMixer.setBypassed (isSwitchedOff());
    bypassMixer.reset();
    mixerSettledInBypass = bypassMixer.isFullyBypassed();
    mixerSettledOn = !bypassMixer.isBypassed();
    // The first block starts with no switch held and no crossfade reported.
    mixerMixing = switchOnHeld = switchOffHeld = false;

    // Mono when the host says so; without that callback, mono when both main buses have a single
    // channel.
    monoFlag = callbacks.isMono != nullptr ? callbacks.isMono() : (inputChannels == 1 && outputChannels == 1);

    levelMeter.setNumChannels (monoFlag ? 1 : 2);

    if (send != nullptr)
        if (auto* plotSource = send->getPlotSource())
            plotSource->setNumChannels (levelMeter.getNumChannels());

    if (stepSequencerMeter != nullptr)
        stepSequencerMeter->setNumChannels (1);

    preparingFlag = false;
    refreshTailLength();
    listeners.call ([&] (Listener& l) { l.onPrepared (*this, maximumBlockSize, sampleRate); });
}
} // namespace Tessavon::FxRack
