/*
 * Feeds a module's sidechain channel pair from a chosen source: the host sidechain bus, or a send
 * found before the module in its own row or in the rows walked before it. rebuildSourceMap
 * collects the candidates and subscribes to the sends; selectSource picks one, or remembers an id
 * not yet present as pending, which a later sendIdChanged settles. The map, the current and
 * pending ids and the subscribed sends share sourcesLock; fillSidechainChannels on the audio
 * thread only try-locks it and leaves the block as is when it is contended. The sidechain then
 * runs through a sample-delay node set from computeDelayTarget's latency sum, and a 20 ms gain
 * ramp fades out an inactive send.
 */
#include "modules/host/sidechain/SidechainInput.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/node/RackTraversal.h"
#include "modules/host/node/SampleDelayLines.h"
#include "modules/host/sidechain/SidechainInputBuffer.h"
#include "rack/ProcessorGraph.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Tessavon::FxRack
{
namespace
{
// Property key from which restoreSelection reads the saved source id.
const juce::Identifier currentSidechainInputIdProperty{"currentSidechainInputId"};

int reportedLatency (FxModuleProcessor& node)
{
    return node.getAudioProcessor().getLatencySamples();
}
} // namespace

SidechainInput::SidechainInput (FxModuleProcessor& owner, std::pair<int, int> channelPair)
    : module (owner)
    , channels (channelPair)
    , delayNode (std::make_unique<FxModuleProcessorWrapper> (ModuleTypes::sampleDelayTypeId, owner.getRack(), &owner,
                                                             [&owner] { return owner.isMonoNode(); }))
    , rack (owner.getRack())
{
    // The null id with a null source is always present and means "no input": selecting it silences
    // the sidechain channels.
    sources.emplace (juce::Uuid::null(), nullptr);
}

SidechainInput::~SidechainInput()
{
    // Sends stop calling back before the map they would touch is cleared.
    unsubscribeFromSends();

    {
        const juce::ScopedLock sl (sourcesLock);
        sources.clear();
    }

    masterReference.clear();
    delayMidi.clear();
    rack = nullptr;
    delayNode.reset();
    listeners.clear();
}

void SidechainInput::unsubscribeFromSends()
{
    std::vector<extdsp_Send*> sends;

    {
        const juce::ScopedLock sl (sourcesLock);
        // Swapped out under the lock so removeListener runs without sourcesLock held.
        sends.swap (subscribedSends);
    }

    for (auto* send : sends)
        send->removeListener (this);
}

//==============================================================================
void SidechainInput::rebuildSourceMap()
{
    // Unsubscribed first because the walk below subscribes each send it passes again.
    unsubscribeFromSends();

    const juce::ScopedLock sl (sourcesLock);
    sources.clear();
    sources.emplace (juce::Uuid::null(), nullptr);

    auto* owningRack = rack.get();

    if (owningRack == nullptr)
        return;

    // The host bus is listed under externalSidechainSourceId whenever the rack has one.
    if (auto* host = owningRack->getHostSidechainBuffer())
        sources[QZ::externalSidechainSourceId] = host;

    if (const auto* rackGraph = owningRack->getRackGraph())
    {
        for (auto* rowProcessor : collectNodeProcessors (*rackGraph))
        {
            const auto* rowGraph = dynamic_cast<ProcessorGraph*> (rowProcessor);

            // Entries of the rack graph that are not rows are skipped.
            if (rowGraph == nullptr)
                continue;

            auto reachedModule = false;

            for (auto* node : collectModuleProcessors (collectNodeProcessors (*rowGraph)))
            {
                // Only nodes before this module are offered; the break below also keeps rows after
                // its own from being walked.
                if (node == &module)
                {
                    reachedModule = true;
                    break;
                }

                // The send answers at once with its identity, which may settle a pending request.
                // The null identity stays "no input" and the host's stays the host bus.
                if (auto* send = node->getSend())
                {
                    subscribedSends.push_back (send);
                    send->addListener (this);

                    if (const auto id = send->getSourceId(); !id.isNull() && id != QZ::externalSidechainSourceId)
                        sources[id] = send;
                }
            }

            if (reachedModule)
                break;
        }
    }

    listeners.call ([this] (Listener& l) { l.sourcesChanged (sources); });
    // Copied before selectSource overwrites it; a source no longer listed becomes the pending id
    // and the current id becomes null.
    selectSource (juce::Uuid (currentSourceId));
}

void SidechainInput::selectSource (const juce::Uuid& id)
{
    SidechainSourceEntry entry;

    {
        const juce::ScopedLock sl (sourcesLock);

        // A listed id becomes current and clears any pending one; an unlisted non-null id is
        // remembered as pending and the selection falls back to no input until a send announces
        // that id.
        if (const auto found = sources.find (id); found != sources.end())
        {
            currentSourceId = id;
            pendingSourceId = juce::Uuid::null();
            entry = {id, found->second};
        }
        else
        {
            if (!id.isNull())
                pendingSourceId = id;

            currentSourceId = juce::Uuid::null();
        }
    }

    // When the id was not found, listeners get a default entry.
    listeners.call ([&] (Listener& l) { l.selectedSourceChanged (entry); });
    updateSidechainDelay();
}

void SidechainInput::restoreSelection (const juce::ValueTree& state)
{
    rebuildSourceMap();

    // Without the saved property the selection kept through the rebuild stays.
    if (state.hasProperty (currentSidechainInputIdProperty))
        selectSource (juce::Uuid (state.getProperty (currentSidechainInputIdProperty).toString()));
}

juce::Uuid SidechainInput::getCurrentSourceId() const
{
    const juce::ScopedLock sl (sourcesLock);
    return currentSourceId;
}

juce::Uuid SidechainInput::getPendingSourceId() const
{
    const juce::ScopedLock sl (sourcesLock);
    return pendingSourceId;
}

SidechainSourceMap SidechainInput::getSources() const
{
    const juce::ScopedLock sl (sourcesLock);
    return sources;
}

QZ::SidechainSource* SidechainInput::getSelectedSourceIfAvailable() const
{
    // Returns null instead of waiting when the lock is held elsewhere.
    const juce::ScopedTryLock sl (sourcesLock);

    if (!sl.isLocked())
        return nullptr;

    const auto found = sources.find (currentSourceId);
    return found != sources.end() ? found->second.get() : nullptr;
}

void SidechainInput::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    listeners.add (listener);
    // A new listener gets the current sources and selection at once.
    listener->sourcesChanged (getSources());

    const auto id = getCurrentSourceId();
    listener->selectedSourceChanged ({id, getSelectedSourceIfAvailable()});
}

//==============================================================================
void SidechainInput::sendNameChanged (const juce::String&)
{
    const juce::ScopedLock sl (sourcesLock);
    listeners.call ([this] (Listener& l) { l.sourcesChanged (sources); });
}

void SidechainInput::sendIdChanged (const juce::Uuid& newId)
{
    // A send without an identity never settles a request: it would rebuild for ever.
    if (newId.isNull() || newId != getPendingSourceId())
        return;

    {
        const juce::ScopedLock sl (sourcesLock);
        pendingSourceId = juce::Uuid::null();
    }

    // The map must list the send under its new id before selectSource can find it.
    rebuildSourceMap();
    selectSource (newId);
}

void SidechainInput::sendWillBeDestroyed (extdsp_Send& send)
{
    // Compared as a source pointer because the map stores the base type.
    const QZ::SidechainSource* going = &send;
    const juce::ScopedLock sl (sourcesLock);
    // Removed from the subscriptions so unsubscribeFromSends never reaches a destroyed send.
    subscribedSends.erase (std::remove (subscribedSends.begin(), subscribedSends.end(), &send), subscribedSends.end());

    for (auto it = sources.begin(); it != sources.end();)
    {
        // If the current id named this send it now finds no entry, and the sidechain channels are
        // cleared.
        if (it->second.get() == going)
            it = sources.erase (it);
        else
            ++it;
    }
}

//==============================================================================
void SidechainInput::updateSidechainDelay()
{
    // The map is read under its lock: a node may be prepared off the message thread.
    const juce::ScopedLock sl (sourcesLock);

    // No value means the module has no row; the delay then stays as it was.
    if (const auto target = computeDelayTarget())
        applyDelayTarget (*target);
}

std::optional<int> SidechainInput::computeDelayTarget()
{
    auto* owningRack = rack.get();
    const auto found = sources.find (currentSourceId);

    // No rack, an unknown id, or the no-input entry: no delay.
    if (owningRack == nullptr || found == sources.end() || found->second.get() == nullptr)
        return 0;

    auto* row = module.getRow();

    if (row == nullptr)
        return std::nullopt;

    const auto* rackGraph = owningRack->getRackGraph();
    const auto stages = rackGraph != nullptr ? groupNodesIntoStages (*rackGraph) : juce::Array<Stage>();

    if (stages.isEmpty())
        return 0;

    const auto* selected = found->second.get();
    auto lag = 0;
    auto ownStageSeen = false;

    // Walks stages from last to first. In the module's own stage it adds the latencies of the
    // nodes before the module in its row; each earlier stage adds the largest row sum seen. Within
    // a stage, rows and their nodes are walked backwards, adding latencies after the send until it
    // is met. Example: 32 and 64 before the module give 96; if a row walked first in the previous
    // stage sums 100 and the send is followed by a 50-sample node, the result is 96 + max (50,
    // 100) = 196. A send never met yields the full sum.
    for (int s = stages.size(); --s >= 0;)
    {
        const auto& stage = stages.getReference (s);

        if (!ownStageSeen)
        {
            if (!stage.contains (row))
                continue;

            ownStageSeen = true;
            auto before = 0;

            for (auto* node : collectModuleProcessors (*row))
            {
                if (node == &module)
                {
                    lag += before;
                    break;
                }

                before += reportedLatency (*node);
            }

            continue;
        }

        auto stageMax = 0;

        for (int r = stage.size(); --r >= 0;)
        {
            if (stage[r] == row)
                continue;

            auto rowSum = 0;
            const auto nodes = collectModuleProcessors (*stage[r]);

            for (int n = nodes.size(); --n >= 0;)
            {
                if (const auto* send = nodes[n]->getSend(); send != nullptr && send == selected)
                    return lag + juce::jmax (rowSum, stageMax);

                rowSum += reportedLatency (*nodes[n]);
            }

            stageMax = juce::jmax (stageMax, rowSum);
        }

        lag += stageMax;
    }

    return lag;
}

void SidechainInput::applyDelayTarget (int target)
{
    // An unchanged target leaves the node alone.
    if (delaySamples.load() == target)
        return;

    delaySamples.store (target);

    if (delayNode != nullptr)
    {
        if (auto* node = delayNode->getNode())
            reserveSampleDelayLines (&node->getAudioProcessor(), target);
        setDelayNodeParameter (*delayNode, "delaySamples", (float) target);
    }
}

void SidechainInput::setDelayNodeParameter (FxModuleProcessorWrapper& wrapper, const juce::String& parameterId,
                                            float value)
{
    auto* node = wrapper.getNode();

    if (node == nullptr)
        return;

    if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (node->getParameterById (parameterId)))
    {
        // A gesture around the change; convertTo0to1 maps the sample count into the parameter's
        // range.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

//==============================================================================
void SidechainInput::prepare (double sampleRate, int blockSize)
{
    delayNode->prepare (sampleRate, blockSize);

    // Without a valid rate, 44100 Hz is assumed: floor (0.02 x 44100) gives an 882-sample ramp.
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    sourceGain.reset ((int) std::floor (0.02 * rate));
    sourceGain.setCurrentAndTargetValue (1.0f);

    updateSidechainDelay();
    // Set last, so fillSidechainChannels does nothing until the delay and the gain are set up.
    prepared = true;
}

void SidechainInput::fillSidechainChannels (juce::AudioBuffer<double>& block) noexcept
{
    if (!prepared.load())
        return;

    if (const auto* owningRack = rack.get(); owningRack != nullptr && owningRack->isFrontPreparing())
        return;

    const juce::ScopedTryLock sl (sourcesLock);

    if (!sl.isLocked())
        return;

    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    const auto [left, right] = channels;
    const auto hasLeft = juce::isPositiveAndBelow (left, numChannels);
    // A right channel equal to the left is dropped; the pair then fills one channel.
    const auto hasRight = right != left && juce::isPositiveAndBelow (right, numChannels);

    // The source's lock guards its name and identity for the message thread and is never taken
    // here: the buffer's shape changes only while nothing renders, and its samples were written
    // earlier in this block (the host bus before the rack, a send's row on the audio thread
    // before the rows that may read it).
    const auto found = sources.find (currentSourceId);
    auto* source = found != sources.end() ? found->second.get() : nullptr;
    const auto sourceChannels = source != nullptr ? source->getBuffer().getNumChannels() : 0;
    const auto sourceSamples = source != nullptr ? source->getBuffer().getNumSamples() : 0;

    if (source == nullptr || sourceChannels < 1)
    {
        // A block already marked clear is not cleared again.
        if (!block.hasBeenCleared())
        {
            if (hasLeft)
                block.clear (left, 0, numSamples);

            if (hasRight)
                block.clear (right, 0, numSamples);
        }

        return;
    }

    const auto* send = dynamic_cast<const extdsp_Send*> (source);
    // An inactive send ramps to silence and ramps back up when it becomes active again.
    sourceGain.setTargetValue (send != nullptr && send->isInactive() ? 0.0f : 1.0f);

    // A source shorter than the block fills what it holds; the rest of the block is silent.
    const auto& data = source->getBuffer();
    const auto copied = juce::jmin (numSamples, sourceSamples);
    block.setNotClear();

    auto fill = [&] (int destination, int sourceChannel)
    {
        auto* out = block.getWritePointer (destination);
        juce::FloatVectorOperations::copy (out, data.getReadPointer (sourceChannel), copied);
        // Example: a 512-sample block from a 256-sample source copies 256 samples and clears the
        // other 256.
        juce::FloatVectorOperations::clear (out + copied, numSamples - copied);
    };

    if (hasLeft)
        fill (left, 0);

    if (hasRight)
    {
        // A mono module gets a silent right channel; a one-channel source feeds both channels
        // otherwise.
        if (module.isMonoNode())
            juce::FloatVectorOperations::clear (block.getWritePointer (right), numSamples);
        else
            fill (right, sourceChannels > 1 ? 1 : 0);
    }

    const auto g0 = (double) sourceGain.getCurrentValue();
    // skip advances the ramp by the block and returns its value at the end; the gain is applied as
    // a straight line from g0 to g1 across the block.
    const auto g1 = (double) sourceGain.skip (numSamples);

    // At unity gain at both ends the samples are left untouched.
    if (numSamples > 0 && !(g0 == 1.0 && g1 == 1.0))
    {
        const auto step = (g1 - g0) / numSamples;

        for (const auto ch : {hasLeft ? left : -1, hasRight ? right : -1})
        {
            if (ch < 0)
                continue;

            auto* samples = block.getWritePointer (ch);

            for (int k = 0; k < numSamples; ++k)
                samples[k] *= g0 + k * step;
        }
    }

    // The delay node runs only when both channels exist, on a two-channel view of them.
    if (hasLeft && hasRight)
    {
        double* sidechain[] = {block.getWritePointer (left), block.getWritePointer (right)};
        juce::AudioBuffer<double> view (sidechain, 2, numSamples);
        // The delay node gets an empty MIDI buffer on each block.
        delayMidi.clear();
        delayNode->processBlock (view, delayMidi);
    }
}
} // namespace Tessavon::FxRack
