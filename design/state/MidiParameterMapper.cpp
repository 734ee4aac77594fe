/*
 * Keeps a table from MIDI controller number to parameters, built from the shared settings'
 * mappings. The constructor subscribes to the settings tree. Any property change or child change
 * reported to this listener rebuilds the table through updateMappings, which resolves each ID
 * through the owning state. Until such a change or an explicit call, the table is empty.
 */
#include "design/state/MidiParameterMapper.h"

#include "common/StoredValue.h"
#include "design/state/MagicProcessorState.h"

namespace Mavrel
{
namespace
{
const juce::Identifier mappingsType{"mappings"};
const juce::Identifier ccProperty{"cc"};
const juce::Identifier parameterProperty{"parameter"};
} // namespace

MidiParameterMapper::MidiParameterMapper (MagicProcessorState& owner)
    : settings (ApplicationSettings::getSharedInstance())
    , state (owner)
{
    settings->settings.addListener (this);
}

MidiParameterMapper::~MidiParameterMapper()
{
    settings->settings.removeListener (this);
}

void MidiParameterMapper::updateMappings()
{
    auto mappings = settings->settings.getChildWithName (mappingsType);

    if (!mappings.isValid())
    {
        mappings = juce::ValueTree (mappingsType);
        // Appending notifies this listener, so a nested rebuild runs first; it finds the new child
        // and returns.
        settings->settings.appendChild (mappings, nullptr);
    }

    Table fresh;

    for (const auto& mapping : mappings)
    {
        // A missing or unconvertible cc becomes -1; cc 0 and negative numbers are skipped. Several
        // mappings on one cc all collect under it.
        const auto cc = Tessavon::StoredValue::toInt (mapping.getProperty (ccProperty, -1), -1);
        const auto id = mapping.getProperty (parameterProperty, juce::String()).toString();

        if (cc <= 0 || id.isEmpty())
            continue;

        if (auto* parameter = state.getParameter (id))
            fresh[cc].push_back (parameter);
    }

    const juce::ScopedLock sl (tableLock);
    // The old table moves into fresh and is freed after the lock is released, because sl is
    // destroyed before fresh.
    table.swap (fresh);
}

MidiParameterMapper::Table MidiParameterMapper::getTable() const
{
    const juce::ScopedLock sl (tableLock);
    return table;
}

juce::ValueTree MidiParameterMapper::getSettingsTree() const
{
    return settings->settings;
}

void MidiParameterMapper::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    updateMappings();
}

void MidiParameterMapper::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    updateMappings();
}

void MidiParameterMapper::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    updateMappings();
}
} // namespace Mavrel
