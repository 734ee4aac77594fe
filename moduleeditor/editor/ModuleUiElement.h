#pragma once

#include "compat/ListenerList.h"
#include "modules/host/state/ModuleUiElementInfo.h"
#include "parameters/ModuleEditorMarks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tessavon::FxRack
{
class ModuleUiElementOverlay;

/** The part that every module editor widget shares: a copy of its parameter's UI description,
    the parameter's mapping marks, the overlay drawn over the widget, value observers and
    listeners. The widget classes inherit their control first and this second.

    The mapping code writes the marks (and may discard `savedOverlay`), then calls the matching
    overlay update: the element then shows the overlay of the update that ran last. While the
    element is a drop target, the overlay it had is put aside and comes back afterwards as long
    as a mark still asks for it.

    Message thread only; no lock. */
class ModuleUiElement : public ModuleEditorMarks::Element
{
public:
    /** Observer of an element. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void moduleUiElementValueChanged (double value) = 0;
        /** The element's overlay changed; null when it has none. */
        virtual void moduleUiElementOverlayChanged (ModuleUiElement& element, ModuleUiElementOverlay* overlay) = 0;
    };

    explicit ModuleUiElement (const ModuleUiElementInfo& info);
    ~ModuleUiElement() override;

    /** Hands a normalised parameter value to every value callback, then to the listeners. The
        widget itself is not touched. */
    void setValue (double normalisedValue) override;

    /** Adds a listener unless it is already there. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Tells every listener the current overlay. */
    void notifyListeners();

    /** Replaces the overlay by an automation overlay while `mappedToAutomation` is set, else by
        none; then `mappingStateChanged` and the listeners. */
    void updateAutomationOverlay() override;

    /** The same for `assignedToMacro` and a macro overlay. */
    void updateMacroOverlay() override;

    /** Shows (true) or ends (false) the drop-target overlay. */
    void updateDragAndDropOverlay (bool active);

    /** Puts the current overlay over the widget; while this element is not part of a constructed
        widget, tries again once from the message loop, unless the element is gone by then. */
    void addOverlayToComponent();

    void discardSavedOverlay() override;

    /** Called after the mapping marks replaced the overlay. */
    virtual void mappingStateChanged() {}

    juce::String getParameterId() const override { return info.parameterId; }

    /** The widget this element belongs to; null while it is not part of a constructed widget. */
    juce::Component* getComponent() override { return dynamic_cast<juce::Component*> (this); }
    const juce::Component* getComponent() const { return dynamic_cast<const juce::Component*> (this); }

    juce::Slider* getSlider() override { return dynamic_cast<juce::Slider*> (this); }
    juce::Button* getButton() override { return dynamic_cast<juce::Button*> (this); }
    juce::ComboBox* getComboBox() override { return dynamic_cast<juce::ComboBox*> (this); }

    /** Lays the overlay over the whole widget while the widget holds it; the widgets call it
        from their resized. */
    void layOutOverlay();

    juce::Array<std::function<void (double)>> valueCallbacks;
    std::unique_ptr<ModuleUiElementOverlay> overlay;
    ModuleUiElementInfo info;
    std::unique_ptr<ModuleUiElementOverlay> savedOverlay;

private:
    compat::ListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModuleUiElement)
    JUCE_DECLARE_NON_COPYABLE (ModuleUiElement)
};
} // namespace Tessavon::FxRack
