// GuiItem's editing by mouse and its drop target: selection clicks, moving, position saving and drops.
#include "design/GuiItem.h"
#include "design/GuiItemBorderDragger.h"

#include "common/DesignVocabulary.h"
#include "design/MagicGUIBuilder.h"
#include "design/state/MagicProcessorState.h"

#include <optional>

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

// Drag descriptions starting with this prefix carry a MIDI controller number after it; itemDropped
// reads "dragCC:7" as controller 7.
const juce::String midiControllerPrefix{"dragCC:"};
const juce::Identifier mappingsType{"mappings"};
const juce::Identifier mappingType{"mapping"};
const juce::Identifier ccProperty{"cc"};
const juce::Identifier parameterProperty{"parameter"};
// Longest parameter name, in characters, asked of the parameter for the hover text.
constexpr int parameterNameLength = 64;

/** The value to store for a position: pixels, or percent of the extent. Nothing for a relative
    value in an extent of 0, so the stored value stays as it is. */
std::optional<juce::var> positionText (GuiItem::PositionValue configured, int pixels, int extent)
{
    if (configured.absolute)
        return juce::var (juce::String (pixels));

    if (extent == 0)
        return std::nullopt;

    // Pixels 50 in an extent of 200 store 25 followed by a percent sign.
    return juce::var (juce::String ((double) pixels * 100.0 / (double) extent) + "%");
}

GuiItem* findContainerAbove (const GuiItem& item)
{
    auto* candidate = item.findParentComponentOfClass<GuiItem>();
    // Items that are not containers are skipped, so positions are measured against the nearest
    // container ancestor; if there is none, the result is nullptr.
    while (candidate != nullptr && !candidate->isContainer())
        candidate = candidate->findParentComponentOfClass<GuiItem>();
    return candidate;
}
} // namespace

//==============================================================================
void GuiItem::mouseDown (const juce::MouseEvent& event)
{
    // Right clicks change neither the selection nor the drag state.
    if (event.mods.isRightButtonDown())
        return;

    const auto editing = builder.isEditModeOn();
    const auto shift = event.mods.isShiftDown();
    const auto& selection = builder.getSelectedNodes();

    // A plain click on one of several selected items keeps the group, so that it can be dragged.
    auto multi = false;
    if (!shift && editing && configNode.isValid() && selection.contains (configNode))
        multi = selection.size() > 1;

    // Outside edit mode, shift is ignored and the click selects this node alone. In edit mode,
    // shift toggles the node in the selection, and an invalid node leaves the selection unchanged.
    if (!editing || !shift)
    {
        if (!multi)
            builder.setSelectedNode (configNode);
    }
    else if (configNode.isValid())
    {
        auto toggled = selection;
        if (toggled.contains (configNode))
            toggled.removeFirstMatchingValue (configNode);
        else
            toggled.add (configNode);
        builder.selectNodes (toggled);
    }

    if (componentDragger != nullptr)
    {
        // The named transaction is opened first so that changes made during the drag fall into one
        // undo step.
        if (auto* undo = builder.getUndoManager())
            undo->beginNewTransaction (dragTransactionName);
        componentDragger->startDraggingComponent (this, event);
    }
}

void GuiItem::mouseDrag (const juce::MouseEvent& event)
{
    if (componentDragger == nullptr || !event.mouseWasDraggedSinceMouseDown())
        return;

    // Without shift the item is moved in place; with shift the gesture becomes a drag and drop of
    // the item.
    if (!event.mods.isShiftDown())
    {
        componentDragger->dragComponent (this, event, nullptr);
        return;
    }

    // Dropping the mover makes later drag events of this gesture return early above, which leaves
    // the drag to the container.
    borderDragger.reset();
    componentDragger.reset();

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (getDragDescription (event), this, juce::ScaledImage(), false);
}

void GuiItem::mouseUp (const juce::MouseEvent&)
{
    // Work after a click or drag is deferred to the async update instead of running inside the
    // mouse event.
    triggerAsyncUpdate();
}

//==============================================================================
void GuiItem::savePositionToNode()
{
    auto* undo = builder.getUndoManager();
    builder.beginSavingPosition (*this);

    const auto bounds = getBounds();
    std::optional<juce::var> x, y, width, height;

    // Inside a container, x and y are measured from its child origin, and each of the four values
    // follows its own absolute or relative setting against the container's client size. Without a
    // container, the item is stored at 0, 0 with its pixel size.
    if (const auto* container = findContainerAbove (*this))
    {
        const auto content = container->getClientBounds();
        const auto origin = container->getChildOrigin();
        x = positionText (posX, bounds.getX() - origin.getX(), content.getWidth());
        y = positionText (posY, bounds.getY() - origin.getY(), content.getHeight());
        width = positionText (posWidth, bounds.getWidth(), content.getWidth());
        height = positionText (posHeight, bounds.getHeight(), content.getHeight());
    }
    else
    {
        x = juce::var (0);
        y = juce::var (0);
        width = juce::var (juce::String (bounds.getWidth()));
        height = juce::var (juce::String (bounds.getHeight()));
    }

    // The pointer is checked afterwards because the property changes can delete this item;
    // endSavingPosition runs only if the item still exists. A missing value leaves its property as
    // stored.
    const SafePointer<GuiItem> self (this);
    for (const auto& [name, value] : {std::pair (Ids::posX, x), std::pair (Ids::posY, y),
                                      std::pair (Ids::posWidth, width), std::pair (Ids::posHeight, height)})
        if (value.has_value())
            configNode.setProperty (name, *value, undo);

    if (self != nullptr)
        builder.endSavingPosition (*this);
}

//==============================================================================
void GuiItem::itemDragEnter (const SourceDetails& details)
{
    // Only controller drags show hover text; other drags leave the item as it is.
    if (!details.description.toString().startsWith (midiControllerPrefix))
        return;

    const auto id = getControlledParameterID (details.localPosition);
    // The name is set only when a parameter is found under the drop position; otherwise
    // dragHoverText is left as it was.
    if (id.isNotEmpty())
        if (auto* parameter = builder.getMagicState().getParameter (id))
            dragHoverText = parameter->getName (parameterNameLength);

    repaint();
}

void GuiItem::itemDragExit (const SourceDetails&)
{
    dragHoverText.clear();
    repaint();
}

void GuiItem::itemDropped (const SourceDetails& details)
{
    dragHoverText.clear();
    const auto description = details.description.toString();

    if (description.startsWith (midiControllerPrefix))
    {
        // getIntValue gives 0 for text without a number, and the check below turns that away along
        // with negative numbers.
        const auto controller = description.substring (midiControllerPrefix.length()).getIntValue();
        const auto id = getControlledParameterID (details.localPosition);
        // Only a MagicProcessorState has a MIDI mapper; with any other state the drop is ignored.
        auto* processorState = dynamic_cast<MagicProcessorState*> (&builder.getMagicState());

        if (controller > 0 && id.isNotEmpty() && processorState != nullptr)
        {
            auto settings = processorState->getMidiMapper().getSettingsTree();
            auto mappings = settings.getChildWithName (mappingsType);
            // The mappings child is created on first use. Each drop appends a new mapping, with no
            // undo and without looking for an existing one for the same controller.
            if (!mappings.isValid())
            {
                mappings = juce::ValueTree (mappingsType);
                settings.appendChild (mappings, nullptr);
            }

            juce::ValueTree mapping (mappingType);
            mapping.setProperty (ccProperty, controller, nullptr);
            mapping.setProperty (parameterProperty, id, nullptr);
            mappings.appendChild (mapping, nullptr);
        }

        repaint();
        return;
    }

    // A margin of several numbers counts with its first.
    const auto inset = getStyleProperty (Ids::margin, true).toString().getIntValue()
                       + getStyleProperty (Ids::padding, true).toString().getIntValue();
    // With margin "4 8" and padding "2", the inset is 6, and a drop at (20, 30) targets (14, 24).
    const auto target = details.localPosition - juce::Point<int> (inset, inset);

    // The selected-item description stands for the builder's selected node rather than carrying
    // XML.
    if (description == selectedDragDescription)
    {
        auto selected = builder.getSelectedNode();
        if (selected.isValid())
            builder.draggedItemOnto (selected, configNode, target, -1, true);
        return;
    }

    // Any other description is tried as the XML of a node; text that does not parse becomes an
    // unhandled drop.
    auto dropped = juce::ValueTree::fromXml (description);
    if (dropped.isValid())
        builder.draggedItemOnto (dropped, configNode, target, -1, true);
    else
        unhandledItemDropped (details);
}
} // namespace Mavrel
