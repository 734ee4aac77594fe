#pragma once

#include "compat/ListenerList.h"
#include "modules/host/state/ModuleUiElementInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tessavon::FxRack
{
class ModuleUiElementOverlay;

/** The part that every module editor widget shares: a copy of its parameter's UI description,
    the parameter's mapping marks, the overlay drawn over the widget, value observers and
    listeners. The widget classes inherit their control first and this second.

    Message thread only; no lock. */
class ModuleUiElement
{
public:
    /** Observer of an element. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void moduleUiElementValueChanged (double value) {}
        /** The element's overlay changed; null when it has none. */
        virtual void moduleUiElementOverlayChanged (ModuleUiElement& element, ModuleUiElementOverlay* overlay) {}
    };

    explicit ModuleUiElement (const ModuleUiElementInfo& info);
    virtual ~ModuleUiElement();

    /** Hands a normalised parameter value to every value callback, then to the listeners. The
        widget itself is not touched. */
    void setValue (double normalisedValue);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Tells every listener the current overlay. */
    void notifyListeners();

    /** Shows (true) or removes (false) the drop-target overlay over the widget; an overlay shown
        before is put aside meanwhile and comes back afterwards. */
    void updateDragAndDropOverlay (bool active);

    /** Called after the mapping marks changed the overlay. */
    virtual void mappingStateChanged() {}

    /** The widget this element belongs to. */
    juce::Component* getComponent() noexcept { return dynamic_cast<juce::Component*> (this); }

    /** Lays the overlay over the whole widget; the widgets call it from their resized. */
    void layOutOverlay();

    juce::Array<std::function<void (double)>> valueCallbacks;
    juce::Array<std::function<void()>> refreshCallbacks;
    std::unique_ptr<ModuleUiElementOverlay> overlay;
    ModuleUiElementInfo info;
    bool mappedToAutomation = false;
    int automationSlot = -1;
    bool assignedToMacro = false;
    int macroIndex = -1;
    std::unique_ptr<ModuleUiElementOverlay> savedOverlay;

private:
    void showOverlay();

    compat::ListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModuleUiElement)
    JUCE_DECLARE_NON_COPYABLE (ModuleUiElement)
};
} // namespace Tessavon::FxRack
