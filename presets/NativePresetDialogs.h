#pragma once

#include "presets/PresetDialogs.h"

#include <memory>

namespace ZibPresetMenu
{
/** The preset dialogs on JUCE's asynchronous file choosers and alert windows. */
class NativePresetDialogs final : public PresetDialogs
{
public:
    NativePresetDialogs() = default;
    ~NativePresetDialogs() override;

    void chooseFileToLoad (const juce::File& startLocation, const juce::String& pattern, FileResult) override;
    void chooseFileToSave (const juce::File& startLocation, const juce::String& pattern, FileResult) override;
    void askToDiscardUnsavedChanges (juce::Component* parent, ButtonResult) override;
    void askToOverwrite (juce::Component* parent, ButtonResult) override;
    void showSaveFailed (juce::Component* parent) override;
    void reveal (const juce::File&) override;

private:
    // Kept alive while their dialogs are open.
    std::unique_ptr<juce::FileChooser> loadChooser, saveChooser;

    JUCE_DECLARE_NON_COPYABLE (NativePresetDialogs)
};
} // namespace ZibPresetMenu
