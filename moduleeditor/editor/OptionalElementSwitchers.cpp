/*
 * Builds the editor's switchers: for each element that is shown in the layout, available and has
 * option groups, one switcher tied to that element's parameter and to its toggle, slider or combo
 * box widget. Each of the element's groups becomes a list of the display components its entries
 * name. build deletes the previous switchers before walking the module's UI description.
 * resolveGroups turns entries into components through findNamedElement and the editor's backend.
 * Each new switcher gets one refresh posted to the message thread, and the refresh is checked
 * against the editor's list before it runs.
 */
#include "moduleeditor/editor/OptionalElementSwitchers.h"

#include "moduleeditor/editor/EditorBackend.h"
#include "modules/host/node/FxModuleProcessor.h"

namespace Tessavon::FxRack
{
OptionalElementSwitchers::OptionalElementSwitchers (FxModuleEditor& editorToSwitch)
    : editor (editorToSwitch)
{
}

const ModuleUiElementInfo* OptionalElementSwitchers::findNamedElement (const juce::Array<ModuleUiElementInfo>& infos,
                                                                       const juce::String& entry)
{
    // The first match of each of the first two tries counts only when it has a UI; the next try
    // runs otherwise.
    const auto firstMatch = [&infos] (auto matches) -> const ModuleUiElementInfo*
    {
        // Stops at the first match of any kind, so an earlier match without a UI hides later ones
        // from this try.
        for (const auto& info : infos)
            if (matches (info))
                return info.isValid ? &info : nullptr;

        return nullptr;
    };

    // Example: entry "gain" first matches an element named "gain" that has no UI, so this try
    // gives null; the id try runs, and if that fails the sweep below can still find a later valid
    // "gain".
    if (const auto* byName =
            firstMatch ([&] (const ModuleUiElementInfo& info) { return info.name == entry || info.label == entry; }))
        return byName;

    if (const auto* byId = firstMatch ([&] (const ModuleUiElementInfo& info) { return info.parameterId == entry; }))
        return byId;

    // The final sweep passes over descriptions without a UI instead of stopping at them. It also
    // accepts the id part after its last slash, so entry "mix" finds id "fx/mix"; an id without a
    // slash is compared whole.
    for (const auto& info : infos)
        if (info.isValid
            && (info.name == entry || info.label == entry
                || info.parameterId.fromLastOccurrenceOf ("/", false, false) == entry))
            return &info;

    return nullptr;
}

QZ::OptUiElementSwitcher::ChoiceLists
OptionalElementSwitchers::resolveGroups (const juce::Array<ModuleUiElementInfo>& infos,
                                         const ModuleUiElementInfo& controller) const
{
    QZ::OptUiElementSwitcher::ChoiceLists groups;

    for (const auto& group : controller.optionGroups)
    {
        juce::Array<juce::Component*> components;

        for (const auto& entry : group)
        {
            // Empty entries, "NONE", unresolved names and a missing backend all add a null
            // component, so each list keeps one slot per entry.
            const auto* hit = entry.isEmpty() || entry == "NONE" ? nullptr : findNamedElement (infos, entry);
            components.add (hit != nullptr && editor.backend != nullptr
                                ? editor.backend->getParameterDisplayComponent (hit->parameterId)
                                : nullptr);
        }

        groups.add (components);
    }

    return groups;
}

void OptionalElementSwitchers::build()
{
    // Removes from the back; the owned array deletes each switcher, so a rebuild never keeps
    // switchers from an earlier build.
    for (int i = editor.optUiElementSwitchers.size(); --i >= 0;)
        editor.optUiElementSwitchers.remove (i);

    // A local copy of the descriptions; the pointers findNamedElement returns point into it and
    // are used only while this build runs.
    const auto infos = editor.moduleProcessor.getUiDescription().elements;

    for (const auto& controller : infos)
    {
        if (!controller.isShownInLayout || !controller.isAvailable || !controller.hasOptionGroups)
            continue;

        // Groups are resolved before the parameter and widget checks, so they are also resolved
        // for controllers that are then skipped.
        const auto groups = resolveGroups (infos, controller);
        auto* parameter = controller.parameterId.isNotEmpty()
                              ? editor.moduleProcessor.getParameterById (controller.parameterId)
                              : nullptr;
        auto* widget =
            editor.backend != nullptr ? editor.backend->getParameterComponent (controller.parameterId) : nullptr;

        if (parameter == nullptr || widget == nullptr)
            continue;

        // These widget classes are unrelated, so at most one of the three casts succeeds for a
        // widget.
        if (auto* button = dynamic_cast<juce::ToggleButton*> (widget))
            editor.optUiElementSwitchers.add (
                new QZ::OptUiElementSwitcher (parameter, button, nullptr, nullptr, groups));

        if (auto* slider = dynamic_cast<juce::Slider*> (widget))
            editor.optUiElementSwitchers.add (
                new QZ::OptUiElementSwitcher (parameter, nullptr, slider, nullptr, groups));

        if (auto* box = dynamic_cast<juce::ComboBox*> (widget))
            editor.optUiElementSwitchers.add (new QZ::OptUiElementSwitcher (parameter, nullptr, nullptr, box, groups));

        postRefresh (editor.optUiElementSwitchers.getLast());
    }
}

void OptionalElementSwitchers::postRefresh (QZ::OptUiElementSwitcher* switcher)
{
    // The lambda holds a weak editor reference and the raw switcher pointer. The contains check is
    // what catches a switcher deleted by a later build, since the raw pointer cannot tell.
    juce::MessageManager::callAsync (
        [weakEditor = juce::WeakReference<FxModuleEditor> (&editor), switcher]
        {
            // Only while the switcher is still one of the editor's.
            if (weakEditor == nullptr || switcher == nullptr || !weakEditor->optUiElementSwitchers.contains (switcher))
                return;

            // A refresh may change which elements are shown, so the lock buttons are updated and
            // the editor is repainted afterwards.
            switcher->refreshFromController();
            weakEditor->updateRandomLockButtons();
            weakEditor->repaint();
        });
}
} // namespace Tessavon::FxRack
