/*
 * Decides which manifest objects an uninstallation removes. collectOptions folds the objects'
 * component ids into one record each, applyUserChoice lets the user's list replace the defaults,
 * and selectRequirements adds what selected components need. selectObjects runs these three in
 * this order, then filters and sorts the objects.
 */
#include "installer/UninstallSelection.h"

#include <algorithm>

namespace ZibWorks
{
int findUninstallOptionIndex (const juce::Array<SelectedUninstallOption>& options, const juce::String& id)
{
    // A linear scan with case-sensitive comparison, so "Docs" and "docs" are two components.
    for (int i = 0; i < options.size(); ++i)
        if (options.getReference (i).id == id)
            return i;

    return -1;
}

juce::Array<SelectedUninstallOption>
UninstallSelection::collectOptions (const juce::Array<ManifestProperties::ObjectInfo>& objects)
{
    juce::Array<SelectedUninstallOption> options;

    for (const auto& object : objects)
    {
        if (object.uninstallOptionId.isEmpty())
            continue;

        const auto index = findUninstallOptionIndex (options, object.uninstallOptionId);

        if (index < 0)
        {
            const auto label =
                object.uninstallOptionLabel.isNotEmpty() ? object.uninstallOptionLabel : object.uninstallOptionId;
            options.add ({object.uninstallOptionId, object.uninstallOptionDefaultSelection,
                          object.uninstallOptionRequires, label});
            continue;
        }

        // A later object with the same id can only turn selection on and add requirements: "docs"
        // defaulting to false, then again defaulting to true with "core" and "extras", ends
        // selected and requiring both; the label stays the first object's.
        auto& option = options.getReference (index);
        option.selected = option.selected || object.uninstallOptionDefaultSelection;
        option.requirements.addArray (object.uninstallOptionRequires);
        option.requirements.removeDuplicates (false);
    }

    return options;
}

void UninstallSelection::applyUserChoice (juce::Array<SelectedUninstallOption>& options, const juce::var& choice)
{
    if (choice.isVoid())
        return;

    const auto chosen = ManifestProperties::readList (choice);

    // A component missing from the list is deselected, even one selected by default.
    for (auto& option : options)
        option.selected = chosen.contains (option.id);
}

void UninstallSelection::selectRequirements (juce::Array<SelectedUninstallOption>& options)
{
    // Whole passes repeat until one selects nothing new, so chains resolve: if a requires b, b
    // requires c and only a is selected, all three end selected. Unknown ids are skipped and
    // nothing is ever deselected.
    for (auto changed = true; changed;)
    {
        changed = false;

        for (int i = 0; i < options.size(); ++i)
        {
            if (!options.getReference (i).selected)
                continue;

            for (const auto& required : options.getReference (i).requirements)
            {
                const auto index = findUninstallOptionIndex (options, required);

                if (index >= 0 && !options.getReference (index).selected)
                {
                    options.getReference (index).selected = true;
                    changed = true;
                }
            }
        }
    }
}

juce::Array<ManifestProperties::ObjectInfo>
UninstallSelection::selectObjects (const juce::Array<ManifestProperties::ObjectInfo>& objects, const juce::var& choice)
{
    auto options = collectOptions (objects);
    applyUserChoice (options, choice);
    selectRequirements (options);

    juce::Array<ManifestProperties::ObjectInfo> selected;

    for (const auto& object : objects)
    {
        if (object.isUninstaller || object.preventUninstall)
            continue;

        const auto index = findUninstallOptionIndex (options, object.uninstallOptionId);

        // A non-empty id always has a record here, since collectOptions saw the same objects.
        if (object.uninstallOptionId.isEmpty() || (index >= 0 && options.getReference (index).selected))
            selected.add (object);
    }

    // Stable, so full ties keep manifest order: orders 2 "b", 1 "z", 1 "a" become 1 "a", 1 "z", 2
    // "b".
    std::stable_sort (selected.begin(), selected.end(),
                      [] (const ManifestProperties::ObjectInfo& a, const ManifestProperties::ObjectInfo& b)
                      {
                          if (a.uninstallOrder != b.uninstallOrder)
                              return a.uninstallOrder < b.uninstallOrder;

                          return a.objectName.compare (b.objectName) < 0;
                      });
    return selected;
}
} // namespace ZibWorks
