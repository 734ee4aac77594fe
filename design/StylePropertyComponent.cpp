/*
 * Implements the base inspector row that edits one style property on one or more value-tree nodes.
 * The constructor takes the name, display name, tooltip and flags from a SettableProperty record
 * and listens to each edited node. A change to the property calls refresh, which runs the
 * subclass's updateEditor under a re-entrancy guard and then shows either the editor or the info
 * label. Subclasses resolve the shown value with refreshOrigin and write with setValue or
 * removeValue, each grouped into one undo transaction. Writes are skipped while the undo manager
 * is undoing or redoing.
 */
#include "design/StylePropertyComponent.h"

#include "common/DesignVocabulary.h"
#include "design/MagicGUIBuilder.h"
#include "design/ReadableName.h"

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

constexpr int rowHeight = 25;
// labelShare is the fraction of the row width given to the property name.
constexpr float labelShare = 0.56f;
constexpr float labelFontHeight = 10.0f;
constexpr float infoFontHeight = 12.0f;
// Extra editors carrying this property set to true get 1.5 button widths instead of one.
const juce::Identifier largeExtraEditor{"canvasLargeExtraEditor"};

// Used only when neither this row, its parents nor the look-and-feel specify the colour.
juce::Colour defaultInspectorColour (int colourId)
{
    switch (colourId)
    {
        case StylePropertyComponent::inspectorBackgroundColourId:
            return juce::Colour (0xff2e3033);
        case StylePropertyComponent::inspectorValueSetColourId:
            return juce::Colour (0xfff2f2f2);
        case StylePropertyComponent::inspectorValueInheritedColourId:
            return juce::Colour (0xff8c9196);
        case StylePropertyComponent::inspectorRemoveButtonColourId:
            return juce::Colour (0xff6b3a3a);
        default:
            return juce::Colours::black;
    }
}

bool sameValue (const juce::var& a, const juce::var& b)
{
    // Values also count as equal when their text forms match, such as a number and a string that
    // spell it the same way.
    return a == b || a.toString() == b.toString();
}
} // namespace

StylePropertyComponent::StylePropertyComponent (MagicGUIBuilder& builderToUse, const SettableProperty& record,
                                                juce::ValueTree& nodeToEdit)
    : juce::PropertyComponent (record.name.toString(), rowHeight)
    , builder (builderToUse)
    , property (record.name)
    , node (nodeToEdit)
{
    addAndMakeVisible (removeButton);
    removeButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    removeButton.onClick = [this] { removeValue(); };

    addChildComponent (infoLabel);
    infoLabel.setText ("Info", juce::dontSendNotification);
    infoLabel.setFont (juce::Font (infoFontHeight, juce::Font::italic));
    infoLabel.setJustificationType (juce::Justification::centred);

    customValueFunction = record.customValueFunction;
    displayName = record.displayName.isNotEmpty() ? record.displayName : makeReadableName (record.name.toString());

    // Action properties have no value to remove, so they get no remove button.
    removeButtonVisible = record.type != SettableProperty::action;
    removeButton.setVisible (removeButtonVisible);

    tooltipText = record.tooltip.isNotEmpty() ? record.tooltip : record.description;
    flags = record.flags;
    if (tooltipText.isNotEmpty())
    {
        setTooltip (tooltipText);
        infoLabel.setTooltip (tooltipText);
    }

    inheritFromParents = (flags & SettableProperty::lookUpWithInheritance) != 0;

    // Registers on node first, then replaces that with record.nodes when given. setNodes makes the
    // first valid one the new node.
    setNodes ({node});
    if (!record.nodes.isEmpty())
        setNodes (record.nodes);

    // Applies the remove-button colour right away.
    lookAndFeelChanged();
}

StylePropertyComponent::~StylePropertyComponent()
{
    for (auto& edited : nodes)
        edited.removeListener (this);
}

//==============================================================================
void StylePropertyComponent::refresh()
{
    // The guard stops updateEditor's own editor changes from re-entering refresh.
    // ScopedValueSetter clears the flag on exit, even on early return.
    if (isRefreshing)
        return;

    const juce::ScopedValueSetter<bool> refreshing (isRefreshing, true);
    updateEditor();

    const auto empty = isEditorEmpty();
    if (editor != nullptr)
        editor->setVisible (!empty);
    infoLabel.setVisible (empty);
}

juce::var StylePropertyComponent::refreshOrigin()
{
    isMixed = false;
    isSetOnAny = false;
    // isSetOnAll starts true and is cleared by any valid node lacking its own value.
    isSetOnAll = true;
    inheritedFrom = {};

    const auto& stylesheet = builder.getStylesheet();
    juce::var result;
    bool counted = false;

    for (const auto& edited : nodes)
    {
        if (!edited.isValid())
            continue;

        if (edited.hasProperty (property))
            isSetOnAny = true;
        else
            isSetOnAll = false;

        juce::ValueTree foundIn;
        // Resolution goes through the stylesheet first (climbing parents only when inheriting),
        // which also reports the tree that supplied the value, then the builder default for the
        // node's type.
        auto value = stylesheet.getStyleProperty (property, edited, inheritFromParents, &foundIn);
        if (value.isVoid())
            value = builder.getPropertyDefault (property, edited.getType());

        // The first valid node supplies the result and its origin, and any later differing value
        // only marks it mixed. For example, red, red, blue returns red with isMixed set.
        if (!counted)
        {
            result = value;
            inheritedFrom = foundIn;
            counted = true;
        }
        else if (!sameValue (value, result))
        {
            isMixed = true;
        }
    }

    // With no valid node, removal is disabled and the default for no type is shown.
    if (!counted)
    {
        isSetOnAll = false;
        removeButton.setEnabled (false);
        result = builder.getPropertyDefault (property, {});
    }
    else
    {
        removeButton.setEnabled (isSetOnAny);
    }

    if (showValueOrigin)
        updateOriginTooltip();

    return result;
}

void StylePropertyComponent::updateOriginTooltip()
{
    // Checks run in order: mixed values, several nodes, a value set on the node itself, a builder
    // default (no origin tree), and then the style section that holds the origin.
    if (isMixed)
    {
        setTooltip ("Mixed values");
        return;
    }

    if (nodes.size() >= 2)
    {
        setTooltip ({});
        return;
    }

    if (inheritedFrom == node)
    {
        setTooltip ({});
        return;
    }

    if (!inheritedFrom.isValid())
    {
        setTooltip ("default");
        return;
    }

    auto& style = builder.getStylesheet().getCurrentStyle();
    const auto typeName = inheritedFrom.getType().toString();
    // Tells whether the origin lies under the named section of the current style. Classes are
    // tested before types and nodes.
    const auto below = [&style, this] (const juce::Identifier& section)
    {
        const auto child = style.getChildWithName (section);
        return child.isValid() && inheritedFrom.isAChildOf (child);
    };

    if (below (Ids::classes))
        setTooltip ("Class: " + typeName + " (double-click)");
    else if (below (Ids::types))
        setTooltip ("Type: " + typeName + " (double-click)");
    else if (below (Ids::nodes))
        setTooltip ("Node: " + typeName + " (double-click)");
    else
        setTooltip (typeName + " (double-click)");
}

bool StylePropertyComponent::isPerformingUndoRedo() const
{
    const auto* undo = builder.getUndoManager();
    return undo != nullptr && undo->isPerformingUndoRedo();
}

juce::Array<juce::ValueTree> StylePropertyComponent::targetNodes() const
{
    // Falls back to node when setNodes found no valid node.
    return nodes.isEmpty() ? juce::Array<juce::ValueTree>{node} : nodes;
}

void StylePropertyComponent::setValue (const juce::var& newValue)
{
    // Replayed undo or redo steps must not open new transactions.
    if (isPerformingUndoRedo())
        return;

    auto targets = targetNodes();
    // Writes only if some valid target lacks the property or holds a different value, so no-op
    // edits leave no empty undo step.
    const auto needsWrite = std::any_of (targets.begin(), targets.end(),
                                         [this, &newValue] (const juce::ValueTree& target)
                                         {
                                             if (!target.isValid())
                                                 return false;
                                             const auto* current = target.getPropertyPointer (property);
                                             return current == nullptr || !sameValue (*current, newValue);
                                         });
    if (!needsWrite)
        return;

    // The transaction is named with the display name, e.g. "Edit Background".
    beginTransaction ("Edit");
    for (auto& target : targets)
        if (target.isValid())
            target.setProperty (property, newValue, builder.getUndoManager());
}

void StylePropertyComponent::beginTransaction (const juce::String& action)
{
    if (auto* undo = builder.getUndoManager())
        undo->beginNewTransaction (displayName.isNotEmpty() ? action + " " + displayName : action);
}

void StylePropertyComponent::setNodes (const juce::Array<juce::ValueTree>& newNodes)
{
    // Unregisters from the old set before replacing it, so no node keeps a stale listener.
    for (auto& edited : nodes)
        edited.removeListener (this);
    nodes.clear();

    for (const auto& candidate : newNodes)
        if (candidate.isValid())
            nodes.add (candidate);

    // When none of the new nodes is valid, the current node is kept.
    if (nodes.isEmpty() && node.isValid())
        nodes.add (node);

    if (nodes.isEmpty())
        return;

    // The first node becomes node, which single-node origin checks compare against.
    node = nodes.getFirst();
    for (auto& edited : nodes)
        edited.addListener (this);
}

void StylePropertyComponent::removeValue()
{
    // Hands removal to customValueFunction.process with an empty var and the default removal as
    // its callback.
    customValueFunction.process ({},
                                 [this]
                                 {
                                     if (isPerformingUndoRedo())
                                         return;

                                     auto targets = targetNodes();
                                     const auto anySet = std::any_of (targets.begin(), targets.end(),
                                                                      [this] (const juce::ValueTree& target)
                                                                      { return target.hasProperty (property); });
                                     // No transaction is opened when no target has its own value.
                                     if (!anySet)
                                         return;

                                     beginTransaction ("Remove");
                                     for (auto& target : targets)
                                         if (target.isValid())
                                             target.removeProperty (property, builder.getUndoManager());
                                 });

    refresh();
    valueRemoved();

    // This flag asks the builder to update the selected node after the edit.
    if ((flags & SettableProperty::refreshSelectionAfterEdit) != 0)
        builder.updateSelectedNode (true);
}

//==============================================================================
juce::Colour StylePropertyComponent::findInspectorColour (int colourId) const
{
    // Walks up the parent chain, so a colour set on any ancestor wins over the look-and-feel and
    // the fallbacks.
    for (const auto* component = static_cast<const juce::Component*> (this); component != nullptr;
         component = component->getParentComponent())
        if (component->isColourSpecified (colourId))
            return component->findColour (colourId);

    auto& lookAndFeel = getLookAndFeel();
    if (lookAndFeel.isColourSpecified (colourId))
        return lookAndFeel.findColour (colourId);

    return defaultInspectorColour (colourId);
}

void StylePropertyComponent::lookAndFeelChanged()
{
    removeButton.setColour (juce::TextButton::buttonColourId, findInspectorColour (inspectorRemoveButtonColourId));
}

void StylePropertyComponent::paint (juce::Graphics& g)
{
    g.fillAll (findInspectorColour (inspectorBackgroundColourId));

    // With several nodes the name is bright when all have their own value. With one node it is
    // bright when that node supplies the value. A toggle editor's state overrides both.
    auto ownValue = isSetOnAll;
    if (nodes.size() < 2)
        ownValue = inheritedFrom.isValid() && inheritedFrom == node;
    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (editor.get()))
        ownValue = toggle->getToggleState();

    g.setColour (findInspectorColour (ownValue ? inspectorValueSetColourId : inspectorValueInheritedColourId));
    g.setFont (juce::Font (labelFontHeight, juce::Font::bold));
    g.drawFittedText (displayName, 1, 1, juce::jmax (0, juce::roundToInt (labelShare * (float) getWidth())),
                      juce::jmax (0, getHeight() - 2), juce::Justification::left, 1, 0.0f);
}

int StylePropertyComponent::buttonSizeFor (int height)
{
    // For example, height 25 gives min(20, 23) - 2 = 18, and any height up to 17 gives 14.
    return height - 2 <= 15 ? 14 : juce::jmin (20, height - 2) - 2;
}

void StylePropertyComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // For example, width 300 and height 25 give inner 298, label 168 and rest 130. The remove
    // button takes 18, drawn 16 wide at x 282, and the editor starts at 169 and is 112 wide.
    const auto inner = juce::jmax (0, width - 2);
    auto labelWidth = juce::jmin (juce::roundToInt (labelShare * (float) width), inner);
    auto rest = inner - labelWidth;
    const auto controlHeight = juce::jmax (0, height - 4);
    const auto buttonSize = buttonSizeFor (height);

    if (removeButtonVisible)
    {
        const auto w = juce::jmin (buttonSize, rest);
        rest -= w;
        removeButton.setBounds (width - w, 2, juce::jmax (0, w - 2), controlHeight);
    }
    else
    {
        removeButton.setBounds ({});
    }

    if (editor != nullptr)
        editor->setBounds (labelWidth + 1, 2, juce::jmax (0, rest), controlHeight);

    // Extra editors are cut from the right end of the name area, one after another leftwards. The
    // info label gets what remains.
    for (auto* extra : extraEditors)
    {
        const auto large = (bool) extra->getProperties()[largeExtraEditor];
        const auto w = juce::jmin (large ? juce::roundToInt (1.5f * (float) buttonSize) : buttonSize, labelWidth);
        labelWidth -= w;
        extra->setBounds (labelWidth + 2, 2, juce::jmax (0, w - 2), controlHeight);
    }

    infoLabel.setBounds (1, 2, juce::jmax (0, labelWidth), controlHeight);
}

void StylePropertyComponent::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& changed)
{
    // Ignores undo or redo replays, other properties, and trees this row does not edit.
    if (isPerformingUndoRedo() || changed != property || !nodes.contains (tree))
        return;

    refresh();
}

void StylePropertyComponent::dismissCallOutBoxOf (juce::Component& content)
{
    // Does nothing when the content is not inside a call-out box.
    if (auto* box = content.findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
} // namespace Mavrel
