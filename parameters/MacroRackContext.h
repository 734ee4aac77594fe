#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ZibPresetMenu
{
class Presets;
}

namespace Tessavon
{
class MacroParameter;

/** What the macros, the gain macros and the parameter manager need of the rack that owns them.

    The design queries, the macro list, the preset manager and the rack processor are used on the
    message thread. The state flags, the channel layout and the block count are read from any
    thread (the gain stages' mono tests run on the audio thread) and must be safe to read there. */
class MacroRackContext
{
public:
    virtual ~MacroRackContext() = default;

    /** The first node of the stored design whose property equals the value, or an invalid tree. */
    virtual juce::ValueTree findNodeWithProperty (const juce::Identifier& property, const juce::var& value) const = 0;

    /** A value under the design state's properties, made when missing. */
    virtual juce::Value getDesignPropertyAsValue (const juce::String& path) = 0;

    /** Refreshes the design's list of parameters and tells the host that parameter info changed. */
    virtual void refreshDesignParameterList() = 0;

    /** The rack's macros as the parameter manager lists them now. */
    virtual const juce::Array<MacroParameter*>& getMacros() const = 0;

    /** The rack's own preset manager, or null. */
    virtual ZibPresetMenu::Presets* getRackPresets() const = 0;

    /** The processor of the rack itself: a parameter added to it is not seen by the host. */
    virtual juce::AudioProcessor& getRackProcessor() = 0;

    /** The rack, or the row that contains it, is restoring its state. */
    virtual bool isLoadingState() const = 0;

    /** The plug-in front is restoring its state. */
    virtual bool isFrontRestoringState() const = 0;

    /** The plug-in front is preparing to play. */
    virtual bool isFrontPreparing() const = 0;

    /** The rack was prepared with one input and one output channel. */
    virtual bool isMonoInAndOut() const = 0;

    /** The rack was prepared with one input and two output channels. */
    virtual bool isMonoInStereoOut() const = 0;

    /** Blocks processed by the rack so far. */
    virtual juce::uint64 getProcessedBlockCount() const = 0;

    /** The plug-in front shows an editor now. Message thread. */
    virtual bool hasActiveEditor() const { return false; }
};
} // namespace Tessavon
