/*
 * Handles registry upkeep and property paths for the GUI state. A plot source built through
 * emplaceObject has its background job attached to the visualiser thread and is prepared with the
 * last stored rate and block size. prepareToPlay prepares every registered source again. Removal
 * or destruction detaches a source's job from the thread before its entry goes. A property path
 * becomes a chain of nested children under the state tree's properties node, and each node is
 * created on first use.
 */
#include "design/state/MagicGUIState.h"

#include "common/DesignVocabulary.h"
#include "common/StateCaps.h"

namespace Mavrel
{
namespace
{
const juce::Identifier stateType{"state"};

constexpr int visualiserStopTimeoutMs = 1000;
} // namespace

MagicGUIState::MagicGUIState()
    : settings (ApplicationSettings::getSharedInstance())
    , guiTree (Tessavon::DesignIds::magic)
    , stateTree (stateType)
    , editorTree (Tessavon::DesignIds::editor)
{
}

MagicGUIState::~MagicGUIState()
{
    // Asks the visualiser thread to stop, waiting up to the timeout, before any job is detached or
    // any entry is destroyed.
    visualiserThread.stopThread (visualiserStopTimeoutMs);

    const juce::ScopedLock sl (registryLock);

    // plotSourceOf also unwraps referenced entries, so this loop also reaches a plot source that
    // is owned elsewhere.
    for (auto& [id, object] : registry)
        if (auto* source = plotSourceOf (object.get()))
            if (auto* job = source->getBackgroundJob())
                visualiserThread.removeTimeSliceClient (job);

    // Clearing deletes the owned objects; each ErasedObject wrapping a plot source calls
    // aboutToBeDestroyed first.
    registry.clear();
}

juce::Value MagicGUIState::getPropertyAsValue (const juce::String& path, bool updateSynchronously)
{
    // Each part is one more nested node of the state tree.
    if (!Tessavon::StateCaps::isPathWithinCap (path))
        return {};

    juce::StringArray tokens;
    // No quote characters are used, and empty parts are dropped next, so "playhead::bpm:" gives
    // the two tokens "playhead" and "bpm".
    tokens.addTokens (path, ":", "");
    tokens.removeEmptyStrings (true);

    if (tokens.isEmpty())
        return {};

    auto node = stateTree.getOrCreateChildWithName (Tessavon::DesignIds::properties, nullptr);

    // Every token except the last names a nested child; "playhead:bpm" makes properties > playhead
    // and returns that node's "bpm" property.
    for (int i = 0; i < tokens.size() - 1; ++i)
        node = node.getOrCreateChildWithName (tokens[i], nullptr);

    const juce::Identifier property (tokens[tokens.size() - 1]);

    // The property is added with an empty value so that the path exists in the tree as soon as it
    // is asked for.
    if (!node.hasProperty (property))
        node.setProperty (property, {}, nullptr);

    return node.getPropertyAsValue (property, nullptr, updateSynchronously);
}

void MagicGUIState::removeObject (const juce::Identifier& id)
{
    const juce::ScopedLock sl (registryLock);
    const auto found = registry.find (id);

    if (found == registry.end())
        return;

    // The job is detached before erase, because erase deletes an owned source together with its
    // job.
    if (auto* source = plotSourceOf (found->second.get()))
        if (auto* job = source->getBackgroundJob())
            visualiserThread.removeTimeSliceClient (job);

    registry.erase (found);
}

void MagicGUIState::prepareToPlay (double newSampleRate, int newBlockSize)
{
    // Stored so that a plot source registered later is prepared with these values in
    // plotSourceAdded.
    sampleRate.store (newSampleRate);
    blockSize.store (newBlockSize);

    const juce::ScopedLock sl (registryLock);

    for (auto& [id, object] : registry)
        if (auto* source = plotSourceOf (object.get()))
            source->prepare (newSampleRate, newBlockSize);
}

void MagicGUIState::plotSourceAdded (MagicPlotSource& source)
{
    if (auto* job = source.getBackgroundJob())
    {
        visualiserThread.addTimeSliceClient (job);
        // The thread is never started by the constructor; it only runs once a source that has
        // background work is added.
        visualiserThread.startThread (juce::Thread::Priority::normal);
    }

    // Before the first prepareToPlay this passes a rate of 0.0 and a block size of 0.
    source.prepare (sampleRate.load(), blockSize.load());
}

MagicPlotSource* MagicGUIState::plotSourceOf (ObjectBase* object)
{
    return asType<MagicPlotSource> (object);
}
} // namespace Mavrel
