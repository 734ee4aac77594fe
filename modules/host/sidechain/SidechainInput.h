#pragma once

#include "compat/ListenerList.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/sidechain/SidechainSource.h"
#include "modules/host/sidechain/extdsp_Send.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** The sources a side-chain input may read, by identity: the null identity (no input), the host's
    side-chain bus while the front offers one, and the sends before the module in the rack. */
using SidechainSourceMap = std::map<juce::Uuid, juce::WeakReference<QZ::SidechainSource>>;

/** One source handed to listeners; both null when nothing is selected. */
struct SidechainSourceEntry
{
    juce::Uuid id = juce::Uuid::null();
    juce::WeakReference<QZ::SidechainSource> source;
};

/** The side-chain input of a module node: the user picks the host's side-chain bus or a send that
    comes earlier in the rack, and every block the input copies that source into the module's two
    side-chain channels, fades a send in and out as its module starts and stops running, and
    delays the result so that it lines up with the module's main signal.

    Threads: everything but fillSidechainChannels runs on the message thread (preparation on the
    thread that prepares the rack while nothing is processed; a state restore may rebuild and
    select on the host's thread, so listeners may hear of it there). fillSidechainChannels runs on
    the thread that renders the module: it only tries the source map's lock, skips the block when
    it is busy, and never takes a source's own lock; getSelectedSourceIfAvailable only tries it
    too. The map's lock is recursive, since subscribing to a send may rebuild and select again on
    the same thread. */
class SidechainInput : private extdsp_Send::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** After every selectSource. */
        virtual void selectedSourceChanged (const SidechainSourceEntry& entry) {}

        /** After every completed rebuild, and when a listed send is renamed. */
        virtual void sourcesChanged (const SidechainSourceMap& sources) {}
    };

    /** The pair of the module block's channels that receive the side-chain. */
    SidechainInput (FxModuleProcessor& module, std::pair<int, int> channels);
    ~SidechainInput() override;

    /** Lists the sources anew: the host bus when the front has one, then the sends of every module
        before this one, subscribing to each; then tells the listeners and selects again. */
    void rebuildSourceMap();

    /** Selects a listed source; an unlisted identity selects nothing and stays pending. */
    void selectSource (const juce::Uuid& id);

    /** Sets the alignment delay to how far the module's main signal lags the selected source. */
    void updateSidechainDelay();

    /** Rebuilds, then selects the "currentSidechainInputId" of a saved selection when it has one. */
    void restoreSelection (const juce::ValueTree& state);

    /** Prepares the delay node and the 20 ms fade, and updates the delay. */
    void prepare (double sampleRate, int blockSize);

    /** Audio thread: writes the selected source into the block's side-chain channels, faded and
        delayed. Allocates nothing and never waits. */
    void fillSidechainChannels (juce::AudioBuffer<double>& block) noexcept;

    juce::Uuid getCurrentSourceId() const;
    juce::Uuid getPendingSourceId() const;
    SidechainSourceMap getSources() const;
    int getDelaySamples() const noexcept { return delaySamples.load(); }
    std::pair<int, int> getChannels() const noexcept { return channels; }
    FxModuleProcessorWrapper& getDelayNode() noexcept { return *delayNode; }

    /** The selected source, or null when there is none, it has gone, or the source map's lock is
        busy: never waits. */
    QZ::SidechainSource* getSelectedSourceIfAvailable() const;

    /** Adds a listener once (null is ignored) and at once tells it, also when it was there, the
        sources, then the selection (its source empty when getSelectedSourceIfAvailable finds none). */
    void addListener (Listener* listener);
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Sets one of the wrapped node's parameters, in its own units, inside a change gesture. */
    static void setDelayNodeParameter (FxModuleProcessorWrapper& wrapper, const juce::String& parameterId, float value);

private:
    void sendNameChanged (const juce::String& displayName) override;
    void sendIdChanged (const juce::Uuid& newId) override;
    void sendWillBeDestroyed (extdsp_Send& send) override;

    void unsubscribeFromSends();
    std::optional<int> computeDelayTarget();
    void applyDelayTarget (int target);

    FxModuleProcessor& module;
    const std::pair<int, int> channels;
    mutable juce::CriticalSection sourcesLock;
    SidechainSourceMap sources;
    // Every send listened to, listed or not (a send without an identity, or with the host bus's,
    // is not listed); guarded by the source map's lock.
    std::vector<extdsp_Send*> subscribedSends;
    juce::Uuid currentSourceId = juce::Uuid::null(), pendingSourceId = juce::Uuid::null();
    compat::ListenerList<Listener> listeners;
    std::atomic<int> delaySamples{0};
    std::unique_ptr<FxModuleProcessorWrapper> delayNode;
    std::atomic<bool> prepared{false};
    juce::SmoothedValue<float> sourceGain{1.0f};
    juce::WeakReference<RackContext> rack;
    juce::MidiBuffer delayMidi;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SidechainInput)
    JUCE_DECLARE_NON_COPYABLE (SidechainInput)
};
} // namespace Tessavon::FxRack
