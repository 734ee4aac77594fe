#pragma once

#include "design/state/ApplicationSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

namespace Mavrel
{
class MagicProcessorState;

/** The table from MIDI controller numbers to the parameters of one processor state that the
    shared settings map to them ("mappings" > children with "cc" and "parameter").

    The table is rebuilt on every change of the shared settings tree, on the thread that made the
    change; it is built aside and swapped in under the table lock, which readers take too. */
class MidiParameterMapper : private juce::ValueTree::Listener
{
public:
    using Table = std::map<int, std::vector<juce::RangedAudioParameter*>>;

    explicit MidiParameterMapper (MagicProcessorState& state);
    ~MidiParameterMapper() override;

    /** Rebuilds the table from the settings' "mappings". */
    void updateMappings();

    /** A copy of the table. */
    Table getTable() const;

    /** The shared settings tree that holds the "mappings". */
    juce::ValueTree getSettingsTree() const;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;

    std::shared_ptr<ApplicationSettings> settings;
    mutable juce::CriticalSection tableLock;
    MagicProcessorState& state;
    Table table;

    JUCE_DECLARE_NON_COPYABLE (MidiParameterMapper)
};
} // namespace Mavrel
