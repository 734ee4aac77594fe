// The module editor's widgets in their looks: knobs, linear sliders, switches in each state, list
// boxes and a button list in three category colours, and the three overlays over widgets inside a
// plug-in editor.

#include "SceneRegistry.h"
#include "moduleeditor/editor/ButtonListVertical.h"
#include "moduleeditor/editor/ListLAF.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleThreadSafeButton.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "moduleeditor/editor/ToggleLAF.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/ParameterManager.h"
#include "plugin/HaldrinProcessor.h"

namespace ModuleWidgetScenes
{
namespace
{
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::ModuleComboBox;
using Tessavon::FxRack::ModuleThreadSafeButton;
using Tessavon::FxRack::ModuleThreadSafeSlider;
using Tessavon::FxRack::ModuleUiElementInfo;

// Rows and columns below take their colours from these three by index 0 to 2.
const char* const categories[] = {"Dynamics", "Filters & EQ", "Delay & Reverb"};

// Marks the element valid, available, visible and shown in layout, and uses the id as name, label
// and parameter id. Only the maximum (1) is set, so the minimum stays at the info's default.
// hasStyle is true only for a non-empty style.
ModuleUiElementInfo describe (const juce::String& id, int widgetKind, const juce::String& style = {})
{
    ModuleUiElementInfo info;
    info.isValid = info.isAvailable = info.isVisible = info.isShownInLayout = true;
    info.name = info.label = info.parameterId = id;
    info.maximum = 1.0;
    info.widgetKind = widgetKind;
    info.style = style;
    info.hasStyle = style.isNotEmpty();
    return info;
}

/** Widgets of one kind, each with its own element look, as the editor builds them. */
class WidgetScene : public juce::Component
{
public:
    // looks is declared after sliders, so it is destroyed first. Clearing each slider's
    // look-and-feel here keeps sliders from pointing at an already destroyed look.
    ~WidgetScene() override
    {
        for (auto* slider : sliders)
            slider->setLookAndFeel (nullptr);
    }

protected:
    ModuleThreadSafeSlider& addSlider (const ModuleUiElementInfo& info, const CategoryColourScheme& colours,
                                       double value, juce::Rectangle<int> bounds)
    {
        // Each slider gets its own SliderLAF built from the same info and colours. Both objects
        // are owned by this scene's arrays.
        auto* slider = sliders.add (std::make_unique<ModuleThreadSafeSlider> (info.name, info));
        slider->setLookAndFeel (looks.add (std::make_unique<Tessavon::FxRack::SliderLAF> (info, colours)));
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The rotary arc runs from 3.9 to 8.7 radians, a 4.8 radian sweep, and stops at its ends.
        slider->setRotaryParameters (3.9f, 8.7f, true);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // The range comes from the info, so describe's defaults give 0 to 1. The value is set
        // without notifying listeners.
        slider->setRange (info.minimum, info.maximum);
        slider->setValue (value, juce::dontSendNotification);
        slider->setBounds (bounds);
        addAndMakeVisible (slider);
        return *slider;
    }

    juce::OwnedArray<ModuleThreadSafeSlider> sliders;
    juce::OwnedArray<juce::LookAndFeel> looks;
};

/** Per category a row of knobs: from the start at 0, 0.3, 0.7 and 1; filled from the middle at
    0.2 and 0.8; under the mouse at 0.6; disabled at 0.6. */
class KnobScene final : public WidgetScene
{
public:
    KnobScene()
    {
        for (int row = 0; row < 3; ++row)
        {
            // Each row takes the colours of one category.
            const auto colours = CategoryColourScheme::forCategory (categories[row]);
            const struct
            {
                const char* style;
                double value;
                bool hovered, enabled;
            } knobs[] = {
                {"knob", 0.0, false, true}, {"knob", 0.3, false, true},           {"knob", 0.7, false, true},
                {"knob", 1.0, false, true}, {"knobCenterFill", 0.2, false, true}, {"knobCenterFill", 0.8, false, true},
                {"knob", 0.6, true, true},  {"knob", 0.6, false, false}};

            for (int i = 0; i < 8; ++i)
            {
                // Knobs step 66 px across and rows 70 px down. The eighth knob starts at x = 472
                // and ends at 532, inside the 538 px width.
                auto& knob = addSlider (describe ("knob", ModuleUiElementInfo::slider, knobs[i].style), colours,
                                        knobs[i].value, {10 + 66 * i, 10 + 70 * row, 60, 60});
                // hovered is set as a field, so the look can draw the under-the-mouse state
                // without a real mouse.
                knob.hovered = knobs[i].hovered;
                knob.setEnabled (knobs[i].enabled);
            }
        }

        setSize (538, 220);
    }
};

/** Horizontal sliders at 0, 0.4 and 1 and one under the mouse, vertical ones at 0.25 and 0.75 and
    one under the mouse, each column in a category's colours. */
class LinearSliderScene final : public WidgetScene
{
public:
    LinearSliderScene()
    {
        const auto first = CategoryColourScheme::forCategory (categories[0]);
        const auto horizontal = describe ("width", ModuleUiElementInfo::slider, "sliderHorizontal");
        const double values[] = {0.0, 0.4, 1.0, 0.6};

        // Four horizontal sliders, 40 px apart, all in the first category's colours. Only the
        // fourth, at 0.6, is marked hovered.
        for (int i = 0; i < 4; ++i)
            addSlider (horizontal, first, values[i], {10, 10 + 40 * i, 198, 26}).hovered = i == 3;

        const auto vertical = describe ("depth", ModuleUiElementInfo::slider, "sliderVertical");

        // Three vertical sliders at x = 230, 270 and 310, one per category. The middle one is at
        // 0.75, the others at 0.25, and only the third is hovered.
        for (int i = 0; i < 3; ++i)
            addSlider (vertical, CategoryColourScheme::forCategory (categories[i]), i == 1 ? 0.75 : 0.25,
                       {230 + 40 * i, 10, 26, 150})
                .hovered = i == 2;

        setSize (350, 170);
    }
};

/** Per category the switch in each state: off idle, under the mouse and pressed, on idle, under
    the mouse and pressed, a held trigger, then disabled off and on. */
class SwitchScene final : public juce::Component
{
public:
    SwitchScene()
    {
        // One ToggleLAF per category, all built from the same "switch" info.
        for (const auto* category : categories)
            looks.add (std::make_unique<Tessavon::FxRack::ToggleLAF> (describe ("switch", ModuleUiElementInfo::toggle),
                                                                      CategoryColourScheme::forCategory (category)));

        // A single button is reused for every cell. paint resets its state before each draw.
        button.setSize (58, 36);
        // Nine 64 px columns and three 44 px rows plus a 10 px margin give 586 x 142.
        setSize (10 + 9 * 64, 10 + 3 * 44);
    }

    void paint (juce::Graphics& g) override
    {
        const struct
        {
            bool on, highlighted, down, hold, enabled;
        } states[] = {{false, false, false, false, true}, {false, true, false, false, true},
                      {false, true, true, false, true},   {true, false, false, false, true},
                      {true, true, false, false, true},   {true, true, true, false, true},
                      {true, true, true, true, true},     {false, false, false, false, false},
                      {true, false, false, false, false}};

        for (int row = 0; row < looks.size(); ++row)
        {
            for (int i = 0; i < 9; ++i)
            {
                const auto& state = states[i];
                // Toggle state, hold property and enabled flag go onto the shared button.
                // Highlighted and down are passed straight to drawToggleButton.
                button.setToggleState (state.on, juce::dontSendNotification);
                button.getProperties().set (ModuleThreadSafeButton::holdOnlyProperty, state.hold);
                button.setEnabled (state.enabled);
                // Saving the state before moving the origin puts each cell's origin back when the
                // iteration ends.
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (10 + 64 * i, 10 + 44 * row);
                looks[row]->drawToggleButton (g, button, state.highlighted, state.down);
            }
        }
    }

private:
    juce::OwnedArray<juce::LookAndFeel> looks;
    juce::ToggleButton button{"Switch"};
};

/** Per category a list box with its third item chosen, enabled and disabled. */
class ListBoxScene final : public juce::Component
{
public:
    ListBoxScene()
    {
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 2; ++column)
            {
                // Two boxes per row: column 0 enabled, column 1 disabled.
                const auto info = describe ("rate", ModuleUiElementInfo::list);
                auto* box = boxes.add (std::make_unique<ModuleComboBox> ("rate", info));
                box->setLookAndFeel (looks.add (std::make_unique<Tessavon::FxRack::ListLAF> (
                    info, CategoryColourScheme::forCategory (categories[row]))));
                // Item ids start at 1, so index 2 is the third item, "1/16".
                box->addItemList ({"1/4", "1/8", "1/16"}, 1);
                box->setSelectedItemIndex (2, juce::dontSendNotification);
                box->setEnabled (column == 0);
                box->setBounds (10 + 120 * column, 10 + 46 * row, 110, 36);
                addAndMakeVisible (box);
            }
        }

        setSize (250, 148);
    }

    // Clears each box's look-and-feel before the boxes and looks are destroyed.
    ~ListBoxScene() override
    {
        for (auto* box : boxes)
            box->setLookAndFeel (nullptr);
    }

private:
    juce::OwnedArray<juce::LookAndFeel> looks;
    juce::OwnedArray<ModuleComboBox> boxes;
};

/** A list of four choices shown as buttons, the third chosen, in two categories. */
class ButtonListScene final : public juce::Component
{
public:
    ButtonListScene()
    {
        for (int i = 0; i < 2; ++i)
        {
            // Both boxes carry the buttonListVertical style and the same four items, with index 2
            // ("Tone") chosen.
            auto* box = boxes.add (std::make_unique<ModuleComboBox> (
                "tab", describe ("tab", ModuleUiElementInfo::list, "buttonListVertical")));
            box->addItemList ({"Input", "Drive", "Tone", "Output"}, 1);
            box->setSelectedItemIndex (2, juce::dontSendNotification);
            // Each list is built on its box. lists is declared after boxes, so the lists are
            // destroyed before the boxes they were built on.
            auto* list = lists.add (std::make_unique<Tessavon::FxRack::ButtonListVertical> (
                *box, CategoryColourScheme::forCategory (categories[i])));
            // The list shows the selection from the message loop; a scene has none.
            list->comboBoxChanged (box);
            list->setBounds (10 + 140 * i, 10, 130, 200);
            addAndMakeVisible (list);
        }

        setSize (290, 220);
    }

private:
    juce::OwnedArray<ModuleComboBox> boxes;
    juce::OwnedArray<Tessavon::FxRack::ButtonListVertical> lists;
};

/** Stands for a processor's editor: the plug-in's, and inside it the module editor's. */
struct ProcessorEditor final : juce::AudioProcessorEditor
{
    // A bare editor on the given processor, used here only as a parent component.
    explicit ProcessorEditor (juce::AudioProcessor& processor)
        : juce::AudioProcessorEditor (processor)
    {
    }
};

/** Widgets inside a module editor inside a plug-in editor: a knob mapped to automation slot 4;
    knobs, a horizontal slider, a vertical slider and a switch assigned to named macros (the
    values with their units where there is room); a knob and a switch as drop targets. */
class OverlayScene final : public WidgetScene
{
public:
    OverlayScene()
    {
        const auto colours = CategoryColourScheme::forCategory ("Dynamics");
        // The knob info ranges from 0 to 500 in 1 ms steps. The minimum keeps describe's default.
        auto knob = describe ("attack", ModuleUiElementInfo::slider);
        knob.maximum = 500.0;
        knob.interval = 1.0;
        knob.unit = "ms";

        // The automation fields are set first and the overlay is updated after them. The same
        // order is used for macros and drop targets below.
        auto& automated = addKnob (knob, colours, 120.0, {10, 10, 60, 60});
        automated.mappedToAutomation = true;
        automated.automationSlot = 3;
        automated.updateAutomationOverlay();

        // Punch is applied to the second knob and the vertical slider, Air to the horizontal ratio
        // slider and the first switch.
        const auto punch = nameMacro (0, "Punch");
        const auto air = nameMacro (1, "Air");
        assignToMacro (addKnob (knob, colours, 120.0, {80, 10, 60, 60}), punch);
        auto ratio = describe ("ratio", ModuleUiElementInfo::slider, "sliderHorizontal");
        // The ratio slider ranges from 1 to 20 in steps of 0.5 and is placed at 4.
        ratio.minimum = 1.0;
        ratio.maximum = 20.0;
        ratio.interval = 0.5;
        assignToMacro (addKnob (ratio, colours, 4.0, {150, 10, 198, 26}), air);
        assignToMacro (addKnob (describe ("depth", ModuleUiElementInfo::slider, "sliderVertical"), colours, 0.5,
                                {360, 10, 30, 200}),
                       punch);

        // The third knob, at 300 ms, shows the drop-target overlay. The second switch does the
        // same below.
        auto& target = addKnob (knob, colours, 300.0, {10, 90, 60, 60});
        target.updateDragAndDropOverlay (true);

        auto info = describe ("bypass", ModuleUiElementInfo::toggle);
        // Two bypass switches at x = 80 and 150, both on, each with its own ToggleLAF, placed
        // inside the module editor.
        for (int i = 0; i < 2; ++i)
        {
            auto* button = buttons.add (std::make_unique<ModuleThreadSafeButton> ("bypass", info));
            button->setLookAndFeel (looks.add (std::make_unique<Tessavon::FxRack::ToggleLAF> (info, colours)));
            button->setToggleState (true, juce::dontSendNotification);
            button->setBounds (80 + 70 * i, 100, 58, 36);
            moduleEditor.addAndMakeVisible (button);
        }

        assignToMacro (*buttons[0], air);
        buttons[1]->updateDragAndDropOverlay (true);

        // Nesting runs scene, plug-in editor, module editor, widgets. Both editors fill the 400 x
        // 220 scene.
        addAndMakeVisible (pluginEditor);
        pluginEditor.addAndMakeVisible (moduleEditor);
        setSize (400, 220);
        pluginEditor.setBounds (getLocalBounds());
        moduleEditor.setBounds (getLocalBounds());
    }

    // sliders belongs to the base class, whose members outlive processor and both editors.
    // Clearing it here destroys the sliders first, and leaves the base destructor an empty array.
    ~OverlayScene() override
    {
        for (auto* button : buttons)
            button->setLookAndFeel (nullptr);

        buttons.clear();
        sliders.clear();
    }

private:
    // addSlider has already added the slider to the scene. Adding it to moduleEditor moves it
    // there, because a JUCE component has one parent at a time.
    ModuleThreadSafeSlider& addKnob (const ModuleUiElementInfo& info, const CategoryColourScheme& colours, double value,
                                     juce::Rectangle<int> bounds)
    {
        auto& slider = addSlider (info, colours, value, bounds);
        moduleEditor.addAndMakeVisible (slider);
        return slider;
    }

    /** Names the plug-in's n-th macro parameter and returns its macro index. */
    int nameMacro (int n, const juce::String& name)
    {
        // Counts only parameters that are MacroParameter, in the processor's order. It returns -1
        // when there are n or fewer of them.
        int found = 0;

        for (auto* parameter : processor.getParameters())
            if (auto* macro = dynamic_cast<Tessavon::MacroParameter*> (parameter))
                if (found++ == n)
                {
                    macro->setName (juce::StringArray (name));
                    // The macro index is the number at the end of the parameter ID, so an ID
                    // ending in 3 yields 3.
                    return macro->getParameterID().getTrailingIntValue();
                }

        return -1;
    }

    // Sets both macro fields before asking the element to update its overlay.
    static void assignToMacro (Tessavon::FxRack::ModuleUiElement& element, int index)
    {
        element.assignedToMacro = true;
        element.macroIndex = index;
        element.updateMacroOverlay();
    }

    // processor is declared before both editors, so it is built before them and destroyed after
    // them, as their constructors take it by reference.
    Tessavon::HaldrinProcessor processor;
    ProcessorEditor pluginEditor{processor};
    ProcessorEditor moduleEditor{processor};
    juce::OwnedArray<ModuleThreadSafeButton> buttons;
};

// Returns a factory that builds a new scene each time it is called.
template <typename SceneClass>
std::function<std::unique_ptr<juce::Component>()> make()
{
    return [] { return std::make_unique<SceneClass>(); };
}

// One registration per scene class, each under its own name.
const KestraTools::SceneRegistration knobs{"module-widget-knobs", make<KnobScene>()};
const KestraTools::SceneRegistration linearSliders{"module-widget-linear-sliders", make<LinearSliderScene>()};
const KestraTools::SceneRegistration switches{"module-widget-switches", make<SwitchScene>()};
const KestraTools::SceneRegistration listBoxes{"module-widget-list-boxes", make<ListBoxScene>()};
const KestraTools::SceneRegistration buttonList{"module-widget-button-list", make<ButtonListScene>()};
const KestraTools::SceneRegistration overlays{"module-widget-overlays", make<OverlayScene>()};
} // namespace
} // namespace ModuleWidgetScenes
