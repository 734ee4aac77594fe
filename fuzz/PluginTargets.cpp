/*
 * Runs the plug-in's and the rack's state restores on arbitrary bytes against the shared fixture.
 * Each target resets, records the written state, restores the input, then requires the new written
 * state to be readable and finite. When the guard's reading of the input would be refused, the
 * written state must equal the earlier one byte for byte. The rack target flags the fixture after
 * an accepted restore and puts the rack back before returning.
 */
#include "common/BinaryValueTreeGuard.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/PluginFixture.h"
#include "fuzz/TreeChecks.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/RackStateTree.h"
#include "rack/fxrack/RowMixParameter.h"

namespace Tessavon::Fuzz
{
namespace
{
/** What the processor writes now, and that it can be read again. */
juce::MemoryBlock requireReadableState (juce::AudioProcessor& processor, const char* promise)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto tree = BinaryValueTreeGuard::read (state);
    require (tree.isValid(), promise);
    require (holdsOnlyFiniteNumbers (tree), "a state is written with finite numbers only");
    return state;
}
} // namespace

void restorePluginState (const std::uint8_t* data, size_t size)
{
    auto& plugin = PluginFixture::getPlugin();
    // Resetting first makes the before state the same for every input, whatever earlier inputs
    // did.
    PluginFixture::resetPluginState();
    const auto before = requireReadableState (plugin, "the plug-in's state can be read again");

    // setStateInformation takes an int, so sizes beyond INT_MAX are clamped.
    const auto length = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
    plugin.setStateInformation (data, length);

    // The input is read again through the guard, so acceptance is judged on the same tree for
    // every input.
    const auto tree = BinaryValueTreeGuard::read (data, size);
    const auto after = requireReadableState (plugin, "the plug-in's state after a restore can be read again");

    if (!plugin.acceptsStateTree (tree))
        require (after == before, "a refused plug-in state changes nothing");

    require (allParametersInRange (plugin), "the plug-in's parameters are finite and within 0 to 1");
}

void restoreRackState (const std::uint8_t* data, size_t size)
{
    auto& rack = PluginFixture::getRack();
    PluginFixture::resetRackState();
    const auto& before = PluginFixture::creatorRackState();

    // Static, so this runs once, on the first input. It proves the rack rewrites the bytes
    // captured when the plug-in was built, which every later comparison uses as the before state.
    static const auto creatorRackWritten = requireReadableState (rack, "the rack's state can be read again");
    require (creatorRackWritten == before, "the creator rack writes the state it was restored from");

    const auto length = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
    rack.setStateInformation (data, length);

    const auto after = requireReadableState (rack, "the rack's state after a restore can be read again");

    if (!FxRack::RackStateTree::accepts (BinaryValueTreeGuard::read (data, size)))
        require (after == before, "a refused rack state leaves the creator rack as it was");
    else
        PluginFixture::rackStateChanged();

    for (auto* row : rack.getRackRows())
        if (auto* mix = row->getMixParameter())
            require (isUnit (mix->getValue()), "a restored row's mix is finite and within 0 to 1");

    require (allParametersInRange (PluginFixture::getPlugin()),
             "the plug-in's parameters are finite and within 0 to 1 after a rack restore");

    // Back to the creator rack now, so that what this input built goes within this input.
    PluginFixture::runPostedMessages();
    PluginFixture::resetRackState();
    // Runs what the reset itself posted, so its allocations are freed within this input.
    PluginFixture::runPostedMessages();
}
} // namespace Tessavon::Fuzz
