/*
 * Fronts a rack for the host: it builds the preset manager and the rack from its settings, turns
 * each host block into doubles, cleans the input, copies the side chain and hands the block to the
 * rack. While the host bypasses it, the input is played back delayed by the reported latency.
 * State goes out as a ValueTree of properties and parameter values and comes back through
 * acceptsStateTree, restoreProperties and restoreParameters with isRestoringState set. That flag
 * keeps parameterChangedByHost, which hears this processor's own parameters through its listener,
 * from marking presets modified. Latency and tail are read back from the rack after prepare,
 * restore and rack notices, and reach the host through syncLatencyWithRack and updateTailLength.
 */
#include "plugin/Wrapper.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/StateCaps.h"
#include "common/StoredValue.h"
#include "modules/dsp/NonFiniteAudio.h"
#include "modules/host/node/BufferConversion.h"
#include "modules/host/sidechain/SidechainInputBuffer.h"
#include "parameters/BypassParameter.h"
#include "plugin/GainReductionVST3ClientExtensions.h"
#include "presets/Presets.h"
#include "rack/fxrack/ModuleParameterListener.h"
#include "rack/fxrack/Processor.h"

#include <cmath>
#include <limits>

namespace Tessavon::FxRack
{
namespace
{
// Names of the state tree's nodes and properties; getStateTree writes them and the restore
// functions look them up by the same names, so a renamed one no longer matches stored trees.
struct StateIds
{
    const juce::Identifier paramTree{"ZibboParamTree"}, uuid{"uuid"}, properties{"ZibboProperties"},
        currentPreset{"currentlySelectedPreset"}, currentPresetModified{"currentlySelectedPresetModified"},
        savedUiProperties{"ZibboSavedUiProperties"}, params{"PARAMS"}, param{"PARAM"}, index{"index"},
        paramId{"paramId"}, name{"name"}, value{"value"};
};

// A function-local static is initialised once even when threads race, and every call then shares
// it.
const StateIds& ids()
{
    static const StateIds instance;
    return instance;
}

// Flags for updateHostDisplay: latency, parameter info and program all count as changed, whichever
// of them actually moved.
juce::AudioProcessorListener::ChangeDetails hostChanges()
{
    return juce::AudioProcessorListener::ChangeDetails()
        .withLatencyChanged (true)
        .withParameterInfoChanged (true)
        .withProgramChanged (true);
}
} // namespace

Wrapper::Wrapper (Settings settingsToUse)
    : juce::AudioProcessor (settingsToUse.buses)
    , settings (std::move (settingsToUse))
{
    // The preset manager exists only when the config enables it; every later use checks it for
    // null.
    if (settings.presetConfig.enabled)
    {
        creatorPresets = std::make_unique<ZibPresetMenu::Presets> (*this, settings.manufacturer, settings.name,
                                                                   settings.presetConfig, juce::String());
        // The preset manager refuses trees by the same rule as setStateTree.
        creatorPresets->acceptsState = [this] (const juce::ValueTree& tree) { return acceptsStateTree (tree); };
    }

    if (settings.createRack != nullptr)
        rack = settings.createRack (*this);
    else
        rack = std::make_unique<Processor> (*this);

    // When nothing called adoptBypassParameter while the rack was built, the rack's own bypass
    // parameter, if it has one, is the one reported to the host.
    if (bypassParameter == nullptr && rack != nullptr)
        bypassParameter = rack->getRackBypassParameter();

    // Listening to itself routes every parameter change of this processor to
    // parameterChangedByHost.
    addListener (this);
}

Wrapper::~Wrapper()
{
    // Set first so that notifyHostOfChanges, reached from a queued async update or a tail change
    // during teardown, no longer calls the host.
    destroying.store (true);
    cancelPendingUpdate();
    removeListener (this);
    // The rack goes before the preset manager and the side-chain buffer, which it can reach
    // through the RackFrontContext getters.
    rack.reset();
    // Takes the extensions out of the atomic and deletes them; the pointer is null when none was
    // ever made.
    delete vst3Extensions.exchange (nullptr);
    sidechainInput.reset();

    for (int i = savedUiComponents.size(); --i >= 0;)
        savedUiComponents.remove (i);

    creatorPresets.reset();
}

void Wrapper::adoptBypassParameter (std::unique_ptr<BypassParameter> parameter)
{
    // The raw pointer serves getBypassParameter; ownership passes to the processor's parameter
    // list through addParameter.
    bypassParameter = parameter.get();
    addParameter (parameter.release());
}

const juce::String Wrapper::getName() const
{
    return settings.name;
}

//==============================================================================
void Wrapper::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Stored before the rack prepares, so getSampleRate and getBlockSize already give the new
    // values.
    setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    // While set, parameterChangedByHost ignores changes, so parameters the rack sets while
    // preparing do not mark presets modified.
    isPreparing.store (true);

    // Side-chain channels follow the main input's channels in the host buffer; -1 means none.
    sidechainLeft = -1;
    sidechainRight = -1;

    if (getBusCount (true) < 2)
    {
        sidechainInput.reset();
    }
    else
    {
        const auto mainChannels = getChannelCountOfBus (true, 0);
        const auto sidechainChannels = getChannelCountOfBus (true, 1);

        if (mainChannels > 0 && sidechainChannels > 0)
        {
            // Example: a stereo main bus with a stereo side chain gives 2 and 3; a mono side chain
            // gives 2 for both. A bus with no channels leaves both at -1, yet the buffer is still
            // made.
            sidechainLeft = mainChannels;
            sidechainRight = sidechainChannels > 1 ? mainChannels + 1 : mainChannels;
        }

        sidechainInput = std::make_unique<QZ::SidechainInputBuffer> (maximumBlockSize, sidechainLeft, sidechainRight);
    }

    if (rack != nullptr)
    {
        auto& rackProcessor = rack->getRackProcessor();
        rackProcessor.setNonRealtime (isNonRealtime());
        rackProcessor.prepareToPlay (sampleRate, maximumBlockSize);
    }

    isPreparing.store (false);
    // Prepare can change the rack's latency and tail; both are read again once the flag is
    // cleared.
    syncLatencyWithRack();
    updateTailLength();

    const auto numChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    // Holds float blocks as doubles; it spans the wider of the input and output channel counts so
    // the rack can write every output channel.
    doubleBuffer.setSize (numChannels, maximumBlockSize);
    // At least one sample, so the modulo in delayBypassedBlock never divides by zero; a latency
    // raised after this is cut to this capacity.
    bypassDelay.setSize (numChannels, juce::jmax (1, toldLatency.load()));
    bypassDelay.clear();
    bypassDelayPosition = 0;
    wasBypassed = false;
}

void Wrapper::releaseResources()
{
    if (rack != nullptr)
        rack->getRackProcessor().releaseResources();
}

void Wrapper::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The float path runs the double path on doubleBuffer and copies the result back.
    convertFloatToDoubleBuffer (buffer, doubleBuffer);
    processBlock (doubleBuffer, midi);
    convertDoubleToFloatBuffer (doubleBuffer, buffer);
}

void Wrapper::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    // A processed block ends any bypass, so the next bypass starts from an empty delay line.
    wasBypassed = false;

    // The host's samples are outside input: one that is not finite or lies far beyond any signal
    // counts as missing, so that it never reaches a filter or detector of the rack.
    CppFx::silenceOutOfRangeSamples (buffer.getArrayOfWritePointers(),
                                     juce::jmin (buffer.getNumChannels(), getTotalNumInputChannels()),
                                     buffer.getNumSamples());

    // Copied before the rack runs, and even without a rack, so getHostSidechainBuffer holds this
    // block's side-chain samples.
    if (sidechainInput != nullptr)
        sidechainInput->writeHostChannels (buffer);

    if (rack == nullptr)
        return;

    if (isNonRealtime())
    {
        // A latency change made since the last block is heard and reported from this one on,
        // whichever thread made it and whatever the message thread did meanwhile.
        const juce::ScopedLock betweenBlocks (getCallbackLock());
        rack->settlePendingLatency();
        // isFrontRenderingBlock reports this flag to the rack while its processor is inside a
        // block.
        renderingBlock = true;
        rack->getRackProcessor().processBlock (buffer, midi);
        renderingBlock = false;
        return;
    }

    renderingBlock = true;
    rack->getRackProcessor().processBlock (buffer, midi);
    renderingBlock = false;
}

template <typename Sample>
void Wrapper::delayBypassedBlock (juce::AudioBuffer<Sample>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto inputChannels = getTotalNumInputChannels();

    // Output channels beyond the inputs have no input to pass on, so they are silenced.
    for (int channel = inputChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    const auto capacity = bypassDelay.getNumSamples();
    // Example: a told latency of 256 with a capacity of 128 still delays by only 128 samples.
    const auto delay = juce::jmin (toldLatency.load(), capacity);

    // With no latency the input passes unchanged and wasBypassed stays false.
    if (delay <= 0 || numSamples < 1)
        return;

    // A bypass that starts now must not replay what was stored the last time.
    if (!wasBypassed)
    {
        bypassDelay.clear();
        wasBypassed = true;
    }

    const auto channels =
        juce::jmin (juce::jmin (inputChannels, buffer.getNumChannels()), bypassDelay.getNumChannels());

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        auto* line = bypassDelay.getWritePointer (channel);
        // Each channel starts from the shared position; that position moves once for all channels
        // after the loop.
        auto position = bypassDelayPosition;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto input = samples[i];
            // Reads before writing: with capacity 4 and delay 4, index (p + 4 - 4) % 4 = p gives
            // the sample stored four steps earlier, then overwrites it; with delay 2 it reads (p +
            // 2) % 4, stored two steps earlier.
            samples[i] = (Sample) line[(position + capacity - delay) % capacity];
            line[position] = (double) input;
            position = (position + 1) % capacity;
        }
    }

    bypassDelayPosition = (bypassDelayPosition + numSamples) % capacity;
}

void Wrapper::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    delayBypassedBlock (buffer);
}

void Wrapper::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    delayBypassedBlock (buffer);
}

void Wrapper::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    // Mirrored into an atomic so setStateTree and the rack can read the offline state from other
    // threads.
    renderingOffline = isNonRealtime;
}

double Wrapper::getTailLengthSeconds() const
{
    return tailLengthSeconds.load();
}

bool Wrapper::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return rack != nullptr && rack->isBusesLayoutSupported (layouts);
}

//==============================================================================
void Wrapper::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, true);
    // Written in the ValueTree binary format, which setStateInformation reads back through
    // BinaryValueTreeGuard.
    StoredValue::withFiniteNumbersOnly (getStateTree()).writeToStream (stream);
}

void Wrapper::setStateInformation (const void* data, int sizeInBytes)
{
    // Null data or a size of zero or less reaches the guard as an empty block.
    const auto size = data != nullptr && sizeInBytes > 0 ? (size_t) sizeInBytes : (size_t) 0;
    setStateTree (BinaryValueTreeGuard::read (data, size));
}

//==============================================================================
juce::ValueTree Wrapper::getStateTree()
{
    juce::ValueTree root (ids().paramTree);
    // The uuid travels with the state so a restore can give the instance the same one.
    root.setProperty (ids().uuid, instanceUuid.toString(), nullptr);

    juce::ValueTree properties (ids().properties);

    if (creatorPresets != nullptr)
    {
        // Stored as a full path; restoreProperties takes it back only when it passes
        // isUsablePresetFile.
        properties.setProperty (ids().currentPreset, creatorPresets->getCurrentPresetFile().getFullPathName(), nullptr);
        properties.setProperty (ids().currentPresetModified, creatorPresets->isCurrentPresetModified(), nullptr);
    }

    if (!savedUiComponents.isEmpty())
    {
        auto savedUi = properties.getOrCreateChildWithName (ids().savedUiProperties, nullptr);

        for (const auto* entry : savedUiComponents)
            savedUi.appendChild (juce::ValueTree (ids().param, {{ids().name, entry->getName()},
                                                                {ids().value, (double) entry->readValue()}}),
                                 nullptr);
    }

    // Properties sit at child 0 and parameters at child 1; the restore finds both by type, not by
    // position.
    root.addChild (properties, 0, nullptr);

    juce::ValueTree parameters (ids().params);

    // Each ranged parameter is stored with its index, ID, name up to 255 characters and normalised
    // value, so restoreParameters can match it by any of the three; other parameter types are not
    // stored.
    for (auto* parameter : juce::Array<juce::AudioProcessorParameter*> (getParameters()))
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters.appendChild (juce::ValueTree (ids().param, {{ids().index, ranged->getParameterIndex()},
                                                                   {ids().paramId, ranged->getParameterID()},
                                                                   {ids().name, ranged->getName (255)},
                                                                   {ids().value, (double) ranged->getValue()}}),
                                    nullptr);

    root.addChild (parameters, 1, nullptr);
    return root;
}

void Wrapper::setStateTree (const juce::ValueTree& tree)
{
    // Set even when the tree is refused and cleared afterwards; changes made meanwhile do not mark
    // presets modified through parameterChangedByHost.
    isRestoringState.store (true);

    if (acceptsStateTree (tree))
    {
        const auto uuid = tree.getProperty (ids().uuid);

        // A missing or empty uuid keeps the current one.
        if (uuid.isString() && uuid.toString().isNotEmpty())
            instanceUuid = juce::Uuid (uuid.toString());

        // Properties come before parameters, so the preset file is selected before its values are
        // set.
        const auto modifiedFlag = restoreProperties (tree.getChildWithName (ids().properties));
        restoreParameters (tree.getChildWithName (ids().params));

        // The preset manager takes the restore's gestures for edits: the stored flag holds.
        if (modifiedFlag.has_value())
            creatorPresets->setCurrentPresetWasModified (*modifiedFlag);
    }

    isRestoringState.store (false);

    // Offline, the restore's latency changes reach the paths and the host before the next block.
    if (rack != nullptr && renderingOffline.load())
    {
        const juce::ScopedLock betweenBlocks (getCallbackLock());
        rack->settlePendingLatency();
    }

    // Restored parameters can move the rack's latency and tail, so both are read again, even after
    // a refused tree.
    syncLatencyWithRack();
    updateTailLength();
}

bool Wrapper::acceptsStateTree (const juce::ValueTree& tree) const
{
    // The children cap holds the saved UI entries too.
    return tree.isValid() && tree.hasType (ids().paramTree) && StateCaps::areChildrenWithinCap (tree);
}

std::optional<bool> Wrapper::restoreProperties (const juce::ValueTree& properties)
{
    std::optional<bool> modifiedFlag;

    if (!properties.isValid())
        return modifiedFlag;

    if (creatorPresets != nullptr)
    {
        const auto path = properties.getProperty (ids().currentPreset).toString();
        // A missing modified flag reads as false.
        const auto modified = (bool) properties.getProperty (ids().currentPresetModified, false);

        // Only a file inside the preset folder is taken over from a stored tree.
        if (path.isNotEmpty() && juce::File::isAbsolutePath (path)
            && creatorPresets->isUsablePresetFile (juce::File (path)))
        {
            creatorPresets->setCurrentPresetFile (juce::File (path));
            creatorPresets->updateCurrentPresetName();
            creatorPresets->setCurrentPresetWasModified (modified);
            // Given back only when the preset was taken over, so setStateTree re-applies the flag
            // only then.
            modifiedFlag = modified;
        }
    }

    // Without saved UI entries the child is invalid and the loop runs zero times.
    for (const auto& child : properties.getChildWithName (ids().savedUiProperties))
    {
        const auto name = child.getProperty (ids().name).toString();

        if (name.isEmpty())
            continue;

        // Entries are found by name; an unknown name gets a new entry, and for a name stored twice
        // the later value wins.
        auto* entry = [&]() -> SavedStateUiComponent*
        {
            for (auto* existing : savedUiComponents)
                if (existing->getName() == name)
                    return existing;

            return savedUiComponents.add (std::make_unique<SavedStateUiComponent> (name));
        }();

        // A missing value falls back to the 0 passed here.
        entry->setValue (StoredValue::toFloat (child.getPropertyPointer (ids().value), 0.0f));
    }

    return modifiedFlag;
}

void Wrapper::restoreParameters (const juce::ValueTree& parameterList)
{
    if (!parameterList.isValid())
        return;

    // Copied once so every lookup below walks the same list.
    const auto parameters = juce::Array<juce::AudioProcessorParameter*> (getParameters());

    const auto findRanged = [&parameters] (auto&& matches) -> juce::RangedAudioParameter*
    {
        for (auto* parameter : parameters)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && matches (*ranged))
                return ranged;

        return nullptr;
    };

    for (const auto& entry : parameterList)
    {
        if (!entry.hasType (ids().param))
            continue;

        const auto paramId = entry.getProperty (ids().paramId).toString();
        // An absent index falls to -1, which the range check below rejects.
        const auto index = StoredValue::toInt (entry.getPropertyPointer (ids().index), -1);
        juce::RangedAudioParameter* target = nullptr;

        // Lookup order: the stored index when that parameter still has the stored ID, then any
        // parameter with that ID, then any with the same name. Example: a parameter saved at index
        // 3 that now sits at 5 with the same ID fails the index check and is found by ID.
        if (juce::isPositiveAndBelow (index, parameters.size()))
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
                ranged != nullptr && ranged->getParameterID() == paramId)
                target = ranged;

        if (target == nullptr && !parameters.isEmpty())
            target = findRanged ([&] (const juce::RangedAudioParameter& p) { return p.getParameterID() == paramId; });

        if (target == nullptr)
        {
            const auto name = entry.getProperty (ids().name).toString();
            // Names are cut to 255 characters here as when stored, so an entry whose ID matches no
            // parameter can still find its target.
            target = findRanged ([&] (const juce::RangedAudioParameter& p) { return p.getName (255) == name; });
        }

        if (target == nullptr)
            continue;

        // A missing value reads as 0; one that is no finite number is skipped; others are held to 0..1.
        const auto* stored = entry.getPropertyPointer (ids().value);
        const auto value = stored != nullptr && !stored->isVoid()
                               ? StoredValue::toDouble (*stored, std::numeric_limits<double>::quiet_NaN())
                               : 0.0;

        if (!std::isfinite (value))
            continue;

        // Each set is wrapped in a gesture so the host records it as one edit.
        target->beginChangeGesture();
        // Example: a stored 1.3 is set as 1.0, and -0.2 as 0.0.
        target->setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, value));
        target->endChangeGesture();
    }
}

//==============================================================================
void Wrapper::audioWorkgroupContextChanged (const compat::AudioWorkgroup& newWorkgroup)
{
    workgroup = newWorkgroup;

    if (rack != nullptr)
        rack->storeAudioWorkgroup (workgroup);
}

juce::VST3ClientExtensions* Wrapper::getVST3ClientExtensions()
{
    // Returned at once once made; until the rack has an aggregate gain-reduction parameter, each
    // call tries again and returns null.
    if (auto* existing = vst3Extensions.load())
        return existing;

    if (rack == nullptr)
        return nullptr;

    const auto* source = rack->getAggregateGainReductionParameter();

    if (source == nullptr)
        return nullptr;

    auto created = std::make_unique<GainReductionVST3ClientExtensions> (*source);
    GainReductionVST3ClientExtensions* expected = nullptr;

    // Only one of racing callers installs its object; a loser's unique_ptr deletes its own, and it
    // returns the winner's, which compare_exchange_strong wrote into expected.
    if (vst3Extensions.compare_exchange_strong (expected, created.get()))
        return created.release();

    return expected;
}

int32_t Wrapper::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    if (auto* extensions = getVST3ClientExtensions())
        return extensions->queryIEditController (iid, obj);

    // Without extensions, a request is answered as no interface, with the object pointer set to
    // null.
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

//==============================================================================
void Wrapper::notifyHostOfChanges()
{
    if (!destroying.load())
        updateHostDisplay (hostChanges());
}

void Wrapper::handleAsyncUpdate()
{
    notifyHostOfChanges();
}

void Wrapper::updateTailLength()
{
    auto tail = rack != nullptr ? rack->getRackProcessor().getTailLengthSeconds() : 0.0;

    // Example: a NaN or -1 s tail from the rack counts as 0.
    if (!std::isfinite (tail) || tail < 0.0)
        tail = 0.0;

    // Changes of 1e-9 s or less are not passed on to the host.
    if (std::abs (tail - tailLengthSeconds.load()) <= 1.0e-9)
        return;

    tailLengthSeconds.store (tail);

    // The value is stored even when the host cannot be told, so getTailLengthSeconds still reports
    // it.
    if (destroying.load() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // On the message thread the host hears at once and a queued update is dropped; other threads
    // queue one through handleAsyncUpdate, and several triggers before it runs give one call.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        notifyHostOfChanges();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void Wrapper::syncLatencyWithRack()
{
    // One thread at a time sets the latency; it looks again when another asked meanwhile, so the
    // last rack latency is the one told. Nobody waits: a host told of a change may call back in.
    latencySyncWanted = true;

    // Example: the told latency is 0 and the rack reports 64; exchange returns 0, so
    // setLatencySamples(64) runs, and a second call while still 64 changes nothing. A thread that
    // asks while this loop reports fails to take latencySyncRunning, leaving latencySyncWanted
    // set, so this loop runs again.
    while (latencySyncWanted.load() && !latencySyncRunning.exchange (true))
    {
        latencySyncWanted = false;
        const auto latency = rack != nullptr ? rack->getRackLatency() : 0;

        if (toldLatency.exchange (latency) != latency)
            setLatencySamples (latency);

        latencySyncRunning = false;
    }
}

void Wrapper::audioProcessorParameterChanged (juce::AudioProcessor* processor, int parameterIndex, float newValue)
{
    parameterChangedByHost (processor, parameterIndex, newValue);
}

void Wrapper::parameterChangedByHost (juce::AudioProcessor* processor, int parameterIndex, float)
{
    // Changes from other processors, or made during prepare or a restore, do not count as edits.
    if (processor != this || isPreparing.load() || isRestoringState.load())
        return;

    const auto& parameters = getParameters();

    if (!juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return;

    const auto* parameter = parameters[parameterIndex];

    // Meter-category parameters never mark presets modified.
    if (parameter == nullptr || ModuleParameterListener::isMeterCategory (parameter->getCategory()))
        return;

    if (creatorPresets != nullptr)
        creatorPresets->setCurrentPresetWasModified (true);

    // The rack's own modified flag is left alone while the rack loads state.
    if (rack != nullptr && !rack->isLoadingState())
        rack->markCurrentPresetModified();
}
} // namespace Tessavon::FxRack
