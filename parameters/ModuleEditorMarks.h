#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
/** What the mapping code changes on an open module editor: for each parameter's element the
    marks of a macro assignment or automation slot with their overlays, the widget showing the
    parameter's value, and the indicator beside the module's enable switch. Message thread only.
    A module node refers to its open editor through this class (null when none is open). */
class ModuleEditorMarks
{
public:
    /** One parameter's element of the editor. */
    class Element
    {
    public:
        virtual ~Element() = default;

        virtual juce::String getParameterId() const = 0;

        /** Refreshes the overlay of the automation mark ("Automation: " and the slot plus 1). */
        virtual void updateAutomationOverlay() = 0;
        virtual void updateMacroOverlay() = 0;

        /** Receives the parameter's normalised value. */
        virtual void setValue (float normalisedValue) = 0;

        /** The element's component, repainted after its value changed. */
        virtual juce::Component* getComponent() = 0;

        /** The widget showing the value: a slider (also one with a label), a button or a combo box. */
        virtual juce::Slider* getSlider() { return nullptr; }
        virtual juce::Button* getButton() { return nullptr; }
        virtual juce::ComboBox* getComboBox() { return nullptr; }

        /** Refreshes the label of a slider with a label. */
        virtual void refreshLabel() {}

        bool mappedToAutomation = false;
        int automationSlot = -1;
        bool assignedToMacro = false;
        int macroIndex = -1;
        std::unique_ptr<juce::Component> overlay;
        std::vector<std::function<void()>> updateCallbacks;
    };

    virtual ~ModuleEditorMarks();

    /** The elements in the editor's order. */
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
