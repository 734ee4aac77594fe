#pragma once

#include "installer/UninstallSelection.h"
#include "installer/pages/WelcomePage.h"

namespace Uninstaller
{
/** The uninstall welcome page: the paths that are always removed, the optional components that
    may be kept or removed (a ticked component keeps the components it requires ticked and
    locked), and UNINSTALL, enabled without an agreement. UNINSTALL writes the install page's
    choices and the ticked component ids, joined with ",", as "SelectedUninstallOptions" of the
    working copy. Message thread. */
class WelcomePage : public Installer::WelcomePage
{
public:
    using UninstallOption = ZibWorks::SelectedUninstallOption;

    explicit WelcomePage (ZibWorks::AppInstaller& application);

    void commitSelections() override;

    /** Ticks, until nothing changes, every component a ticked one requires, then enables exactly
        the components that no ticked one requires. */
    void updateOptionDependencies();

    /** The index of the component with exactly that id, or -1. */
    int findOptionIndex (const juce::String& id) const;

    /** The ids of the ticked components, in order. */
    juce::StringArray getSelectedOptionIds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Array<UninstallOption> options;
    juce::OwnedArray<CheckmarkWithText> optionBoxes;
    juce::StringArray pathsToRemove;

private:
    void initUninstallOptionsUi();

    juce::Rectangle<float> headingArea, listArea, optionsLabelArea;
};

/** Where the object lies once installed, as its manifest entry says (its archive name without
    ".zip" in its destination); empty when the object has no place on this platform. */
juce::String getDefaultTargetPath (const ManifestProperties::ObjectInfo& object, const ZibWorks::Platform& platform);
} // namespace Uninstaller
