/*
 * Builds the canvas GUI on top of Mavrel::MagicGUIBuilder. create() first prepares the state by
 * updating the parameter map and supplying a default tree when there is no view, then constructs
 * the builder and registers the item factories. The builder can work on an override tree instead
 * of the state's GUI tree, and it forwards changes under that tree to a callback. Layout sizes the
 * root at its design size and scales it uniformly to the width of the bounds. Clearing, dragging
 * and reordering go through the state's undo manager, and selection refreshes are coalesced into
 * one asynchronous call.
 */
#include "canvas/CanvasBuilder.h"

#include "canvas/ItemFactories.h"
#include "canvas/RootContainer.h"
#include "canvas/Stylesheet.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "common/StoredValue.h"

namespace Tessavon::Pellomir
{
namespace
{
namespace Ids = DesignIds;

// Written into a root node that lacks width or height, and used whenever a side cannot be read.
constexpr int defaultDesignWidth = 800;

constexpr int defaultDesignHeight = 600;
// Percent of the design size; 50 gives a minimum scale of 0.5.
constexpr double defaultMinimumSizePercent = 50.0;
const juce::String clearTransactionName{"Clear GUI"};

/** Replaces the state's design by the default one; undo brings the previous tree object and the
    selection back, redo the very tree of the first perform. Keeps every stored asset alive while
    it sits in the undo history. It outlives its builder there, so it reaches the builder weakly. */
class ClearGUI : public Asset::UndoableAction
{
public:
    ClearGUI (CanvasBuilder& builderToUse, CanvasState& stateToUse)
        : builder (&builderToUse)
        , state (stateToUse)
    {
    }

    bool perform() override
    {
        // Only the first perform collects and holds the stored assets, saves the selection and
        // takes the backup tree; a redo skips all of this so the state captured before the first
        // clear is kept.
        if (!performedOnce)
        {
            juce::Array<Asset::Ptr> stored;
            state.getAssetStore()->forEach ([&stored] (const juce::String&, const Asset::Ptr& asset)
                                            { stored.add (asset); });

            for (const auto& asset : stored)
                if (!heldAssets.contains (asset.get()))
                    holdAsset (asset);

            if (auto* owner = builder.get())
                savedSelection = owner->getSelectedNodes();

            backup = state.getGuiTree();
            performedOnce = true;
        }

        // The selection is emptied on every perform, before the tree is swapped.
        if (auto* owner = builder.get())
            owner->selectNodes ({});

        if (!clearedTree.isValid())
            clearedTree = state.createDefaultGUITree();

        state.getGuiTree() = clearedTree;
        return true;
    }

    bool undo() override
    {
        // The tree is restored before the saved selection, so the selected nodes exist again when
        // they are selected.
        state.getGuiTree() = backup;

        if (auto* owner = builder.get())
            owner->selectNodes (savedSelection);

        return true;
    }

private:
    juce::WeakReference<CanvasBuilder> builder;
    CanvasState& state;
    juce::Array<juce::ValueTree> savedSelection;
    juce::ValueTree backup;
    juce::ValueTree clearedTree;
    bool performedOnce = false;
};

// The fixed property defaults of the canvas.
juce::var canvasDefault (const juce::Identifier& property)
{
    // Built once; an unknown key yields a void var, which getPropertyDefault treats as "no canvas
    // default".
    static const std::map<juce::Identifier, juce::var> defaults{
        {Ids::display, DesignValues::Display::contents},
        {Ids::lookAndFeel, "Tessavon 1"},
        {Ids::backgroundColor, "0"},
        {Ids::borderColor, "0"},
        {Ids::captionColor, "0"},
        {CanvasIds::visibilityComparison, CanvasTexts::greaterThan},
    };

    const auto found = defaults.find (property);
    return found == defaults.end() ? juce::var() : found->second;
}

void addItemEntries (const juce::ValueTree& node, const juce::ValueTree& rootNode, juce::PopupMenu& menu,
                     const juce::StringArray& selected, int& nextId, const juce::Value& selection)
{
    const auto uuid = node[CanvasIds::uuid].toString();
    const auto ticked = selected.contains (uuid);

    // Items with children become submenus titled with their type and cannot be ticked themselves;
    // the root's children are added directly to the top level of the menu.
    if (node.getNumChildren() > 0)
    {
        if (node == rootNode)
        {
            for (const auto& child : node)
                addItemEntries (child, rootNode, menu, selected, nextId, selection);
            return;
        }

        juce::PopupMenu subMenu;
        for (const auto& child : node)
            addItemEntries (child, rootNode, subMenu, selected, nextId, selection);

        menu.addSubMenu (node.getType().toString(), subMenu);
        return;
    }

    juce::PopupMenu::Item item (node.getType().toString());
    // Ids are numbered consecutively across the whole tree, starting from the caller's value.
    item.itemID = nextId++;
    item.isTicked = ticked;
    // A copied juce::Value refers to the same source, so the action writes the caller's selection;
    // ticked is captured when the menu is built.
    item.action = [selection = juce::Value (selection), uuid, ticked]() mutable
    {
        // The selection is a semicolon-joined list of UUIDs; for example, with "a;b", clicking
        // ticked b leaves "a", and clicking unticked c gives "a;b;c".
        juce::StringArray list;
        list.addTokens (selection.getValue().toString(), ";", "");

        if (ticked)
        {
            for (int i = list.size(); --i >= 0;)
                if (list[i] == uuid)
                    list.remove (i);
        }
        else
        {
            list.add (uuid);
        }

        selection.setValue (list.joinIntoString (";"));
    };
    menu.addItem (std::move (item));
}
} // namespace

//==============================================================================
std::unique_ptr<CanvasBuilder> CanvasBuilder::create (CanvasState& state)
{
    // The parameter map is updated and a default tree is supplied when there is no view child,
    // both before the builder exists, so its first build sees a complete state.
    state.updateParameterMap();

    if (!state.getGuiTree().getChildWithName (Ids::view).isValid())
        state.getGuiTree() = state.createDefaultGUITree();

    std::unique_ptr<CanvasBuilder> builder (new CanvasBuilder (state));
    ItemFactories::registerAll (*builder);
    return builder;
}

CanvasBuilder::CanvasBuilder (CanvasState& state)
    : Mavrel::MagicGUIBuilder (state,
                               [this] (Mavrel::MagicGUIBuilder&) { return std::make_unique<Stylesheet> (*this); })
    , canvasState (state)
    , lookAndFeel (std::make_unique<QuenbryLookAndFeel> (*this))
{
    // liveBuilders counts the builders that currently exist.
    ++liveBuilders;
}

CanvasBuilder::~CanvasBuilder()
{
    // While an override is active, the destructor deselects, stops listening to the override tree,
    // drops the root and tells listeners the GUI was rebuilt.
    if (guiTreeOverride.isValid())
    {
        selectNodes ({});
        guiTreeOverride.removeListener (this);
        guiTreeOverride = juce::ValueTree();
        root.reset();
        listeners.call ([] (Listener& l) { l.guiRebuilt(); });
    }

    root.reset();
    // Clearing the master reference early makes weak references, such as those in undo actions and
    // pending async calls, see null for the rest of destruction.
    masterReference.clear();
    guiTreeOverride = juce::ValueTree();
    lookAndFeel.reset();
    guiTreeChanged = nullptr;
    cancelPendingUpdate();
    --liveBuilders;
}

//==============================================================================
std::unique_ptr<Mavrel::GuiItem> CanvasBuilder::createGuiItem (const juce::ValueTree& node)
{
    // The UUID is written through a copy of the node handle, which shares the node's data, and
    // without undo; the item menu identifies items by this UUID.
    if (node.isValid() && !node.hasProperty (CanvasIds::uuid))
        juce::ValueTree (node).setProperty (CanvasIds::uuid, juce::Uuid().toString(), nullptr);

    return Mavrel::MagicGUIBuilder::createGuiItem (node);
}

juce::ValueTree& CanvasBuilder::getGuiTree()
{
    return guiTreeOverride.isValid() ? guiTreeOverride : Mavrel::MagicGUIBuilder::getGuiTree();
}

void CanvasBuilder::updateComponents()
{
    if (parent == nullptr)
        return;

    // The default sides are stored without undo, so they never appear as a user edit.
    if (auto rootNode = getGuiRootNode(); rootNode.isValid())
    {
        if (!rootNode.hasProperty (Ids::width))
            rootNode.setProperty (Ids::width, defaultDesignWidth, nullptr);

        if (!rootNode.hasProperty (Ids::height))
            rootNode.setProperty (Ids::height, defaultDesignHeight, nullptr);
    }

    Mavrel::MagicGUIBuilder::updateComponents();
    // Assets are marked as counted only after the base has rebuilt the components.
    canvasState.setAssetsCounted (true);
}

void CanvasBuilder::updateLayout (juce::Rectangle<int> bounds)
{
    if (parent == nullptr)
        return;

    if (root == nullptr)
    {
        parent->repaint();
        return;
    }

    const auto rootNode = getGuiRootNode();
    const auto designWidth = readDesignSide (rootNode, Ids::width, defaultDesignWidth);
    const auto designHeight = readDesignSide (rootNode, Ids::height, defaultDesignHeight);

    // Zero or negative sides would make the scale meaningless or divide by zero.
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1 || designWidth < 1 || designHeight < 1)
        return;

    root->setBounds (root->getX(), root->getY(), designWidth, designHeight);

    // Only the width sets the scale; for example, bounds 1200 wide on an 800 by 600 design give
    // 1.5, so the root draws 1200 by 900 whatever the height of the bounds.
    const auto scale = (float) bounds.getWidth() / (float) designWidth;
    root->setTransform (juce::AffineTransform::scale (scale, scale));
    parent->repaint();
}

void CanvasBuilder::clearGUI()
{
    auto* undo = getUndoManager();
    undo->beginNewTransaction (clearTransactionName);
    // The undo manager takes ownership of the action and performs it at once, inside its own
    // "Clear GUI" transaction.
    undo->perform (new ClearGUI (*this, canvasState));
}

std::unique_ptr<Mavrel::GuiItem> CanvasBuilder::createRootItem (const juce::ValueTree& node)
{
    auto item = std::make_unique<RootContainer> (*this, node);
    const auto side = [&node] (const juce::Identifier& key)
    { return juce::jlimit (0, maxDesignSide, Tessavon::StoredValue::toInt (node[key], 0)); };
    item->setBounds (item->getX(), item->getY(), side (Ids::posWidth), side (Ids::posHeight));
    return item;
}

std::unique_ptr<Mavrel::GuiItem> CanvasBuilder::createContainer (const juce::ValueTree& node)
{
    return std::make_unique<Container> (*this, node);
}

//==============================================================================
void CanvasBuilder::valueTreeRedirected (juce::ValueTree& tree)
{
    // Redirections of other trees are ignored; for the GUI tree, the selection is dropped before
    // the rebuild.
    if (tree != getGuiTree())
        return;

    selectNodes ({});
    updateComponents();
}

void CanvasBuilder::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Property changes go to the base first, whereas child additions and removals are only
    // forwarded to the override callback.
    Mavrel::MagicGUIBuilder::valueTreePropertyChanged (tree, property);
    notifyOverrideChange (tree);
}

void CanvasBuilder::valueTreeChildAdded (juce::ValueTree& parentTree, juce::ValueTree&)
{
    notifyOverrideChange (parentTree);
}

void CanvasBuilder::valueTreeChildRemoved (juce::ValueTree& parentTree, juce::ValueTree&, int)
{
    notifyOverrideChange (parentTree);
}

void CanvasBuilder::notifyOverrideChange (juce::ValueTree& tree)
{
    // The callback fires only while an override is active and only for changes at or below it.
    if (guiTreeOverride.isValid() && guiTreeChanged && (tree == guiTreeOverride || tree.isAChildOf (guiTreeOverride)))
        guiTreeChanged (tree);
}

//==============================================================================
juce::var CanvasBuilder::getPropertyDefault (const juce::Identifier& property, const juce::Identifier& itemType) const
{
    if (auto value = canvasDefault (property); !value.isVoid())
        return value;

    return Mavrel::MagicGUIBuilder::getPropertyDefault (property, itemType);
}

juce::UndoManager* CanvasBuilder::getUndoManager()
{
    return &canvasState.getUndoManager();
}

void CanvasBuilder::draggedItemOnto (juce::ValueTree& dragged, juce::ValueTree& target, juce::Point<int> position,
                                     int index, bool beginTransaction)
{
    // Dropping an item onto itself or onto one of its descendants would create a cycle.
    if (dragged == target || target.isAChildOf (dragged))
        return;

    const auto targetIsView = target.hasType (Ids::view);

    if (!targetIsView && !target.getParent().isValid())
        return;

    // An item that already has a parent can only be reordered within that same parent.
    if (dragged.getParent().isValid() && dragged.getParent() != target)
        return;

    if (dragged.hasType (Ids::itemGroup))
    {
        // Group members are shifted without undo, outside the transaction started below.
        for (auto member : dragged)
        {
            member.setProperty (Ids::posX, movedPosition (member[Ids::posX], position.x), nullptr);
            member.setProperty (Ids::posY, movedPosition (member[Ids::posY], position.y), nullptr);
        }
    }

    setEditMode (true);

    auto* undo = getUndoManager();

    if (beginTransaction)
        undo->beginNewTransaction();

    // A position is stored only when both coordinates are positive.
    if (position.x > 0 && position.y > 0)
    {
        dragged.setProperty (Ids::posX, position.x, undo);
        dragged.setProperty (Ids::posY, position.y, undo);
    }

    if (dragged.getParent().isValid())
    {
        const auto oldIndex = target.indexOf (dragged);
        // Moving forward accounts for the gap the item leaves; for example, from index 1 to index
        // 4 becomes index 3. Casting to unsigned turns a negative index into a huge one, so -1
        // clamps to the last child.
        auto newIndex = oldIndex < index ? index - 1 : index;

        if ((unsigned int) newIndex >= (unsigned int) target.getNumChildren())
            newIndex = target.getNumChildren() - 1;

        if (newIndex != oldIndex)
            target.moveChild (oldIndex, newIndex, undo);

        return;
    }

    if (targetIsView)
    {
        target.addChild (dragged, index, undo);
        return;
    }

    // A detached item dropped onto a non-view item is inserted as that item's sibling, before it
    // when no index is given, with its position shifted relative to the target's.
    auto targetParent = target.getParent();

    if (index < 0)
        index = targetParent.indexOf (target);

    dragged.setProperty (Ids::posX, movedPosition (dragged[Ids::posX], StoredValue::toInt (target[Ids::posX], 0)),
                         undo);
    dragged.setProperty (Ids::posY, movedPosition (dragged[Ids::posY], StoredValue::toInt (target[Ids::posY], 0)),
                         undo);
    targetParent.addChild (dragged, index, undo);
}

//==============================================================================
float CanvasBuilder::getMinimumScale()
{
    return (float) ((double) getGuiRootNode().getProperty (CanvasIds::minSize, defaultMinimumSizePercent) / 100.0);
}

void CanvasBuilder::updateSelectedNodeAsync()
{
    if (selectionUpdatePending)
        return;

    // The flag is cleared before the update runs, so the update can schedule another refresh; the
    // weak reference skips the call if the builder has been destroyed.
    selectionUpdatePending = true;
    juce::MessageManager::callAsync (
        [weakBuilder = juce::WeakReference<CanvasBuilder> (this)]
        {
            if (auto* builder = weakBuilder.get())
            {
                builder->selectionUpdatePending = false;
                builder->updateSelectedNode (false);
            }
        });
}

Mavrel::SettableProperty::MenuFiller CanvasBuilder::createGuiItemMenuLambda (juce::Value selection)
{
    if (root == nullptr)
        return {};

    // The filler clears and refills the combo box's menu on every call; ids start at 1 because 0
    // is not a valid ComboBox item id.
    return [rootNode = root->getConfigNode(), selection] (juce::ComboBox& comboBox)
    {
        juce::StringArray selected;
        selected.addTokens (selection.getValue().toString(), ";", "");

        auto* menu = comboBox.getRootMenu();
        menu->clear();

        int nextId = 1;
        addItemEntries (rootNode, rootNode, *menu, selected, nextId, selection);
    };
}

void CanvasBuilder::setGuiTreeOverride (juce::ValueTree tree, std::function<void (juce::ValueTree&)> onChange)
{
    // Removing the listener from an empty tree does nothing; the listener is added only to a valid
    // tree, so passing an empty tree ends the override.
    guiTreeOverride.removeListener (this);
    guiTreeOverride = std::move (tree);
    guiTreeChanged = std::move (onChange);

    if (guiTreeOverride.isValid())
        guiTreeOverride.addListener (this);
}
} // namespace Tessavon::Pellomir
