#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ZibPresetMenu
{
class Presets;
}

namespace Tessavon::Pellomir
{
class CanvasState;
}

namespace Tessavon::FxRack
{
class ParameterManager;
class ProcessorRow;

/** What a row asks of the rack that holds it. The rack is itself a row, whose module nodes are
    its rows; its flags, node ids, mono layout and idle state come through that row. Message
    thread unless said otherwise.

    Rows use their rack until they are destroyed: the rack's destructor removes its rows and then
    frees them (ProcessorRow::destroyRemovedNodes) while its own members still exist. */
class RowRackContext
{
public:
    virtual ~RowRackContext() = default;

    /** The rack as a row. */
    virtual ProcessorRow& getRackRow() noexcept = 0;

    /** The rack's own preset manager, whose current preset edits mark modified; may be null.
        Any thread may mark through it. */
    virtual ZibPresetMenu::Presets* getRackPresets() const = 0;

    /** The manager of the rack's macros and automation slots; may be null. */
    virtual ParameterManager* getRackParameterManager() const = 0;

    /** The design state that module nodes publish their displays in; may be null. */
    virtual Pellomir::CanvasState* getRackCanvasState() const = 0;

    /** The rack's "bypass" parameter, which each row follows for its parallel gain; may be null. */
    virtual juce::AudioProcessorParameter* getRackBypassParameter() const = 0;

    /** A module of a row changed its latency while the host renders offline: the rack brings the
        rows and itself up to date between blocks. Any thread. */
    virtual void moduleLatencyChangedOffline() {}
};
} // namespace Tessavon::FxRack
