#pragma once

#include "canvas/state/DspSourceRegistrar.h"
#include "compat/ListenerList.h"
#include "modules/host/sidechain/SidechainSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Tessavon
{
/** The audio tap of a send module: after the module has run, the node hands the send its block
    and the send keeps channels 2 and 3 as a side-chain source for the modules further down the
    rack, and feeds them to its level plot source. It has an identity, saved with it, and a name
    the user gives it.

    Threads: construction, state, names, listeners, the plot source, prepareToPlay and destruction
    on the message thread. processBlock on the thread that renders the send's row: it writes the
    buffer without the lock (readers run later in the same block) and only tries the plot-source
    link's lock. The inactive flag is atomic. */
class extdsp_Send : public QZ::SidechainSource, public juce::AudioProcessor
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** After a rename, and once when the listener is added. */
        virtual void sendNameChanged (const juce::String& displayName) {}

        /** After a state restore replaced the identity, and once when the listener is added. */
        virtual void sendIdChanged (const juce::Uuid& newId) {}

        virtual void sendNameWillChange (const juce::String& currentName) {}
        virtual void sendIdWillChange (const juce::Uuid& currentId) {}

        /** The send is being destroyed and its buffer is about to be freed: a reader drops it. */
        virtual void sendWillBeDestroyed (extdsp_Send& send) {}
    };

    extdsp_Send();
    ~extdsp_Send() override;

    /** The name, or "Send " and the identity's 32 hexadecimal digits while the name is empty. */
    juce::String getSourceName() const override;
    juce::Uuid getSourceId() const override;

    //==============================================================================
    const juce::String getName() const override { return "Send"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** Copies the block's send channels; a block longer than prepared is cut to the prepared size. */
    void processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** The "extdsp_Send" tree with "name", "sendName" and "uuid", appended to the block. */
    void getStateInformation (juce::MemoryBlock& destination) override;

    /** Outside input: a damaged or crafted block gives an empty name and the null identity. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void setSendName (const juce::String& newName);
    juce::String getSendName() const;

    /** Attaches the level plot source (null for none), naming it and listening for its end. */
    void setPlotSource (Pellomir::DspSource* newPlotSource);
    Pellomir::DspSource* getPlotSource() const { return plotSourceLink.getDspSource(); }

    /** Adds the listener once and tells it the identity and the name, also when it was there. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Set while the hosting node does not run its module; readers fade the send out. */
    void setInactive (bool isInactive) noexcept { inactive.store (isInactive); }
    bool isInactive() const noexcept { return inactive.load(); }

    static constexpr int numSendChannels = 2;
    static constexpr int firstSendChannel = 2;

private:
    void processDoubleBlock (juce::AudioBuffer<double>& block);

    juce::AudioBuffer<double> conversionBuffer;
    juce::Uuid uuid;
    juce::String sendName;
    compat::ListenerList<Listener> listeners;
    Pellomir::DspSourceRegistrar plotSourceLink;
    std::atomic<bool> inactive{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (extdsp_Send)
};
} // namespace Tessavon
