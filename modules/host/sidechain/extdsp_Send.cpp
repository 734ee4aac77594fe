/*
 * Implements a send that copies channels 2 and 3 of each processed block into the buffer it shares
 * as a side-chain source and pushes them to a level plot. Float blocks go through a double
 * conversion buffer, so both precisions end in one copy routine. Renames and state restores
 * announce the old value first, change it under the lock, then announce the new one. The saved
 * state holds the send's name and identity, and the listeners are told about changes to either.
 * prepareToPlay must size the buffers before any block arrives, since processing only copies into
 * what it finds.
 */
#include "modules/host/sidechain/extdsp_Send.h"

#include "common/BinaryValueTreeGuard.h"
#include "modules/host/node/BufferConversion.h"

namespace Tessavon
{
namespace
{
const juce::Identifier sendType{"extdsp_Send"};
const juce::Identifier nameProperty{"name"};
const juce::Identifier sendNameProperty{"sendName"};
const juce::Identifier uuidProperty{"uuid"};
} // namespace

extdsp_Send::extdsp_Send() = default;

extdsp_Send::~extdsp_Send()
{
    // Readers drop the send under their own lock before its buffer goes.
    listeners.call ([this] (Listener& l) { l.sendWillBeDestroyed (*this); });

    // Detaches the plot source and drops the listeners only after they have heard of the
    // destruction, so none is called during teardown.
    setPlotSource (nullptr);
    listeners.clear();
    conversionBuffer.setSize (0, 0);
}

juce::String extdsp_Send::getSourceName() const
{
    const juce::ScopedLock sl (lock);
    // With an empty name, a send whose identity prints as 32 hex digits is shown as "Send "
    // followed by those digits.
    return sendName.isNotEmpty() ? sendName : "Send " + uuid.toString();
}

juce::Uuid extdsp_Send::getSourceId() const
{
    const juce::ScopedLock sl (lock);
    return uuid;
}

//==============================================================================
void extdsp_Send::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto numSamples = juce::jmax (0, maximumBlockSize);

    // Reallocates only when the shape changes, so preparing again with the same size keeps the
    // existing memory.
    if (buffer.getNumChannels() != numSendChannels || buffer.getNumSamples() != numSamples)
        buffer.setSize (numSendChannels, numSamples);

    if (!buffer.hasBeenCleared())
        buffer.clear();

    // Float blocks are converted in here; sized now so that the first one does not allocate.
    conversionBuffer.setSize (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()), numSamples);

    // The plot link gets the clamped size so that its blocks never exceed what processing can
    // push.
    plotSourceLink.prepare (sampleRate, numSamples);
}

void extdsp_Send::processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer&)
{
    processDoubleBlock (block);
}

void extdsp_Send::processDoubleBlock (juce::AudioBuffer<double>& block)
{
    // A block longer than prepared is cut: a 1024-sample block with a 512-sample buffer copies
    // only 512 samples.
    const auto numSamples = juce::jmin (block.getNumSamples(), buffer.getNumSamples());

    for (int i = 0; i < numSendChannels; ++i)
    {
        const auto channel = firstSendChannel + i;

        // The host block lacks this channel, so the matching send channel reads silence.
        if (channel >= block.getNumChannels())
        {
            buffer.clear (i, 0, numSamples);
            // Only this channel's span was zeroed, and the other channel may hold samples, so the
            // whole buffer is marked as not cleared.
            buffer.setNotClear();
        }
        else if (!block.hasBeenCleared())
        {
            buffer.copyFrom (i, 0, block, channel, 0, numSamples);
        }
        else if (!buffer.hasBeenCleared())
        {
            // A block flagged as silent zeroes the channel, unless the buffer is already flagged
            // as cleared and there is nothing to erase.
            buffer.clear (i, 0, numSamples);
        }
    }

    // The latest block only: a view of the samples written now.
    const juce::AudioBuffer<double> latest (const_cast<double* const*> (buffer.getArrayOfReadPointers()),
                                            numSendChannels, numSamples);
    // The view points into the send buffer's own memory and covers only this block's length, so
    // pushing it allocates nothing.
    plotSourceLink.pushBlock (latest);
}

void extdsp_Send::processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer&)
{
    // Converts into the buffer sized in prepareToPlay, runs the shared double path on it, then
    // writes the result back into the float block.
    convertFloatToDoubleBuffer (block, conversionBuffer);
    processDoubleBlock (conversionBuffer);
    convertDoubleToFloatBuffer (conversionBuffer, block);
}

//==============================================================================
void extdsp_Send::getStateInformation (juce::MemoryBlock& destination)
{
    juce::ValueTree state (sendType);
    // getName always returns "Send", so this property carries the module kind; the user's name
    // goes under "sendName".
    state.setProperty (nameProperty, getName(), nullptr);
    state.setProperty (sendNameProperty, getSendName(), nullptr);
    state.setProperty (uuidProperty, getSourceId().toString(), nullptr);

    // The second argument appends to the destination block rather than overwriting it.
    juce::MemoryOutputStream stream (destination, true);
    state.writeToStream (stream);
}

void extdsp_Send::setStateInformation (const void* data, int sizeInBytes)
{
    // A negative size is clamped to zero before the bytes are read.
    const auto state = BinaryValueTreeGuard::read (data, (size_t) juce::jmax (0, sizeInBytes));
    const auto restoredName = state.getProperty (sendNameProperty).toString();
    const auto idText = state.getProperty (uuidProperty).toString();
    // An absent or empty "uuid" restores the null identity.
    const auto restoredId = idText.isEmpty() ? juce::Uuid::null() : juce::Uuid (idText);

    // The name is restored first, so listeners hear the rename before the identity change.
    setSendName (restoredName);

    const auto previous = getSourceId();
    // Listeners are given the identity that is about to be replaced, read before the lock is taken
    // for the swap.
    listeners.call ([&] (Listener& l) { l.sendIdWillChange (previous); });

    {
        const juce::ScopedLock sl (lock);
        uuid = restoredId;
    }

    // Called outside the lock, so a listener may read the send again without waiting on itself.
    listeners.call ([&] (Listener& l) { l.sendIdChanged (restoredId); });
}

//==============================================================================
void extdsp_Send::setSendName (const juce::String& newName)
{
    const auto current = getSendName();
    // Announces the currently stored name, which may be empty, before it is replaced.
    listeners.call ([&] (Listener& l) { l.sendNameWillChange (current); });

    {
        const juce::ScopedLock sl (lock);
        sendName = newName;
    }

    // The plot source gets the name as stored, also when it is empty.
    plotSourceLink.setSourceName (newName);
    // The plot source receives the raw stored name, while listeners below get the display name
    // with its "Send " fallback.
    plotSourceLink.refreshSourceName();

    const auto displayName = getSourceName();
    listeners.call ([&] (Listener& l) { l.sendNameChanged (displayName); });
}

juce::String extdsp_Send::getSendName() const
{
    const juce::ScopedLock sl (lock);
    return sendName;
}

void extdsp_Send::setPlotSource (Pellomir::DspSource* newPlotSource)
{
    // The plot source is named before it is attached, so it never appears unnamed.
    plotSourceLink.setSourceName (getSourceName());
    plotSourceLink.setDspSource (newPlotSource);
}

//==============================================================================
void extdsp_Send::addListener (Listener* listener)
{
    // A null listener is ignored.
    if (listener == nullptr)
        return;

    listeners.add (listener);
    // A newly added listener hears the identity, then the name, right away, without waiting for a
    // change.
    listener->sendIdChanged (getSourceId());
    listener->sendNameChanged (getSourceName());
}

void extdsp_Send::removeListener (Listener* listener)
{
    listeners.remove (listener);
}
} // namespace Tessavon
