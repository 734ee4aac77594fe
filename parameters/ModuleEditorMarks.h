#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tessavon::FxRack
{
/** What the mapping code changes on an open module editor: for each parameter's element the
    marks of a macro assignment or automation slot with their overlays, the widget showing the
    parameter's value, and the indicator beside the module's enable switch. Message thread only.
    A module node refers to its open editor through this class (null when none is open). */
class ModuleEditorMarks
{
public:
    /** The mapping side of one parameter's element of the editor. After writing a mark the
        mapping code calls the matching overlay update. */
    class Element
    {
    public:
        virtual ~Element() = default;

        virtual juce::String getParameterId() const = 0;

        /** Replaces the overlay after the automation mark was written ("Automation: " and the slot plus 1). */
        virtual void updateAutomationOverlay() = 0;
        /** Replaces the overlay after the macro mark was written. */
        virtual void updateMacroOverlay() = 0;
        /** Deletes the overlay put aside while the element is a drop target. */
        virtual void discardSavedOverlay() = 0;

        /** Receives the parameter's normalised value. */
        virtual void setValue (double normalisedValue) = 0;

        /** The element's component, repainted after its value changed. */
        virtual juce::Component* getComponent() = 0;

        /** The widget showing the value: a slider (also one with a label), a button or a combo box. */
        virtual juce::Slider* getSlider() { return nullptr; }
        virtual juce::Button* getButton() { return nullptr; }
        virtual juce::ComboBox* getComboBox() { return nullptr; }

        /** Refreshes the label of a slider with a label. */
        virtual void refreshLabel() {}

        /** Called after each value pushed into the widget. */
        juce::Array<std::function<void()>> refreshCallbacks;
        bool mappedToAutomation = false;
        int automationSlot = -1;
        bool assignedToMacro = false;
        int macroIndex = -1;
    };

    virtual ~ModuleEditorMarks();

    /** The elements in the editor's order; an entry may be null. */
    virtual int getNumElements() const = 0;
    virtual Element* getElement (int index) = 0;

    /** Repaints the enable indicator after its fields changed. */
    virtual void repaintEnableIndicator() = 0;

    /** The indicator beside the enable switch: the macro or slot driving the switch. */
    int enableIndicatorIndex = -1;
    bool enableIndicatorIsMacro = false;
    bool enableIndicatorVisible = false;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModuleEditorMarks)
};
} // namespace Tessavon::FxRack
