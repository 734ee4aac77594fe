#pragma once

#include "installer/ManifestProperties.h"

namespace ZibWorks
{
/** One optional uninstall component of the manifest: whether it is selected, and the components
    that are selected with it. */
struct SelectedUninstallOption
{
    juce::String id;
    bool selected = false;
    juce::StringArray requirements;

    /** What the uninstall page calls it: its first object's label, or the id when that is empty. */
    juce::String label;
};

/** The index of the first component with exactly that id, or -1. */
int findUninstallOptionIndex (const juce::Array<SelectedUninstallOption>& options, const juce::String& id);

/** Which objects an uninstallation removes, and in which order. Any thread; pure. */
class UninstallSelection
{
public:
    /** One record per component id of the objects: selected when any of its objects selects it by
        default, requiring what any of them requires. */
    static juce::Array<SelectedUninstallOption>
    collectOptions (const juce::Array<ManifestProperties::ObjectInfo>& objects);

    /** The user's choice, "SelectedUninstallOptions" (ids split at "," and ";"), replaces the default
        selection when the property exists; ids that name no component are ignored. */
    static void applyUserChoice (juce::Array<SelectedUninstallOption>& options, const juce::var& choice);

    /** Selects, until nothing changes, every component that a selected one requires. */
    static void selectRequirements (juce::Array<SelectedUninstallOption>& options);

    /** The objects to remove: neither the uninstaller nor kept by "preventUninstall", without a
        component or with a selected one; ordered by "uninstallOrder", then by "objectName". */
    static juce::Array<ManifestProperties::ObjectInfo>
    selectObjects (const juce::Array<ManifestProperties::ObjectInfo>& objects, const juce::var& choice);
};
} // namespace ZibWorks
