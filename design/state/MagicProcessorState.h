#pragma once

#include "design/state/MagicGUIState.h"
#include "design/state/MidiParameterMapper.h"
#include "design/state/ParameterIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Mavrel
{
/** The GUI state of an audio processor: its parameters by ID, attachments that bind controls to
    them, a parameter menu, the play-head values published as properties, the MIDI mapping table,
    and the state tree saved with one "PARAM" child per parameter and restored from it.

    Threads: as MagicGUIState. getStateInformation and setStateInformation run on the thread
    that calls them; a restored editor size is applied on the message thread. */
class MagicProcessorState : public MagicGUIState, public juce::Timer
{
public:
    struct PlayHeadValues
    {
        double bpm = 0.0;
        juce::int32 timeSigNumerator = 0;
        juce::int32 timeSigDenominator = 0;
        double timeInSeconds = 0.0;
        bool isPlaying = false;
        bool isRecording = false;
    };

    explicit MagicProcessorState (juce::AudioProcessor& processor);
    ~MagicProcessorState() override;

    //==============================================================================
    juce::StringArray getParameterIds() override;
    juce::RangedAudioParameter* getParameter (const juce::String& id) override;
    std::unique_ptr<juce::SliderParameterAttachment> createSliderAttachment (const juce::String& id,
                                                                             juce::Slider& slider) override;
    std::unique_ptr<juce::ComboBoxParameterAttachment> createComboBoxAttachment (const juce::String& id,
                                                                                 juce::ComboBox& comboBox) override;
    std::unique_ptr<juce::ButtonParameterAttachment> createButtonAttachment (const juce::String& id,
                                                                             juce::Button& button) override;

    /** The processor's parameter groups as nested menus, items numbered from 1 across the walk. */
    juce::PopupMenu createParameterMenu() override;

    /** A design for a processor without one: the built-in style, a plot view with one plot per
        registered plot source, and one control per parameter, grouped as the processor groups them. */
    juce::ValueTree createDefaultGUITree() override;
    juce::AudioProcessor* getProcessor() override { return processor; }

    /** Writes the state tree with one "PARAM" (id, value) per indexed parameter. */
    virtual void getStateInformation (juce::MemoryBlock& destination);

    /** Restores a "state" tree and its parameters; the editor, when given, gets "last-size". */
    virtual void setStateInformation (const void* data, int sizeInBytes, juce::AudioProcessorEditor* editor);

    virtual void updateParameterMap();

    /** Publishes the play-head values under "playhead:". */
    void timerCallback() override;

    //==============================================================================
    void setParameterFilter (ParameterIndex::Filter filter) { parameters.setFilter (std::move (filter)); }
    const MidiParameterMapper& getMidiMapper() const noexcept { return midiMapper; }
    MidiParameterMapper& getMidiMapper() noexcept { return midiMapper; }

protected:
    juce::AudioProcessor* processor;
    ParameterIndex parameters;

private:
    /** Appends to the view one captioned "group" view per sub-group, then one control per parameter. */
    static void createDefaultParameterGroup (juce::ValueTree& view, const juce::AudioProcessorParameterGroup& group);

    MidiParameterMapper midiMapper;
    PlayHeadValues playHead;

    JUCE_DECLARE_NON_COPYABLE (MagicProcessorState)
};
} // namespace Mavrel
