/*
 * Builds and drives the widgets of a built-in module's editor. initialiseModuleUiElements walks
 * the processor's parameters in index order and makes a slider with a value label, a toggle or a
 * list for each parameter whose description entry passes getsWidget, and null placeholders
 * otherwise, so the editor's component and label arrays stay indexed like the parameters. User
 * edits reach the listener callbacks and go through writeElementValueToParameter as one gesture.
 * Parameter changes are stored by setParameterValueAsync as a pending value and flag, and
 * applyPendingParameterValues later shows each flagged value through showPendingValue. The pending
 * vectors are sized in initialiseModuleUiElements, and indices outside them are dropped.
 */
#include "moduleeditor/editor/CppBackend.h"

#include "moduleeditor/editor/ButtonListBase.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleParameterListener.h"
#include "moduleeditor/editor/ModuleSliderLabel.h"
#include "moduleeditor/editor/ModuleThreadSafeButton.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "moduleeditor/editor/ModuleUiElementOverlay.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "widgets/NoteLabelTranslator.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
// Linear search by parameter ID. The first matching entry wins when IDs repeat, and an unknown ID
// yields a default-constructed info, whose flags then decide in getsWidget whether a widget is
// made.
ModuleUiElementInfo findInfo (const ModuleUiDescription& description, const juce::String& parameterId)
{
    for (const auto& info : description.elements)
        if (info.parameterId == parameterId)
            return info;

    return {};
}

// All four flags must agree; an entry that is valid and visible but unavailable or hidden gets no
// widget.
bool getsWidget (const ModuleUiElementInfo& info)
{
    return info.isValid && info.isVisible && info.isAvailable && !info.isHidden;
}

/** The skew that puts `centre` at the middle of the travel; 0 when the centre lies outside the
    range's inside. */
double skewForCentre (double minimum, double maximum, double centre)
{
    // Example: range 0..100 with centre 25 gives proportion 0.25 and skew log(0.5)/log(0.25) =
    // 0.5. A centre at or outside either end fails the test and gives 0, as do equal bounds, whose
    // division yields NaN or infinity; createWidget treats 0 as no skew.
    const auto proportion = (centre - minimum) / (maximum - minimum);
    return proportion > 0.0 && proportion < 1.0 ? std::log (0.5) / std::log (proportion) : 0.0;
}
} // namespace

FxModuleEditor::CppBackend::CppBackend (FxModuleEditor& editorToServe)
    : editor (editorToServe)
{
}

FxModuleEditor::CppBackend::~CppBackend() = default;

//==============================================================================
void FxModuleEditor::CppBackend::initialiseModuleUiElements()
{
    const auto description = editor.moduleProcessor.getUiDescription();
    const auto parameters = editor.moduleProcessor.getAudioProcessor().getParameters();

    // One atomic slot per parameter index, including parameters that get no widget, so
    // setParameterValueAsync can index by parameter position.
    editor.pendingValues = std::vector<std::atomic<float>> ((size_t) parameters.size());
    editor.pendingValueFlags = std::vector<std::atomic<bool>> ((size_t) parameters.size());

    // Each pass adds exactly one entry to parameterComponents and one to parameterLabels, null
    // where there is nothing, which keeps both arrays aligned with parameter indices.
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        // The starting value is read from the plain parameter pointer, so a parameter that is not
        // ranged still seeds its pending slot; a null one seeds 0.
        const auto value = parameters[i] != nullptr ? parameters[i]->getValue() : 0.0f;
        editor.pendingValues[(size_t) i].store (value);
        editor.pendingValueFlags[(size_t) i].store (false);

        const auto info =
            parameter != nullptr ? findInfo (description, parameter->getParameterID()) : ModuleUiElementInfo();

        if (!getsWidget (info))
        {
            // The placeholders keep the later parameters at their own index.
            editor.parameterComponents.add (nullptr);
            editor.parameterLabels.add (nullptr);
            continue;
        }

        auto* widget = editor.parameterComponents.add (createWidget (info, *parameter));

        if (info.widgetKind == ModuleUiElementInfo::slider)
            createValueLabel (*widget, info);
        else
            editor.parameterLabels.add (nullptr);

        // The widget is cached as an image, so showPendingValue repaints it explicitly after
        // changing its state.
        widget->setBufferedToImage (true);

        // Only widgets with an ID enter both lookup maps and receive their element's starting
        // value; a repeated ID overwrites the earlier map entries.
        if (info.parameterId.isNotEmpty())
        {
            auto* element = dynamic_cast<ModuleUiElement*> (widget);
            editor.elementsById[info.parameterId] = element;
            editor.componentsById[info.parameterId] = widget;
            element->setValue (value);
        }

        // getLast is the entry just added for this parameter: the slider's label, or null for the
        // other kinds.
        if (auto* label = editor.parameterLabels.getLast())
            label->setBufferedToImage (true);
    }

    // Created last, once every widget and map entry exists.
    editor.parameterListener = std::make_unique<ModuleParameterListener> (editor);
}

juce::Component* FxModuleEditor::CppBackend::createWidget (const ModuleUiElementInfo& info,
                                                           const juce::RangedAudioParameter& parameter)
{
    // Any kind other than toggle and list falls through to a slider; ownership of the returned
    // widget passes to the caller.
    const auto value = parameter.getValue();

    switch (info.widgetKind)
    {
        case ModuleUiElementInfo::toggle:
        {
            auto button = std::make_unique<ModuleThreadSafeButton> (info.label, info);
            // A toggle starts on only when the normalised value is above 0.5.
            button->setToggleState (value > 0.5f, juce::dontSendNotification);
            button->addListener (&editor);
            // A held momentary button writes its state straight to the parameter and repaints the
            // whole editor.
            button->onMomentaryStateChange =
                [&node = editor.moduleProcessor, &editorToRepaint = editor] (ModuleThreadSafeButton& held)
            {
                writeElementValueToParameter (node, held);
                editorToRepaint.repaint();
            };
            return button.release();
        }

        case ModuleUiElementInfo::list:
        {
            auto box = std::make_unique<ModuleComboBox> (info.label, info);
            box->addListener (&editor);

            // Item IDs are index + 1 because ComboBox reserves ID 0 for no selection.
            for (int i = 0; i < info.choices.size(); ++i)
            {
                // A text that cleaning empties would be left out and shift every later item.
                const auto text = cleanChoiceText (info.choices[i]);
                box->addItem (text.isNotEmpty() ? text : info.choices[i], i + 1);
            }

            // Example: 4 items and value 0.4 give index roundToInt(3 × 0.4) = 1, so ID 2 is
            // selected.
            if (const auto numItems = box->getNumItems(); numItems > 0)
                box->setSelectedId (box->getItemId (itemIndexForValue (value, numItems)), juce::dontSendNotification);

            return box.release();
        }

        default:
        {
            auto slider = std::make_unique<ModuleThreadSafeSlider> (info.label, info);
            slider->setRange (info.minimum, info.maximum, info.interval);

            // The skew is set only when skewForCentre returns a positive value; false means the
            // skew is not symmetric about the middle.
            if (info.hasSkew)
                if (const auto skew = skewForCentre (info.minimum, info.maximum, info.skewCentre); skew > 0.0)
                    slider->setSkewFactor (skew, false);

            slider->addListener (&editor);
            // The slider shows no text of its own; its ModuleSliderLabel shows the value.
            slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider->setDoubleClickReturnValue (true, info.defaultValue);
            // The normalised parameter value is converted to the slider's plain range set above.
            slider->setValue (parameter.convertFrom0to1 (value), juce::dontSendNotification);
            return slider.release();
        }
    }
}

void FxModuleEditor::CppBackend::createValueLabel (juce::Component& widget, const ModuleUiElementInfo& info)
{
    // Called only for slider widgets, so the cast is expected to succeed.
    auto* slider = dynamic_cast<ModuleThreadSafeSlider*> (&widget);
    auto* label = new ModuleSliderLabel (*slider, info);

    // The "note" unit uses a translator, which also limits the accepted characters and the text
    // length and sets the first text; other units get the unit as a suffix, with a gap only when
    // the unit is not empty.
    if (info.unit == "note")
    {
        label->translator = std::make_unique<QZ::SliderLabel::NoteLabelTranslator>();
        label->allowedCharacters = label->translator->getAllowedCharacters();
        label->maxTextLength = label->translator->getMaximumTextLength();
        label->setText (label->getValueText(), juce::dontSendNotification);
    }
    else
    {
        label->suffix = info.unit;
        label->suffixGap = info.unit.isEmpty() ? 0.0f : 0.05f;
        label->repaint();
    }

    // parameterLabels stays aligned with parameter indices, while sliderLabels holds only slider
    // labels and never null.
    editor.parameterLabels.add (label);
    editor.sliderLabels.add (label);
}

void FxModuleEditor::CppBackend::initialiseUiElementPresentation()
{
    // The C++ presentation is set up before the switchers.
    editor.initialiseCppModuleUiElementPresentation();
    editor.initialiseOptUiElementSwitchers();
}

//==============================================================================
juce::Array<UiElementEntry> FxModuleEditor::CppBackend::getUiElements()
{
    juce::Array<UiElementEntry> entries;

    // The null placeholders fail the cast and are left out.
    for (auto* component : editor.parameterComponents)
        if (auto* element = dynamic_cast<ModuleUiElement*> (component))
            entries.add ({component, element->info});

    // Valid entries come first in ascending uiOrder, and invalid ones come after in no set order;
    // std::sort is not stable, so equal uiOrder values may swap.
    std::sort (entries.begin(), entries.end(),
               [] (const UiElementEntry& a, const UiElementEntry& b)
               { return a.info.isValid && (!b.info.isValid || a.info.uiOrder < b.info.uiOrder); });
    return entries;
}

juce::Component* FxModuleEditor::CppBackend::getParameterComponent (const juce::String& parameterId)
{
    const auto found = editor.elementsById.find (parameterId);
    return found != editor.elementsById.end() && found->second != nullptr ? found->second->getComponent() : nullptr;
}

juce::Component* FxModuleEditor::CppBackend::getParameterDisplayComponent (const juce::String& parameterId)
{
    const auto found = editor.componentsById.find (parameterId);
    // Falls back to the element's own component when the ID has no display entry.
    return found != editor.componentsById.end() ? found->second : getParameterComponent (parameterId);
}

juce::Component* FxModuleEditor::CppBackend::getValueLabel (const ModuleUiElementInfo& info)
{
    // The match is by ID first; the fallback takes parameterIndex as a position in sliderLabels,
    // which counts only slider labels.
    for (auto* label : editor.sliderLabels)
        if (label->info.parameterId == info.parameterId)
            return label;

    return juce::isPositiveAndBelow (info.parameterIndex, editor.sliderLabels.size())
               ? editor.sliderLabels[info.parameterIndex]
               : nullptr;
}

void FxModuleEditor::CppBackend::clearLookAndFeels()
{
    // Placeholders are skipped; sliderLabels holds no nulls.
    for (auto* component : editor.parameterComponents)
        if (component != nullptr)
            component->setLookAndFeel (nullptr);

    for (auto* label : editor.sliderLabels)
        label->setLookAndFeel (nullptr);
}

//==============================================================================
void FxModuleEditor::CppBackend::setParameterValueAsync (int parameterIndex, float normalisedValue)
{
    // Indices outside the pending vectors are dropped, including every call made before
    // initialiseModuleUiElements has sized them.
    if (parameterIndex < 0 || (size_t) parameterIndex >= editor.pendingValues.size())
        return;

    // exchange returns the previous value, so storing the value already pending flags nothing and
    // posts no update.
    if (editor.pendingValues[(size_t) parameterIndex].exchange (normalisedValue) == normalisedValue)
        return;

    // The value is stored before the flag is raised, so a reader that sees the flag also sees this
    // value or a later one.
    editor.pendingValueFlags[(size_t) parameterIndex].exchange (true);
    editor.triggerAsyncUpdate();
}

void FxModuleEditor::CppBackend::applyPendingParameterValues()
{
    const auto parameters = editor.moduleProcessor.getAudioProcessor().getParameters();

    // Each flag is cleared before its value is read, so a value that arrives in between raises the
    // flag again and is shown on the next update rather than lost.
    for (size_t i = 0; i < editor.pendingValueFlags.size(); ++i)
        if (editor.pendingValueFlags[i].exchange (false))
            showPendingValue ((int) i, i < editor.pendingValues.size() ? editor.pendingValues[i].load() : 0.0f,
                              parameters);
}

void FxModuleEditor::CppBackend::showPendingValue (int index, float value,
                                                   const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // juce::Array::operator[] returns null for an index out of range, and the cast returns null
    // for a parameter that is not ranged; both end here.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);

    if (parameter == nullptr)
        return;

    const auto found = editor.elementsById.find (parameter->getParameterID());

    if (found == editor.elementsById.end() || found->second == nullptr)
        return;

    auto& element = *found->second;
    const auto plain = (double) parameter->convertFrom0to1 (value);

    switch (element.info.widgetKind)
    {
        case ModuleUiElementInfo::slider:
            if (auto* slider = dynamic_cast<juce::Slider*> (&element))
            {
                // A slider is not moved while the user drags one of its thumbs
                // (getThumbBeingDragged is negative when none is dragged), but its element still
                // records the new value.
                if (slider->getThumbBeingDragged() < 0)
                    slider->setValue (plain, editor.uiUpdateNotification);

                element.setValue (value);

                // The label rereads its slider by calling its own slider callback.
                if (auto* label = dynamic_cast<QZ::SliderLabel*> (getValueLabel (element.info)))
                    label->sliderValueChanged (&label->slider);
            }
            break;

        case ModuleUiElementInfo::toggle:
            if (auto* button = dynamic_cast<juce::Button*> (&element))
            {
                // Example: a normalised 0.7 turns the toggle on and stores 1 in the element.
                button->setToggleState (plain > 0.5, editor.uiUpdateNotification);
                element.setValue (value > 0.5f ? 1.0 : 0.0);
            }
            break;

        case ModuleUiElementInfo::list:
            if (auto* box = dynamic_cast<juce::ComboBox*> (&element))
            {
                if (const auto numItems = box->getNumItems(); numItems > 0)
                    box->setSelectedId (box->getItemId (itemIndexForValue (value, numItems)),
                                        editor.uiUpdateNotification);

                element.setValue (value);
            }
            break;

        default:
            break;
    }

    // Needed because widgets are cached as images; the refresh callbacks then run, skipping empty
    // ones.
    if (auto* widget = element.getComponent())
        widget->repaint();

    for (const auto& refresh : element.refreshCallbacks)
        if (refresh)
            refresh();
}

//==============================================================================
void FxModuleEditor::CppBackend::sliderValueChanged (juce::Slider* slider)
{
    // Each listener forwards a user change to the same writer; components that are not module
    // elements are ignored.
    if (auto* element = dynamic_cast<ModuleUiElement*> (slider))
        writeElementValueToParameter (editor.moduleProcessor, *element);
}

void FxModuleEditor::CppBackend::buttonClicked (juce::Button* button)
{
    if (auto* element = dynamic_cast<ModuleUiElement*> (button))
        writeElementValueToParameter (editor.moduleProcessor, *element);
}

void FxModuleEditor::CppBackend::comboBoxChanged (juce::ComboBox* box)
{
    if (auto* element = dynamic_cast<ModuleUiElement*> (box))
        writeElementValueToParameter (editor.moduleProcessor, *element);
}

juce::String FxModuleEditor::CppBackend::getParameterIdForComponent (juce::Component* component)
{
    const auto* element = findElementForComponent (component);
    // Components that stand for no element give an empty ID.
    return element != nullptr ? element->info.parameterId : juce::String();
}

void FxModuleEditor::CppBackend::setDragAndDropTargetActive (juce::Component* component, bool active)
{
    if (auto* element = findElementForComponent (component))
        element->updateDragAndDropOverlay (active);
}

void FxModuleEditor::CppBackend::showDragAndDropTarget (juce::Component* component)
{
    const auto* target = findElementForComponent (component);

    // Only the target's overlay is switched on and every other element's overlay is switched off;
    // a null or unknown target switches them all off.
    for (auto* widget : editor.parameterComponents)
        if (auto* element = dynamic_cast<ModuleUiElement*> (widget))
            element->updateDragAndDropOverlay (element == target);
}

//==============================================================================
ModuleUiElement* FxModuleEditor::CppBackend::findElementForComponent (juce::Component* component)
{
    // The checks run in order, so a component that is itself an element wins over the overlay and
    // button-list cases.
    if (component == nullptr)
        return nullptr;

    if (auto* element = dynamic_cast<ModuleUiElement*> (component))
        return element;

    if (auto* overlay = dynamic_cast<ModuleUiElementOverlay*> (component))
        return &overlay->getElement();

    if (auto* list = dynamic_cast<ButtonListBase*> (component))
        return dynamic_cast<ModuleUiElement*> (list->getComboBox());

    if (auto* button = dynamic_cast<ButtonListButton*> (component))
        return dynamic_cast<ModuleUiElement*> (button->getComboBox());

    return nullptr;
}

void FxModuleEditor::CppBackend::writeElementValueToParameter (FxModuleProcessor& node, ModuleUiElement& element)
{
    const auto& parameterId = element.info.parameterId;

    if (parameterId.isEmpty())
        return;

    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (node.getParameterById (parameterId));

    if (parameter == nullptr)
        return;

    // The starting value is the current one, so an element that is none of the three widget kinds
    // leaves it unchanged and returns below.
    auto value = parameter->getValue();

    if (auto* slider = dynamic_cast<juce::Slider*> (&element))
        value = parameter->convertTo0to1 ((float) slider->getValue());
    else if (auto* button = dynamic_cast<juce::Button*> (&element))
        value = button->getToggleState() ? 1.0f : 0.0f;
    else if (auto* box = dynamic_cast<juce::ComboBox*> (&element))
        value = parameter->convertTo0to1 ((float) box->getSelectedItemIndex());

    // An unchanged value opens no gesture and notifies no host.
    if (value == parameter->getValue())
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
    element.setValue (value);
}

juce::String FxModuleEditor::CppBackend::cleanChoiceText (const juce::String& choice)
{
    auto text = choice;

    // Example: "n1/4" becomes "1/4", and "Name_Hall_Large" becomes "Hall_Large", then "Hall
    // Large"; both prefix tests ignore case.
    if (text.startsWithIgnoreCase ("n1/"))
        text = text.substring (1);

    if (text.startsWithIgnoreCase ("Name_"))
        text = text.fromFirstOccurrenceOf ("Name_", false, true);

    // Text of only underscores or blanks ends up empty, and createWidget then shows the raw
    // choice.
    return text.replaceCharacter ('_', ' ').trim();
}

int FxModuleEditor::CppBackend::itemIndexForValue (double normalisedValue, int numItems) noexcept
{
    // The value is clamped to 0..1 first. Example: 4 items and 0.9 give roundToInt(2.7) = 3, the
    // last item.
    const auto index = juce::roundToInt ((double) (numItems - 1) * juce::jlimit (0.0, 1.0, normalisedValue));
    // With no items the result is 0.
    return juce::jlimit (0, juce::jmax (0, numItems - 1), index);
}
} // namespace Tessavon::FxRack
