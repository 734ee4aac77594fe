/*
 * Runs the presentation pass over the widgets the backend built. Every widget that is a
 * ModuleUiElement becomes a child of the editor. Those with a non-negative order that are
 * available and not hidden are handled in one of two ways: custom elements are filed into a named
 * group, and the rest get a look, listeners and a lock toggle chosen by their kind. Group names
 * are seeded from the description's feature tags, so tagged groups come first in tag order, even
 * with no elements. After the widget loop, the first group named stepSequencerGroup becomes the
 * step sequencer.
 */
#include "moduleeditor/editor/ElementPresentation.h"

#include "moduleeditor/editor/ButtonListVertical.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ListLAF.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleSliderLabel.h"
#include "moduleeditor/editor/ModuleThreadSafeButton.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "moduleeditor/editor/ToggleLAF.h"
#include "modules/host/node/FxModuleProcessor.h"

namespace Tessavon::FxRack
{
ElementPresentation::ElementPresentation (FxModuleEditor& editorToPresent)
    : editor (editorToPresent)
{
}

void ElementPresentation::run()
{
    // Each non-empty tag adds a group in tag order. A repeated tag adds a second group of the same
    // name, but addToGroup only ever fills the first one.
    for (const auto& name : editor.uiDescription.featureTags)
        if (name.isNotEmpty())
            groups.add ({name, {}});

    for (auto* widget : editor.parameterComponents)
    {
        // A widget that is not a ModuleUiElement is skipped entirely and is not even made a child
        // of the editor.
        auto* element = dynamic_cast<ModuleUiElement*> (widget);

        if (element == nullptr)
            continue;

        // This runs before the filters below, so unordered, unavailable and hidden elements are
        // still children of the editor; whether they show is left to their own visibility.
        editor.addAndMakeVisible (widget);
        const auto info = element->info;

        // An element with a negative uiOrder, or one that is unavailable or hidden, gets no look,
        // no listener, no group and no lock.
        if (info.uiOrder < 0 || !info.isAvailable || info.isHidden)
            continue;

        // Custom elements get neither look, listener nor lock; they only join the group named by
        // their customElement.
        if (info.hasCustomElement)
        {
            addToGroup (*element);
            continue;
        }

        // A lock is added only when present returned true. For example, slider-kind info on a
        // widget that is not a ModuleThreadSafeSlider yields no look and no lock.
        if (present (*element))
            addLockButton (info.parameterId);
    }

    for (const auto& group : groups)
    {
        // Only the first group with this name is used; the loop stops there, even if that group
        // has no elements.
        if (group.name == stepSequencerGroup)
        {
            createStepSequencer (group);
            break;
        }
    }
}

bool ElementPresentation::present (ModuleUiElement& element)
{
    // The declared kind picks the branch, and the cast checks that the widget really is of that
    // kind. Kinds other than these three get no look or listener but still return true, so they
    // still get a lock.
    switch (element.info.widgetKind)
    {
        case ModuleUiElementInfo::slider:
            if (auto* slider = dynamic_cast<ModuleThreadSafeSlider*> (&element))
            {
                presentSlider (*slider);
                return true;
            }
            return false;

        case ModuleUiElementInfo::toggle:
            if (auto* button = dynamic_cast<ModuleThreadSafeButton*> (&element))
            {
                presentToggle (*button);
                return true;
            }
            return false;

        case ModuleUiElementInfo::list:
            if (auto* box = dynamic_cast<ModuleComboBox*> (&element))
            {
                presentList (*box);
                return true;
            }
            return false;

        default:
            return true;
    }
}

void ElementPresentation::presentSlider (ModuleThreadSafeSlider& slider)
{
    const auto& info = slider.info;
    auto* look = editor.elementLookAndFeels.add (new SliderLAF (info, editor.categoryColours));
    slider.setLookAndFeel (look);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The arc runs from 3.9 to 8.7 radians clockwise from the top, a span of 4.8 radians; true
    // stops a drag at either end.
    slider.setRotaryParameters (3.9f, 8.7f, true);
    slider.setScrollWheelEnabled (false);
    slider.addListener (&editor);

    // This is null when the backend has no value label for the element, or when its label is not a
    // ModuleSliderLabel.
    auto* ownLabel = dynamic_cast<ModuleSliderLabel*> (editor.backend->getValueLabel (info));

    // The style is matched case-insensitively as a substring. A slider with no style uses an empty
    // string here, so it takes the fading-label branch.
    if ((info.hasStyle ? info.style : juce::String()).containsIgnoreCase ("valueBox"))
    {
        // A null entry keeps disappearingLabels growing in step with disappearingLabelNames, which
        // gains a name on both branches at the end.
        editor.disappearingLabels.add (nullptr);

        if (ownLabel != nullptr)
            editor.addAndMakeVisible (ownLabel);
    }
    else
    {
        auto* label = editor.disappearingLabels.add (new QZ::DisappearingSliderLabel (slider, 700, false, nullptr));
        // The SafePointer makes a show or hide callback after the editor is gone do nothing.
        const auto repaintEditor = [safeEditor = juce::Component::SafePointer<FxModuleEditor> (&editor)]
        {
            if (safeEditor != nullptr)
                safeEditor->repaint();
        };
        label->onShown = repaintEditor;
        label->onHidden = repaintEditor;

        if (ownLabel != nullptr)
        {
            // The fading label gets its own clone of the translator, takes its allowed characters
            // and length limit from it, and then re-sets its text through it.
            if (ownLabel->translator != nullptr)
            {
                label->translator = ownLabel->translator->clone();
                label->allowedCharacters = label->translator->getAllowedCharacters();
                label->maxTextLength = label->translator->getMaximumTextLength();
                label->setText (label->getValueText(), juce::dontSendNotification);
            }

            // The suffix is copied whether or not there is a translator.
            label->suffix = ownLabel->suffix;
            label->suffixGap = 0.1f;
            label->repaint();
        }

        editor.addAndMakeVisible (label);
    }

    editor.disappearingLabelNames.add (info.label);
}

void ElementPresentation::presentToggle (ModuleThreadSafeButton& button)
{
    auto* look = editor.elementLookAndFeels.add (new ToggleLAF (button.info, editor.categoryColours));
    button.setLookAndFeel (look);
    button.addListener (&editor);
}

void ElementPresentation::presentList (ModuleComboBox& box)
{
    const auto& info = box.info;
    // A list without a style is treated as "list". Any other unknown style keeps the listener and
    // the visible combo box but gets no look.
    const auto style = info.hasStyle ? info.style : juce::String ("list");
    box.addListener (&editor);

    if (style == "list")
    {
        auto* look = editor.elementLookAndFeels.add (new ListLAF (info, editor.categoryColours));
        box.setLookAndFeel (look);
    }
    else if (style == "buttonListVertical")
    {
        // The combo box is hidden, and componentsById now maps the parameter id to the button
        // list, so id lookups find the list instead.
        box.setVisible (false);
        auto* list = editor.buttonLists.add (new ButtonListVertical (box, editor.categoryColours));
        editor.addAndMakeVisible (list);
        editor.componentsById[info.parameterId] = list;
    }
}

void ElementPresentation::addLockButton (const juce::String& parameterId)
{
    // The "_Lock" suffix gives the name by which the saved state finds this toggle, for example
    // "cutoff_Lock" for "cutoff". The two maps give lookups in both directions.
    auto* lock = editor.parameterLockButtons.add (new QZ::ThreadSafeButton (parameterId + "_Lock"));
    editor.parameterLockIds.emplace (lock, parameterId);
    editor.parameterLockButtonsById.emplace (parameterId, lock);
    setUpLock (*lock);
}

void ElementPresentation::setUpLock (QZ::ThreadSafeButton& lock)
{
    // It is added hidden; updateRandomLockButtons decides later when it shows.
    editor.addChildComponent (lock);
    lock.setClickingTogglesState (true);
    lock.setToggleState (false, juce::dontSendNotification);
    // The button's name keys its entry in the node's saved UI components, so its toggle state is
    // kept there.
    editor.registerSavedStateUiComponent (editor.moduleProcessor, lock);
    lock.setLookAndFeel (&editor.randomLockButtonLookAndFeel);
}

void ElementPresentation::addToGroup (ModuleUiElement& element)
{
    // This is a linear search that stops at the first group with this name. An unknown name
    // appends a new group holding only this element.
    for (auto& group : groups)
    {
        if (group.name == element.info.customElement)
        {
            group.elements.add (&element);
            return;
        }
    }

    groups.add ({element.info.customElement, {&element}});
}

void ElementPresentation::createStepSequencer (const Group& group)
{
    auto sequencer = std::make_unique<CircularStepSequencer> (editor.categoryColours,
                                                              editor.moduleProcessor.getStepSequencerMeter());
    juce::Array<CircularStepSequencer::StepEntry> steps;

    // Steps follow the order in which the elements reached the group, which is the order of
    // parameterComponents.
    for (auto* element : group.elements)
        steps.add ({element->getComponent(), element->info});

    sequencer->setSteps (std::move (steps));
    editor.circularStepSequencer = std::move (sequencer);
    editor.addAndMakeVisible (*editor.circularStepSequencer);

    // This lock is not in parameterLockButtons, so updateRandomLockButtons never shows it; it is
    // still registered for saved state under its name.
    editor.circularStepSequencerLockButton = std::make_unique<QZ::ThreadSafeButton> ("Circular Step Sequencer Lock");
    setUpLock (*editor.circularStepSequencerLockButton);
}
} // namespace Tessavon::FxRack
