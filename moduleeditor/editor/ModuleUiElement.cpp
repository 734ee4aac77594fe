/*
 * Keeps one overlay per module widget in step with the mapping marks and drag state, and fans
 * parameter values out to callbacks and listeners. The automation and macro updates replace the
 * overlay outright. The drag update parks the current overlay and restores it only if a mark still
 * holds. Attaching retries once from the message loop behind a weak reference.
 */
#include "moduleeditor/editor/ModuleUiElement.h"

#include "moduleeditor/editor/ModuleAssignedToMacroOverlay.h"
#include "moduleeditor/editor/ModuleDragAndDropTargetActiveOverlay.h"
#include "moduleeditor/editor/ModuleMappedToAutomationOverlay.h"

namespace Tessavon::FxRack
{
ModuleUiElement::ModuleUiElement (const ModuleUiElementInfo& infoToCopy)
    : info (infoToCopy)
{
}

ModuleUiElement::~ModuleUiElement()
{
    // Clearing the weak-reference master first makes a pending attach retry find the element gone.
    masterReference.clear();
    listeners.clear();
    savedOverlay.reset();
    overlay.reset();
}

void ModuleUiElement::setValue (double normalisedValue)
{
    for (const auto& callback : valueCallbacks)
        if (callback)
            callback (normalisedValue);

    listeners.call ([normalisedValue] (Listener& listener) { listener.moduleUiElementValueChanged (normalisedValue); });
}

void ModuleUiElement::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ModuleUiElement::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ModuleUiElement::notifyListeners()
{
    listeners.call ([this] (Listener& listener) { listener.moduleUiElementOverlayChanged (*this, overlay.get()); });
}

void ModuleUiElement::updateAutomationOverlay()
{
    overlay.reset();

    if (mappedToAutomation)
    {
        overlay = std::make_unique<ModuleMappedToAutomationOverlay> (*this);
        addOverlayToComponent();
    }

    mappingStateChanged();
    notifyListeners();
}

void ModuleUiElement::updateMacroOverlay()
{
    overlay.reset();

    if (assignedToMacro)
    {
        overlay = std::make_unique<ModuleAssignedToMacroOverlay> (*this);
        addOverlayToComponent();
    }

    mappingStateChanged();
    notifyListeners();
}

void ModuleUiElement::updateDragAndDropOverlay (bool active)
{
    const auto showsDropTarget = dynamic_cast<ModuleDragAndDropTargetActiveOverlay*> (overlay.get()) != nullptr;

    if (active)
    {
        // A repeated drag start drops the old drop overlay instead of saving it, so the overlay
        // parked earlier survives.
        if (showsDropTarget)
            overlay.reset();
        else
            savedOverlay = std::move (overlay);

        overlay = std::make_unique<ModuleDragAndDropTargetActiveOverlay> (*this);
    }
    else if (showsDropTarget)
    {
        overlay.reset();

        // Example: a macro overlay parked at drag start returns if assignedToMacro is still set,
        // and is discarded if the mapping went away during the drag.
        if (savedOverlay != nullptr && (mappedToAutomation || assignedToMacro))
            overlay = std::move (savedOverlay);
        else
            savedOverlay.reset();
    }

    addOverlayToComponent();
    notifyListeners();
}

void ModuleUiElement::addOverlayToComponent()
{
    if (overlay == nullptr)
        return;

    if (auto* widget = getComponent())
    {
        overlay->setVisible (true);
        widget->addChildComponent (*overlay);
        widget->resized();
        return;
    }

    juce::MessageManager::callAsync (
        [element = juce::WeakReference<ModuleUiElement> (this)]
        {
            if (element != nullptr)
                element->addOverlayToComponent();
        });
}

void ModuleUiElement::discardSavedOverlay()
{
    savedOverlay.reset();
}

void ModuleUiElement::layOutOverlay()
{
    if (overlay == nullptr)
        return;

    if (auto* widget = getComponent(); widget != nullptr && overlay->getParentComponent() == widget)
        overlay->setBounds (widget->getLocalBounds());
}
} // namespace Tessavon::FxRack
