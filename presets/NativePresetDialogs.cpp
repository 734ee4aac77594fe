/*
 * Implements the preset dialogs with JUCE's asynchronous file choosers and alert windows, plus a
 * platform-specific reveal in the file browser. Each call wraps the caller's result function in a
 * small adapter that skips an empty function, so callers may pass none. The two choosers are held
 * as members so they stay alive until their asynchronous callback runs. Starting a new load or
 * save replaces the earlier chooser of that kind.
 */
#include "presets/NativePresetDialogs.h"

#include "common/DetachedProcess.h"

namespace ZibPresetMenu
{
namespace
{
// Passes on the chooser's first result; a cancelled chooser gives an empty File.
std::function<void (const juce::FileChooser&)> forwardFirstResult (PresetDialogs::FileResult result)
{
    return [result = std::move (result)] (const juce::FileChooser& chooser)
    {
        if (result)
            result (chooser.getResult());
    };
}

// Wraps the button callback in a modal callback object, which the alert window takes over and
// deletes.
juce::ModalComponentManager::Callback* forwardButton (PresetDialogs::ButtonResult result)
{
    return juce::ModalCallbackFunction::create (
        [result = std::move (result)] (int button)
        {
            if (result)
                result (button);
        });
}
} // namespace

NativePresetDialogs::~NativePresetDialogs() = default;

void NativePresetDialogs::chooseFileToLoad (const juce::File& startLocation, const juce::String& pattern,
                                            FileResult result)
{
    // Replacing the pointer destroys any earlier load chooser; the final true asks for the native
    // dialog.
    loadChooser = std::make_unique<juce::FileChooser> ("Load Preset", startLocation, pattern, true);
    // Open mode picks an existing file, and the read-only name box stops the user typing a name
    // that may not exist.
    loadChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::filenameBoxIsReadOnly,
                              forwardFirstResult (std::move (result)));
}

void NativePresetDialogs::chooseFileToSave (const juce::File& startLocation, const juce::String& pattern,
                                            FileResult result)
{
    saveChooser = std::make_unique<juce::FileChooser> ("Save Preset", startLocation, pattern, true);
    // With warnAboutOverwriting, the chooser itself asks before an existing file is replaced.
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              forwardFirstResult (std::move (result)));
}

void NativePresetDialogs::askToDiscardUnsavedChanges (juce::Component* parent, ButtonResult result)
{
    // JUCE's OK/Cancel box reports 1 for "Yes" and 0 for "No" or dismissal.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Load Preset?",
                                        "Loading will discard any unsaved changes!", "Yes", "No", parent,
                                        forwardButton (std::move (result)));
}

void NativePresetDialogs::askToOverwrite (juce::Component* parent, ButtonResult result)
{
    // JUCE's Yes/No/Cancel box reports 1, 2 and 0, matching the PresetDialogs contract in which 2
    // means saving as a new preset.
    juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::WarningIcon, "Overwrite Preset?",
                                           "Do you want to overwrite the currently selected preset?", "Yes",
                                           "New Preset", "Cancel", parent, forwardButton (std::move (result)));
}

void NativePresetDialogs::showSaveFailed (juce::Component* parent)
{
    // There is no callback: the message shows and the call returns at once.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save Preset",
                                            "The preset could not be saved.", "OK", parent);
}

void NativePresetDialogs::reveal (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    // On Linux and BSD the path is handed to the desktop through a detached process.
    Tessavon::DetachedProcess::openWithDesktop (file.getFullPathName());
#else
    file.revealToUser();
#endif
}
} // namespace ZibPresetMenu
