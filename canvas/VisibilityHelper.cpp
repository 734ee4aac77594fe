/*
 * Builds the property-panel entries for an item's visibility rule from a controlling element the
 * caller has already resolved. The control-element entry is always added first. The other entries
 * are collected and appended together only when there is a controlling parameter, a controlling
 * item, or when the item's own macro is driven by another macro. Which rule entries appear depends
 * on the controller: threshold and condition for a continuous parameter, or an accepted-values
 * list built from a stepped parameter's texts or from a controlling item's ";"-separated available
 * states.
 */
#include "canvas/VisibilityHelper.h"

#include "canvas/AsyncMessageBox.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/VisibilityController.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "parameters/MacroParameter.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

// Above this many steps or states, the accepted-values entry is left out and a warning box is
// shown instead.
constexpr int maximumChoices = 50;
constexpr double defaultDisabledAlpha = 0.7;

void warn (const juce::String& message)
{
    AsyncMessageBox::show ({juce::MessageBoxIconType::WarningIcon, "Warning", message, "OK"});
}

bool ownMacroIsDriven (CanvasBuilder& builder, const juce::ValueTree& node)
{
    // The item's own parameter id is read through the style sheet; the macro counts as driven when
    // another macro is assigned to it.
    const auto id = builder.getStylesheet().getStyleProperty (DesignIds::parameter, node).toString();
    auto* macro = dynamic_cast<MacroParameter*> (builder.getCanvasState().getParameter (id));
    return macro != nullptr && macro->getAssignedMacro() != nullptr;
}
} // namespace

void VisibilityHelper::addItems (CanvasBuilder& builder, const juce::ValueTree& node,
                                 std::vector<Mavrel::SettableProperty>& properties,
                                 juce::RangedAudioParameter* controlParameter, const juce::ValueTree& controlItemNode,
                                 const juce::String& groupName)
{
    auto control =
        Property::inGroup (node, CanvasIds::enableCtrlParam, Property::parameter, {}, groupName, "Control Element");
    control.auxiliaryValue = CanvasIds::setEnableCtrlParamId.toString();
    control.flags |= Property::refreshSelectionAfterEdit;
    properties.push_back (std::move (control));

    // With no controller and an undriven macro, the control-element entry is the only one added.
    if (controlParameter == nullptr && !controlItemNode.isValid() && !ownMacroIsDriven (builder, node))
        return;

    std::vector<Property> entries;
    entries.push_back (Property::inGroup (node, DesignIds::alphaWhenDisabled, Property::number, defaultDisabledAlpha,
                                          groupName, "Opacity Disabled"));

    juce::StringArray choices;

    if (controlParameter != nullptr && !controlParameter->isDiscrete())
    {
        // The default shown is the same range middle that evaluation falls back to when no
        // threshold is stored.
        entries.push_back (Property::inGroup (node, CanvasIds::visibilityThreshold, Property::number,
                                              (double) VisibilityController::getDefaultThreshold (*controlParameter),
                                              groupName, "Threshold"));

        const juce::StringArray comparisons{CanvasTexts::lessThan, CanvasTexts::greaterThan, CanvasTexts::equals};
        // Greater-than as the default matches the comparison that evaluation uses for a missing or
        // unknown condition.
        entries.push_back (
            Property::withMenu (Property::inGroup (node, CanvasIds::visibilityComparison, Property::choice,
                                                   CanvasTexts::greaterThan, groupName, "Condition"),
                                builder.createChoicesMenuLambda (comparisons)));
    }
    else if (controlParameter != nullptr)
    {
        // A negative step count is clamped to zero, which yields no choices.
        const auto steps = juce::jmax (0, controlParameter->getNumSteps());

        if (steps > maximumChoices)
        {
            warn ("The parameter " + controlParameter->getName (VisibilityController::maximumTextLength)
                  + " has too many steps to control visibility. Please reduce the number of steps.");
        }
        else
        {
            // Texts are sampled at evenly spaced normalised values. For example, 3 steps give a
            // divisor of 2 and the values 0, 0.5 and 1, while a single step gives only 0.
            const auto divisor = (float) (juce::jmax (2, steps) - 1);

            for (int k = 0; k < steps; ++k)
                choices.add (controlParameter->getText ((float) k / divisor, VisibilityController::maximumTextLength));
        }
    }
    else if (controlItemNode.isValid())
    {
        const auto states =
            builder.getStylesheet().getStyleProperty (CanvasIds::guiItemAvailableStates, controlItemNode);

        if (!states.isString())
        {
            warn ("The controlling element has no available states to control visibility.");
        }
        else
        {
            juce::StringArray parts;
            // For example, "off;on;auto" gives three choices; the tokens are not trimmed.
            parts.addTokens (states.toString(), ";", "");

            if (parts.size() > maximumChoices)
                warn ("The controlling element has too many steps to control visibility. Please reduce the number "
                      "of steps.");
            else
                choices = parts;
        }
    }

    // No choices, whether from a warning, zero steps or no states, means no accepted-values entry.
    if (!choices.isEmpty())
        entries.push_back (Property::withMenu (
            Property::inGroup (node, CanvasIds::visibleSettings, Property::multiList, {}, groupName, "Enabled Items"),
            builder.createChoicesMenuLambda (choices)));

    // The entries follow the control element in this order: opacity, threshold, condition,
    // accepted values.
    properties.insert (properties.end(), entries.begin(), entries.end());
}
} // namespace Tessavon::Pellomir
