/*
 * Keeps one item's enablement in step with its rule. The constructor listens to the item's node,
 * reads the accepted values and resolves the controlling element. updateAttachment then binds
 * either a host parameter, through a ParameterAttachment whose callback re-evaluates, or another
 * item's node, whose state changes arrive through this tree listener. Every path ends in
 * reevaluate, which sets the item's enablement from evaluate. evaluate checks the enclosing item
 * group, then the parameter or the item state, then whether the item's own macro is driven. Edits
 * of the node are routed by key to rebinding, rereading the accepted values, re-evaluating, or the
 * item's visibility update.
 */
#include "canvas/VisibilityController.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/GuiItem.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "parameters/MacroParameter.h"

namespace Tessavon::Pellomir
{
VisibilityController::VisibilityController (CanvasBuilder& builderToUse, GuiItem& itemToControl,
                                            juce::ValueTree itemNode)
    : builder (builderToUse)
    , item (itemToControl)
    , node (std::move (itemNode))
{
    node.addListener (this);
    updateVisibleSettings();
    updateAttachment();
    // The listener is added only after updateAttachment has assigned controlItemNode, so that
    // first assignment reports no redirect.
    controlItemNode.addListener (this);
}

VisibilityController::~VisibilityController()
{
    node.removeListener (this);
    // The listeners are removed before the members are cleared, so that clearing controlItemNode
    // cannot call valueTreeRedirected on a half-destroyed controller.
    controlItemNode.removeListener (this);
    attachment.reset();
    controlParameter = nullptr;
    controlItemNode = juce::ValueTree();
}

//==============================================================================
void VisibilityController::updateAttachment()
{
    // The old binding goes first, so a stale attachment cannot re-evaluate for a parameter that is
    // no longer named.
    dropControlParameter();
    macroWatch.stop();
    // Once the listener is attached, this reassignment fires valueTreeRedirected, which
    // re-evaluates.
    controlItemNode = juce::ValueTree();

    // The key is read from the node itself, not through the style sheet.
    const auto id = node[CanvasIds::enableCtrlParam].toString();

    if (id.isEmpty())
    {
        reevaluate();
        return;
    }

    auto& state = builder.getCanvasState();

    // A parameter id takes precedence over a value path. sendInitialUpdate runs the callback at
    // once, so the item is evaluated against the current value.
    if (auto* parameter = state.getParameter (id))
    {
        controlParameter = parameter;
        macroWatch.follow (parameter);
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float) { reevaluate(); }, builder.getUndoManager());
        attachment->sendInitialUpdate();
        return;
    }

    // If the id names no parameter, it is tried as a path. An invalid result leaves no controller,
    // so only the group and macro checks remain.
    if (auto tree = state.getTreeForPath (id, false); tree.isValid())
        controlItemNode = tree;

    reevaluate();
}

void VisibilityController::dropControlParameter()
{
    attachment.reset();
    controlParameter = nullptr;
}

void VisibilityController::updateVisibleSettings()
{
    visibleSettings.clear();

    const auto settings = builder.getStylesheet().getStyleProperty (CanvasIds::visibleSettings, node);

    if (!settings.isString())
        return;

    // Tokens are not trimmed: "A, B" yields "A" and " B".
    visibleSettings.addTokens (settings.toString(), ",", "");

    if (attachment != nullptr)
        attachment->sendInitialUpdate();
    else
        reevaluate();
}

//==============================================================================
bool VisibilityController::evaluate() const
{
    // A disabled item group disables the item before any other check runs.
    if (auto* group = item.getItemGroup(); group != nullptr && !group->isEnabled())
        return false;

    if (controlParameter != nullptr)
    {
        // A continuous parameter returns the threshold result directly, so the item-state and
        // macro checks are not reached.
        if (!controlParameter->isDiscrete())
            return parameterAllows (*controlParameter);

        // A discrete parameter's current text, up to 100 characters, must match an accepted value
        // exactly, including case. The item-state check below ignores case.
        const auto text = controlParameter->getText (controlParameter->getValue(), maximumTextLength);

        if (!visibleSettings.contains (text))
            return false;
    }

    if (controlItemNode.isValid())
    {
        const auto state =
            builder.getStylesheet().getStyleProperty (CanvasIds::guiItemState, controlItemNode).toString();

        if (!visibleSettings.contains (state, true))
            return false;
    }

    return !ownMacroIsDriven();
}

bool VisibilityController::parameterAllows (juce::RangedAudioParameter& parameter) const
{
    const auto& stylesheet = builder.getStylesheet();
    // The comparison is made in the parameter's real units, not on its 0 to 1 scale.
    const auto value = parameter.getNormalisableRange().convertFrom0to1 (parameter.getValue());

    const auto storedThreshold = stylesheet.getStyleProperty (CanvasIds::visibilityThreshold, node);
    // A stored threshold is parsed from text. Without one, the middle of the range is used, for
    // example 5 for a range of 0 to 10.
    const auto threshold =
        storedThreshold.isVoid() ? getDefaultThreshold (parameter) : storedThreshold.toString().getFloatValue();

    const auto comparison = stylesheet.getStyleProperty (CanvasIds::visibilityComparison, node).toString();

    // Any comparison text other than less-than or equals, including none at all, means
    // greater-than. Equals is exact float equality.
    if (comparison == CanvasTexts::lessThan)
        return value < threshold;

    if (comparison == CanvasTexts::equals)
        return value == threshold;

    return value > threshold;
}

bool VisibilityController::ownMacroIsDriven() const
{
    auto* macro = dynamic_cast<MacroParameter*> (builder.getCanvasState().getParameter (item.getParameterId()));
    return macro != nullptr && macro->getAssignedMacro() != nullptr;
}

void VisibilityController::reevaluate()
{
    item.setEnabled (evaluate());
}

float VisibilityController::getDefaultThreshold (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.start + (range.end - range.start) * 0.5f);
}

//==============================================================================
void VisibilityController::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == node)
    {
        if (property == CanvasIds::enableCtrlParam)
            updateAttachment();
        else if (property == CanvasIds::visibleSettings)
            updateVisibleSettings();
        else if (property == CanvasIds::visibilityThreshold || property == CanvasIds::visibilityComparison)
            reevaluate();
        else if (property == DesignIds::alphaWhenDisabled)
            item.updateVisibility();

        return;
    }

    // Among other trees, only a change of the controlling item's state key triggers a
    // re-evaluation.
    if (tree == controlItemNode && property == CanvasIds::guiItemState)
        reevaluate();
}

void VisibilityController::valueTreeRedirected (juce::ValueTree& tree)
{
    // The comparison is by address, so only the controlItemNode member counts; it redirects
    // whenever updateAttachment reassigns it.
    if (&tree == &controlItemNode)
        reevaluate();
}
} // namespace Tessavon::Pellomir
