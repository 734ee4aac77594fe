#include "moduleeditor/editor/ModuleUiElement.h"

#include "moduleeditor/editor/ModuleUiElementOverlay.h"

namespace Tessavon::FxRack
{
ModuleUiElement::ModuleUiElement (const ModuleUiElementInfo& infoToCopy)
    : info (infoToCopy)
{
}

ModuleUiElement::~ModuleUiElement()
{
    masterReference.clear();
    listeners.clear();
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

void ModuleUiElement::updateDragAndDropOverlay (bool active)
{
    if (active)
    {
        if (savedOverlay == nullptr)
            savedOverlay = std::move (overlay);

        overlay = std::make_unique<ModuleUiElementOverlay> (*this);
    }
    else
    {
        overlay = std::move (savedOverlay);
    }

    showOverlay();
    notifyListeners();
}

void ModuleUiElement::showOverlay()
{
    if (overlay == nullptr)
        return;

    if (auto* widget = getComponent())
    {
        widget->addAndMakeVisible (*overlay);
        layOutOverlay();
    }
}

void ModuleUiElement::layOutOverlay()
{
    if (overlay != nullptr)
        if (auto* widget = getComponent())
            overlay->setBounds (widget->getLocalBounds());
}
} // namespace Tessavon::FxRack
