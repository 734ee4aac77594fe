/*
 * Keeps one plug-in instance for the process's life, with the plug-in and rack states it wrote
 * right after it was built; the targets reset to those states. The rack reset is lazy:
 * resetRackState restores only when the rackChanged flag is set. rackStateChanged sets that flag,
 * and resetPluginState sets it as well after every restore. The seed builders move host
 * parameters, read the state back, pass it through the owner's preset-save filter, and reset at
 * the end.
 */
#include "fuzz/PluginFixture.h"

#include "fuzz/TreeChecks.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "plugin/EmbeddedCreatorRack.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"

namespace Tessavon::Fuzz
{
namespace
{
struct Instance
{
    Instance()
    {
        // No oversampling thread: the targets run one input after another on one thread.
        QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
        plugin = std::make_unique<HaldrinProcessor>();
        // Captured from the freshly built instance. These are the states every later reset
        // restores.
        plugin->getStateInformation (pluginState);
        plugin->getFxRack()->getStateInformation (rackState);
    }

    std::unique_ptr<HaldrinProcessor> plugin;
    juce::MemoryBlock pluginState, rackState;
    bool rackChanged = false;
};

/** Built on first use and kept for the process's life. */
Instance& instance()
{
    // Made with new and never deleted, so no destructor runs at process exit.
    static auto* const kept = new Instance();
    return *kept;
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** Moves the listed host parameters (by host index) to the given values. */
void moveParameters (juce::AudioProcessor& processor, std::initializer_list<std::pair<int, float>> moves)
{
    const auto& parameters = processor.getParameters();

    // Indices past the end are skipped. The seeds still build when the plug-in has fewer
    // parameters than an index such as 44 needs.
    for (const auto& [index, value] : moves)
        if (juce::isPositiveAndBelow (index, parameters.size()))
            parameters[index]->setValueNotifyingHost (value);
}

/** The same state as a preset file holds it, after the owner's filter. */
template <typename Owner>
juce::MemoryBlock asSavedPreset (Owner& owner, const juce::MemoryBlock& state)
{
    auto tree = juce::ValueTree::readFromData (state.getData(), state.getSize());
    // Given a default File, so the filter runs without a real preset location.
    owner.onBeforePresetSave (juce::File(), tree);
    return toBinary (tree);
}
} // namespace

HaldrinProcessor& PluginFixture::getPlugin()
{
    return *instance().plugin;
}

FxRack::Processor& PluginFixture::getRack()
{
    return *instance().plugin->getFxRack();
}

juce::Identifier PluginFixture::pluginStateType()
{
    return "ZibboParamTree";
}

void PluginFixture::resetPluginState()
{
    const auto& state = instance().pluginState;
    getPlugin().setStateInformation (state.getData(), (int) state.getSize());
    rackStateChanged();
}

void PluginFixture::resetRackState()
{
    auto& kept = instance();

    // std::exchange reads the flag and clears it in one step. When the flag was already false, the
    // rack still holds the creator state and the restore is skipped.
    if (!std::exchange (kept.rackChanged, false))
        return;

    getRack().setStateInformation (kept.rackState.getData(), (int) kept.rackState.getSize());
}

void PluginFixture::rackStateChanged()
{
    instance().rackChanged = true;
}

void PluginFixture::runPostedMessages()
{
    // Messages run in the order they were posted: once this one has, so have all before it.
    auto reached = std::make_shared<bool> (false);
    // Messages run in posting order, so when this marker runs, everything posted before it has run
    // too.
    juce::MessageManager::callAsync ([reached] { *reached = true; });

    // A timeout of 0 handles what is pending and returns, so the loop spins until the marker has
    // run.
    while (!*reached)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

    // Frees pooled strings that nothing refers to any more, so they are not counted as this
    // input's leaks.
    juce::StringPool::getGlobalPool().garbageCollect();
}

const juce::MemoryBlock& PluginFixture::creatorRackState()
{
    return instance().rackState;
}

std::vector<juce::MemoryBlock> PluginFixture::makePluginStates()
{
    auto& plugin = getPlugin();
    resetPluginState();
    std::vector<juce::MemoryBlock> states{instance().pluginState};

    // The seeds are the start state, a state with six host parameters moved, and that moved state
    // as a preset would save it. The reset at the end leaves the plug-in in its start state for
    // the targets.
    moveParameters (plugin, {{0, 1.0f}, {3, 0.2f}, {10, 0.0f}, {33, 0.5f}, {41, 0.0f}, {42, 1.0f}});
    const auto moved = stateOf (plugin);
    states.push_back (moved);
    states.push_back (asSavedPreset (plugin, moved));
    resetPluginState();
    return states;
}

std::vector<juce::MemoryBlock> PluginFixture::makeRackStates()
{
    auto& plugin = getPlugin();
    auto& rack = getRack();
    // The first seed is the embedded tree's bytes as they are, not as the rack writes them.
    std::vector<juce::MemoryBlock> states{
        juce::MemoryBlock (EmbeddedData::creatorRackTree, EmbeddedData::creatorRackTreeSize)};

    // The parameters are moved through the plug-in's host list, but the state is read from the
    // rack. resetPluginState afterwards also flags the rack, so the next rack reset restores it.
    moveParameters (plugin, {{5, 0.9f}, {20, 0.1f}, {33, 1.0f}, {44, 0.0f}});
    const auto moved = stateOf (rack);
    states.push_back (moved);
    states.push_back (asSavedPreset (rack, moved));
    resetPluginState();
    return states;
}
} // namespace Tessavon::Fuzz
