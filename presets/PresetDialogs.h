#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ZibPresetMenu
{
/** The file choosers, prompts and the folder reveal that a preset manager shows.

    All of them are asynchronous: each call returns at once and its result function runs
    later on the message thread. The manager owns one instance; tests give it their own.
*/
class PresetDialogs
{
public:
    /** Receives the chosen file, or an empty file when the dialog was cancelled. */
    using FileResult = std::function<void (const juce::File&)>;

    /** Receives the number of the pressed button (0 for cancel or dismiss). */
    using ButtonResult = std::function<void (int)>;

    virtual ~PresetDialogs() = default;

    /** The "Load Preset" file chooser. */
    virtual void chooseFileToLoad (const juce::File& startLocation, const juce::String& pattern, FileResult) = 0;

    /** The "Save Preset" file chooser. */
    virtual void chooseFileToSave (const juce::File& startLocation, const juce::String& pattern, FileResult) = 0;

    /** "Load Preset?": 1 for "Yes", 0 for "No". */
    virtual void askToDiscardUnsavedChanges (juce::Component* parent, ButtonResult) = 0;

    /** "Overwrite Preset?": 1 for "Yes", 2 for "New Preset", 0 for "Cancel". */
    virtual void askToOverwrite (juce::Component* parent, ButtonResult) = 0;

    /** Tells the user that a preset file could not be written. */
    virtual void showSaveFailed (juce::Component* parent) = 0;

    /** Shows a file or folder in the system's file browser. */
    virtual void reveal (const juce::File&) = 0;
};
} // namespace ZibPresetMenu
