// The canvas item's edit-mode mouse handling, outlines and drag hooks, and the design-file drop.
#include "canvas/GuiItem.h"

#include "canvas/AsyncMessageBox.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/GroupMembers.h"
#include "common/BinaryValueTreeGuard.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
// Compared with getFileName() using String's ==, so the match is exact and case-sensitive:
// "UI.bin" or "ui.bin.bak" is not taken as a design.
const juce::String designFileName{"ui.bin"};
// Each suffix keeps its dot because isInterestedInFileDrag cuts the path at its last dot. The cut
// is lowercased first, so "Logo.PNG" yields ".png" and matches.
const juce::StringArray pictureExtensions{".jpeg", ".jpg", ".png", ".gif", ".svg"};
// Outline colour that paintOverChildren uses for a selected item; hoveredOutline below is used
// when the item is only under the mouse.
const juce::Colour selectedOutline{0xffadd8e6};
const juce::Colour hoveredOutline{0xffd3d3d3};

// Raw flags are compared for equality, so this holds only when shift and the right button are the
// sole flags set; shift+command+right gives false. mouseDown, mouseDrag and mouseUp all ignore
// such events.
bool isShiftWithRightButton (const juce::ModifierKeys& mods)
{
    return mods.getRawFlags() == (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::rightButtonModifier);
}

/** Adds the node unless it is there already. */
void addOnce (juce::Array<juce::ValueTree>& nodes, const juce::ValueTree& node)
{
    // A linear search keeps the selection free of duplicates when a group is added over members
    // that are already selected.
    if (!nodes.contains (node))
        nodes.add (node);
}

/** Removes every occurrence of the node, and of its parent when that is an item group. */
void removeWithGroupParent (juce::Array<juce::ValueTree>& nodes, const juce::ValueTree& node)
{
    nodes.removeAllInstancesOf (node);

    if (const auto parent = node.getParent(); parent.hasType (DesignIds::itemGroup))
        nodes.removeAllInstancesOf (parent);
}

/** The first path of the list when it names an existing file called exactly "ui.bin". */
juce::File designFileOf (const juce::StringArray& files)
{
    // Only the first path counts: "ui.bin" followed by pictures is a design drag, while pictures
    // followed by "ui.bin" is refused. Relative paths are rejected before a juce::File, which
    // expects an absolute path, is built.
    if (files.isEmpty() || !juce::File::isAbsolutePath (files[0]))
        return {};

    const juce::File file (files[0]);
    // Any failure gives a default File, whose exists() is false; every caller tests exists() on
    // the result.
    return file.existsAsFile() && file.getFileName() == designFileName ? file : juce::File();
}

void showError (const juce::String& message)
{
    AsyncMessageBox::show ({juce::MessageBoxIconType::InfoIcon, "Error", message, "OK"});
}
} // namespace

//==============================================================================
void GuiItem::setEditMode (bool shouldEdit)
{
    // The base class runs first. Draggability then follows the current selection, and the cursor
    // reset checks the builder's own edit flag rather than shouldEdit.
    Mavrel::GuiItem::setEditMode (shouldEdit);

    if (shouldEdit)
        setDraggable (builder.getSelectedNodes().contains (configNode));

    if (!builder.isEditModeOn())
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void GuiItem::mouseDown (const juce::MouseEvent& event)
{
    if (isShiftWithRightButton (event.mods))
        return;

    const auto editing = builder.isEditModeOn();
    const auto shift = event.mods.isShiftDown();
    const auto command = event.mods.isCommandDown();
    // A copy taken before any reselection below or in the base handler, so the shift toggles
    // further down start from the selection as it was when the button went down.
    auto selection = builder.getSelectedNodes();

    // A plain click on one of several selected items leaves the selection alone so that a drag
    // moves them all; mouseUp narrows it if no drag followed. Example: A, B and C are selected and
    // B is clicked and released without moving, so the selection becomes B, or B's group.
    multiSelectClick = editing && !shift && !command && selection.contains (configNode) && selection.size() > 1;

    const auto groupIdentifier = configNode[CanvasIds::itemGroupIdentifier].toString();
    const auto grouped = groupIdentifier.isNotEmpty();

    // A plain click on a grouped item selects its whole group, and a command-click selects just
    // this item; both happen before the base handler sees the click. Shift clicks are left for the
    // toggle below.
    if (editing && !multiSelectClick && grouped && !shift)
    {
        if (command)
            builder.selectNodes ({configNode});
        else
            builder.selectNodes (findGroupMembers (getCanvasState(), groupIdentifier));
    }

    // The base handler may end with this item destroyed; the SafePointer turns null then, and
    // nothing below may touch members.
    const SafePointer<GuiItem> self (this);
    Mavrel::GuiItem::mouseDown (event);

    if (self == nullptr)
        return;

    // Shift-click toggles. With command it toggles only this node. Without command it toggles the
    // whole group: every member, and the group node, is removed when all members are already
    // selected, and otherwise the missing members are added. Example: group {A, B} with A
    // selected, so a shift-click adds B and a second shift-click removes both.
    if (editing && grouped && shift)
    {
        if (command)
        {
            if (selection.contains (configNode))
                removeWithGroupParent (selection, configNode);
            else
                addOnce (selection, configNode);
        }
        else
        {
            const auto members = findGroupMembers (getCanvasState(), groupIdentifier);

            if (containsAllNodes (selection, members.begin(), members.size()))
                for (const auto& member : members)
                    removeWithGroupParent (selection, member);
            else
                for (const auto& member : members)
                    addOnce (selection, member);
        }

        builder.selectNodes (selection);
    }

    // Runs on every click while the builder is in copy-style mode, after the selection has been
    // handled.
    if (self != nullptr && canvasBuilder.copyStyleMode)
        copyStyleOnClick();
}

// Two clicks make one copy. The first click stores its node as the source and keeps the mode on.
// The second click copies onto this item, or shows an error for a different type, and then ends
// the mode. Clicking the source again just ends the mode with nothing copied.
void GuiItem::copyStyleOnClick()
{
    auto& source = canvasBuilder.copyStyleSource;

    if (!source.isValid())
    {
        canvasBuilder.copyStyleSource = configNode;
        return;
    }

    if (source != configNode)
    {
        if (source.getType() != configNode.getType())
        {
            showError ("Cannot copy style from different type");
        }
        else
        {
            auto* root = builder.getRootItem();
            // Both nodes must map to items of this class under the root item; with no root, both
            // lookups give null and the error below is shown.
            auto* sourceItem = root != nullptr ? dynamic_cast<GuiItem*> (root->findItemForNode (source)) : nullptr;
            auto* targetItem = root != nullptr ? dynamic_cast<GuiItem*> (root->findItemForNode (configNode)) : nullptr;

            if (sourceItem != nullptr && targetItem != nullptr)
            {
                auto* undo = builder.getUndoManager();
                // One named transaction, so the whole copy undoes in a single step.
                undo->beginNewTransaction ("Copy Style");
                copyStyleFrom (*sourceItem, undo);
            }
            else
            {
                showError ("Could not find components to copy style from");
            }
        }
    }

    if (auto* lookAndFeel = canvasBuilder.getLookAndFeel())
        lookAndFeel->clearCustomCursor();

    // Makes the cleared custom cursor show at once instead of at the next mouse move.
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    canvasBuilder.copyStyleMode = false;
    canvasBuilder.copyStyleSource = {};
}

void GuiItem::mouseDrag (const juce::MouseEvent& event)
{
    // No drag for a locked item, or for one whose parent node has the locked property set. The var
    // is cast to bool, so a missing property counts as unlocked.
    if (isShiftWithRightButton (event.mods) || lockedFlag
        || (bool) configNode.getParent().getProperty (CanvasIds::locked))
        return;

    if (!isShown())
        return;

    Mavrel::GuiItem::mouseDrag (event);

    if (builder.isEditModeOn())
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void GuiItem::mouseUp (const juce::MouseEvent& event)
{
    if (isShiftWithRightButton (event.mods))
    {
        multiSelectClick = false;
        return;
    }

    // Completes the choice deferred in mouseDown: only a click without a drag narrows the
    // selection, to this node or to its whole group.
    if (multiSelectClick && !event.mouseWasDraggedSinceMouseDown())
    {
        const auto groupIdentifier = configNode[CanvasIds::itemGroupIdentifier].toString();

        if (groupIdentifier.isEmpty())
            builder.selectNodes ({configNode});
        else
            builder.selectNodes (findGroupMembers (getCanvasState(), groupIdentifier));
    }

    // Cleared on every release, as is done in the shift+right branch above, so the flag never
    // carries into the next click.
    multiSelectClick = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // The framework saves a dragged position; outside edit mode nothing moved.
    if (builder.isEditModeOn())
        Mavrel::GuiItem::mouseUp (event);
}

// Outside edit mode the base class draws. In edit mode a 1-pixel outline is drawn for a selected
// or hovered item, except in the cases below that return early.
void GuiItem::paintOverChildren (juce::Graphics& g)
{
    if (!builder.isEditModeOn())
    {
        Mavrel::GuiItem::paintOverChildren (g);
        return;
    }

    const auto& selection = builder.getSelectedNodes();
    const auto selected = selection.contains (configNode);
    const auto hovered = isMouseOver (true);
    const auto groupIdentifier = configNode[CanvasIds::itemGroupIdentifier].toString();

    if (groupIdentifier.isNotEmpty())
    {
        const auto members = findGroupMembers (getCanvasState(), groupIdentifier);

        // When every member of the group is selected, none of them outlines itself.
        if (containsAllNodes (selection, members.begin(), members.size()))
            return;
    }

    // Members of a multi-selection get no outline of their own either.
    if (selected && selection.size() > 1)
        return;

    // Read from the live modifier state, because painting has no mouse event to read from.
    const auto command = juce::ModifierKeys::getCurrentModifiers().isCommandDown();

    // Hovering an unselected grouped item shows nothing unless command is held, which matches
    // mouseDown, where a command-click is what selects a single member.
    if (hovered && !selected && groupIdentifier.isNotEmpty() && !command)
        return;

    // A zero-width or zero-height item gets no outline.
    if ((selected || hovered) && getWidth() >= 1 && getHeight() >= 1)
    {
        g.setColour (selected ? selectedOutline : hoveredOutline);
        g.drawRect (getLocalBounds(), 1);
    }
}

juce::String GuiItem::getDragDescription (const juce::MouseEvent& event) const
{
    // Exactly the left button, command and shift, with no other flag, marks a copy-look drag;
    // every other combination is described as "selected".
    const auto copyLookFlags = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier
                               | juce::ModifierKeys::shiftModifier;
    return event.mods.getRawFlags() == copyLookFlags ? CanvasTexts::copyLook : juce::String ("selected");
}

bool GuiItem::isMovable() const
{
    // Members of an item group cannot be moved on their own.
    return !configNode.getParent().hasType (DesignIds::itemGroup);
}

bool GuiItem::wantsResizeBorder() const
{
    const auto& selection = builder.getSelectedNodes();
    // No resize border while the item is one of several selected in edit mode; a single selection,
    // or normal mode, keeps the border.
    return !(builder.isEditModeOn() && selection.contains (configNode) && selection.size() > 1);
}

//==============================================================================
bool GuiItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;

    if (designFileOf (files).exists())
        return true;

    // Otherwise every path must end in a picture extension, and one stray file refuses the whole
    // drag. Example: "a.png" with "b.txt" gives false, and a path without a dot also gives false.
    for (const auto& path : files)
    {
        const auto dot = path.lastIndexOfChar ('.');

        if (dot < 0 || !pictureExtensions.contains (path.substring (dot).toLowerCase()))
            return false;
    }

    return true;
}

void GuiItem::fileDragEnter (const juce::StringArray& files, int, int)
{
    // Only a design drag is announced: the path is stored on the canvas builder and an async
    // update is queued. Picture drags do nothing here.
    if (const auto file = designFileOf (files); file.exists())
    {
        canvasBuilder.draggedDesignFile = file.getFullPathName();
        canvasBuilder.triggerAsyncUpdate();
    }
}

void GuiItem::fileDragMove (const juce::StringArray&, int, int) {}

// Clears what fileDragEnter stored, again only for a design drag.
void GuiItem::fileDragExit (const juce::StringArray& files)
{
    if (designFileOf (files).exists())
    {
        canvasBuilder.draggedDesignFile = {};
        canvasBuilder.triggerAsyncUpdate();
    }
}

void GuiItem::filesDropped (const juce::StringArray& files, int, int)
{
    const auto file = designFileOf (files);

    if (!file.exists())
        return;

    // The dragged-file state is cleared before loading, as it is on exit.
    canvasBuilder.draggedDesignFile = {};
    canvasBuilder.triggerAsyncUpdate();

    juce::FileInputStream stream (file);

    if (!stream.openedOk())
    {
        showError ("Could not open file");
        return;
    }

    const auto size = stream.getTotalLength();
    juce::ValueTree tree;

    // A length of -1, meaning unknown, or one above BinaryValueTreeGuard::maxBytes skips reading
    // and leaves the tree invalid, so the check below reports "Invalid UI file".
    if (size >= 0 && (juce::uint64) size <= BinaryValueTreeGuard::maxBytes)
    {
        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock (bytes);
        tree = BinaryValueTreeGuard::read (bytes);
    }

    // Loading replaces the items, this one included: nothing of it may be touched after.
    auto& state = getCanvasState();
    // The second load flag is true only while at most one canvas builder is live.
    const CanvasState::LoadFlags flags{true, CanvasBuilder::getNumLiveBuilders() <= 1};

    // loadDesignState runs only on a tree whose root has the canvas-state type; either failure
    // shows the same error.
    if (!tree.hasType (CanvasIds::canvasState) || !state.loadDesignState (tree, flags))
        showError ("Invalid UI file");
}
} // namespace Tessavon::Pellomir
