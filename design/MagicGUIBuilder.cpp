/*
 * Turns the GUI state's stored design tree into a live tree of items and keeps it in step with
 * design edits, the selection and the edit mode. The constructor selects the style and starts
 * listening to the GUI and editor trees: a redirected tree triggers a full rebuild, and the editor
 * tree's edit-mode flag switches edit mode. updateComponents builds a new root through
 * createGuiItem, puts it in the parent component, sizes the parent from the root node, and then
 * restores the edit mode and the selection; updateLayout later fits the root to the bounds.
 * registerFactory builds one prototype item per type to record its settable properties and colour
 * defaults, which getPropertyDefault and the inspector read. Nothing is built, laid out or shown
 * until a parent component is set.
 */
#include "design/MagicGUIBuilder.h"

#include "common/DesignVocabulary.h"
#include "common/StoredValue.h"
#include "design/Container.h"
#include "design/RootItem.h"

#include <limits>

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;
namespace Align = Tessavon::DesignValues::FlexAlign;

// Key of the font-size entry in the built-in defaults table.
const juce::Identifier fontSize{"font-size"};

// Parent size used when the root node stores no usable width or height; readDesignSide clamps
// these fallbacks to 0 .. maxDesignSide as well.
constexpr int defaultParentWidth = 600;
constexpr int defaultParentHeight = 800;

// Built-in defaults of style properties; the colours are ARGB texts.
juce::var builtInDefault (const juce::Identifier& property)
{
    // Built once, on the first call; each colour is stored as the hex text of its ARGB value cast
    // to int.
    static const std::map<juce::Identifier, juce::var> defaults{
        {Ids::shown, true},
        {Ids::flexDirection, Tessavon::DesignValues::FlexDirection::row},
        {Ids::flexWrap, Tessavon::DesignValues::FlexWrap::nowrap},
        {Ids::flexAlignContent, Align::stretch},
        {Ids::flexAlignItems, Align::stretch},
        {Ids::flexAlignSelf, Align::stretch},
        {Ids::flexJustifyContent, Align::start},
        {Ids::flexOrder, 0},
        {Ids::flexGrow, 1.0},
        {Ids::flexShrink, 1.0},
        {Ids::minWidth, 10.0},
        {Ids::minHeight, 10.0},
        {Ids::display, Tessavon::DesignValues::Display::flexbox},
        {Ids::captionPlacement, "centred-top"},
        {Ids::lookAndFeel, "Brastwick"},
        {fontSize, 12.0},
        {Ids::backgroundColor, juce::String::toHexString ((int) juce::Colours::darkgrey.getARGB())},
        {Ids::borderColor, juce::String::toHexString ((int) juce::Colours::silver.getARGB())},
        {Ids::captionColor, juce::String::toHexString ((int) juce::Colours::silver.getARGB())},
        {Ids::alphaWhenDisabled, (double) 0.7f},
    };

    // A property missing from the table gives a void var, and getPropertyDefault returns that
    // unchanged.
    const auto found = defaults.find (property);
    return found == defaults.end() ? juce::var() : found->second;
}

// Same text form as the colours in the built-in table, so colour-table defaults and built-in
// defaults read alike.
juce::String colourAsDefaultText (juce::Colour colour)
{
    return juce::String::toHexString ((int) colour.getARGB());
}

// A stored position as a whole number: a text counts with its leading whole number ("25%" is 25).
juce::ValueTree findOtherOfType (const juce::ValueTree& tree, const juce::ValueTree& node)
{
    // Depth-first, pre-order search that starts with the tree itself and returns the first node of
    // the same type that is not the node itself. For example, a View holding slider A and then
    // slider B gives B when asked for A, and gives an invalid tree when A is the only slider.
    if (tree != node && tree.getType() == node.getType())
        return tree;

    for (const auto& child : tree)
        if (auto found = findOtherOfType (child, node); found.isValid())
            return found;

    return {};
}
} // namespace

MagicGUIBuilder::MagicGUIBuilder (MagicGUIState& state, const StylesheetFactory& makeStylesheet)
    : magicState (state)
    , stylesheet (makeStylesheet ? makeStylesheet (*this) : std::make_unique<Stylesheet> (*this))
{
    // The style is selected before any item exists, so the first build already reads it; the
    // qualified calls make the constructor and the destructor use the same trees.
    stylesheet->setStyle();
    MagicGUIBuilder::getGuiTree().addListener (this);
    MagicGUIBuilder::getEditorTree().addListener (this);
}

MagicGUIBuilder::~MagicGUIBuilder()
{
    // The listeners are detached first so that no tree callback reaches a builder that is half
    // torn down; clearing masterReference makes pending async calls and menu fillers find a null
    // builder.
    MagicGUIBuilder::getGuiTree().removeListener (this);
    MagicGUIBuilder::getEditorTree().removeListener (this);
    masterReference.clear();

    selectedNode = {};
    selectedNodes.clear();
    listeners.clear();
    factories.clear();
    secondaryComponent.reset();
    root.reset();
    parent = nullptr;
    // The stylesheet is released last, after the selection, the registry and the item trees.
    stylesheet.reset();
}

//==============================================================================
void MagicGUIBuilder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Before the first build there is nothing to redecorate or lay out.
    if (root == nullptr)
        return;

    root->configureDecorator();
    root->resized();
}

std::unique_ptr<GuiItem> MagicGUIBuilder::createGuiItem (const juce::ValueTree& node)
{
    // Held for the whole creation, including nested creation of children, so updateSelectedNode
    // ignores calls meanwhile; the previous value is restored on return.
    const juce::ScopedValueSetter<bool> creating (creatingItem, true);

    if (node.getType() == Ids::view)
    {
        // Only the design's root View becomes a RootItem; every other View becomes a Container,
        // and both build their sub-components after they are decorated.
        auto item = node == getGuiRootNode() ? createRootItem (node) : createContainer (node);
        if (item != nullptr)
        {
            item->configureDecorator();
            item->createSubComponents();
        }
        return item;
    }

    const auto entry = factories.find (node.getType());
    // An unregistered type yields no item, and the node is left out of the live tree.
    if (entry == factories.end())
        return {};

    // Checked before the factory runs, against the current root. During updateComponents this is
    // still the previous tree, and on the first build root is null, so every item counts as the
    // first of its type.
    const auto firstOfType = root == nullptr || root->findItemOfType (node.getType()) == nullptr;

    auto item = entry->second.factory (*this, node);
    if (item == nullptr)
        return {};

    // The order is parameter binding, then the first-of-type hook, then decoration.
    item->rebindParameter();
    if (firstOfType)
        item->firstItemOfTypeCreated();
    item->configureDecorator();
    return item;
}

juce::ValueTree& MagicGUIBuilder::getGuiTree()
{
    return magicState.getGuiTree();
}

juce::ValueTree& MagicGUIBuilder::getEditorTree()
{
    return magicState.getEditorTree();
}

juce::ValueTree MagicGUIBuilder::getGuiRootNode()
{
    auto& guiTree = getGuiTree();
    // With no GUI tree there is nowhere to append a View, so an invalid node is returned.
    if (!guiTree.isValid())
        return {};

    auto rootNode = guiTree.getChildWithName (Ids::view);
    if (!rootNode.isValid())
    {
        // This getter changes the tree: a missing root View is added through the undo manager, so
        // the addition can be undone.
        rootNode = juce::ValueTree (Ids::view);
        guiTree.appendChild (rootNode, getUndoManager());
    }
    return rootNode;
}

void MagicGUIBuilder::updateComponents()
{
    // Copied because selectNodes replaces selectedNodes. Clearing the selection first lets the old
    // items drop their draggability while they still exist. Without a parent the method returns
    // here and the selection stays empty.
    const auto selection = selectedNodes;
    selectNodes ({});

    if (parent == nullptr)
        return;

    stylesheet->setStyle();

    auto rootNode = getGuiRootNode();
    auto newRoot = createGuiItem (rootNode);
    // The new tree is complete before the assignment destroys the old one, so the old tree is the
    // one that firstOfType checks see during the build.
    root = std::move (newRoot);

    if (root != nullptr)
        parent->addAndMakeVisible (root.get());

    // Missing or unusable sides fall back to 600 x 800, and every side is clamped to 0 ..
    // maxDesignSide.
    parent->setSize (readDesignSide (rootNode, Ids::width, defaultParentWidth),
                     readDesignSide (rootNode, Ids::height, defaultParentHeight));

    if (root != nullptr)
        root->setEditMode (editMode);

    // Listeners hear guiRebuilt before the restored selection produces selectionChanged.
    listeners.call ([] (Listener& l) { l.guiRebuilt(); });

    selectNodes (selection);
}

int MagicGUIBuilder::movedPosition (const juce::var& stored, int offset)
{
    // Widened to int64 so that the sum cannot overflow before the clamp. For example, a stored
    // 2147483647 with offset 1 stays 2147483647, and a stored "25%" with offset 10 gives 35.
    const auto moved = (juce::int64) Tessavon::StoredValue::toInt (stored, 0) + offset;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), moved);
}

int MagicGUIBuilder::readDesignSide (const juce::ValueTree& rootNode, const juce::Identifier& key, int fallback)
{
    // A missing key gives a null pointer, which reads as the fallback; a width of -50 reads as 0.
    return juce::jlimit (0, maxDesignSide, Tessavon::StoredValue::toInt (rootNode.getPropertyPointer (key), fallback));
}

void MagicGUIBuilder::updateLayout (juce::Rectangle<int> bounds)
{
    if (parent == nullptr)
        return;

    if (root != nullptr)
    {
        // The media size is updated first so the range check sees the new size. The ranges are
        // recomputed and the root redecorated only when the size falls outside them.
        stylesheet->setMediaSize (bounds.getWidth(), bounds.getHeight());

        if (!stylesheet->isWithinValidRanges (bounds.getWidth(), bounds.getHeight()))
        {
            stylesheet->updateValidRanges();
            root->configureDecorator();
        }

        // setBounds with unchanged bounds would not resize, so the layout is run explicitly; the
        // same applies to the secondary component below.
        if (root->getBounds() == bounds)
            root->updateLayout();
        else
            root->setBounds (bounds);
    }

    if (secondaryComponent != nullptr)
    {
        if (secondaryComponent->getBounds() == bounds)
            secondaryComponent->resized();
        else
            secondaryComponent->setBounds (bounds);
    }

    parent->repaint();
}

void MagicGUIBuilder::clearGUI()
{
    // The selection is cleared first so that no selected node refers to a removed child.
    setSelectedNode ({});

    auto rootNode = getGuiRootNode();
    // Children are removed from the back so that the remaining indices stay valid. Every removal
    // goes through the undo manager, so clearing joins the current transaction.
    for (auto i = rootNode.getNumChildren(); --i >= 0;)
        rootNode.removeChild (i, getUndoManager());
    rootNode.removeAllProperties (getUndoManager());

    updateComponents();
}

std::unique_ptr<GuiItem> MagicGUIBuilder::createRootItem (const juce::ValueTree& node)
{
    auto rootItem = std::make_unique<RootItem> (*this, node);
    // Only the root item is given configureStyle here; containers are not.
    rootItem->configureStyle();
    return rootItem;
}

std::unique_ptr<GuiItem> MagicGUIBuilder::createContainer (const juce::ValueTree& node)
{
    return std::make_unique<Container> (*this, node);
}

void MagicGUIBuilder::valueTreeRedirected (juce::ValueTree&)
{
    // A redirected tree is a different design, so everything is rebuilt.
    updateComponents();
}

void MagicGUIBuilder::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // setEditMode writes this property back. When the value changes, this callback re-enters
    // setEditMode once with the same value, and the second write changes nothing, so it stops
    // there.
    if (tree == getEditorTree() && property == Ids::editModeEnabled)
        setEditMode (tree[property]);
}

juce::var MagicGUIBuilder::getPropertyDefault (const juce::Identifier& property, const juce::Identifier& itemType) const
{
    // The first matching record of a registered type wins; an invalid or unregistered type goes
    // straight to the built-in table.
    if (itemType.isValid())
    {
        const auto entry = factories.find (itemType);
        if (entry != factories.end())
            for (const auto& record : entry->second.settableProperties)
                if (record.name == property)
                    return record.defaultValue;
    }

    return builtInDefault (property);
}

juce::UndoManager* MagicGUIBuilder::getUndoManager()
{
    // Always the builder's own manager, never null.
    return &undo;
}

void MagicGUIBuilder::draggedItemOnto (juce::ValueTree& dragged, juce::ValueTree& target, juce::Point<int> position,
                                       int index, bool beginTransaction)
{
    if (dragged == target)
        return;

    const auto targetIsView = target.getType() == Ids::view;
    // A target inside the dragged node would create a cycle. A non-View target without a parent
    // has no list to be inserted into.
    if (target.isAChildOf (dragged) || (!targetIsView && !target.getParent().isValid()))
        return;

    setEditMode (true);

    auto* undoManager = getUndoManager();
    if (beginTransaction && undoManager != nullptr)
        undoManager->beginNewTransaction();

    // A position is stored only when both coordinates are positive, so a drop at x = 0 keeps the
    // node's old position.
    if (position.x > 0 && position.y > 0)
    {
        dragged.setProperty (Ids::posX, position.x, undoManager);
        dragged.setProperty (Ids::posY, position.y, undoManager);
    }

    // The target's index is looked up only after the dragged node has been removed, so it counts
    // the shortened list when both nodes share a parent.
    auto targetParent = target.getParent();

    if (auto oldParent = dragged.getParent(); oldParent.isValid())
        oldParent.removeChild (dragged, undoManager);

    if (targetIsView)
    {
        // A negative index is out of range, so addChild appends.
        target.addChild (dragged, index, undoManager);
        return;
    }

    // A negative index becomes the target's own index, so the node is inserted just before the
    // target.
    if (index < 0 && targetParent.isValid())
        index = targetParent.indexOf (target);

    // Example: a dragged node stored at posX 25 dropped beside a target at posX 100 gets posX 125;
    // a missing target coordinate counts as 0.
    const auto offset = [&target] (const juce::Identifier& key)
    { return Tessavon::StoredValue::toInt (target[key], 0); };
    dragged.setProperty (Ids::posX, movedPosition (dragged[Ids::posX], offset (Ids::posX)), undoManager);
    dragged.setProperty (Ids::posY, movedPosition (dragged[Ids::posY], offset (Ids::posY)), undoManager);

    if (targetParent.isValid())
        targetParent.addChild (dragged, index, undoManager);
}

bool MagicGUIBuilder::isNotGuiTreeRoot (const juce::ValueTree& node) const
{
    return node.getType() != Ids::magic;
}

//==============================================================================
void MagicGUIBuilder::registerFactory (const juce::Identifier& type, ItemFactory factory, bool typeFlag,
                                       const juce::String& displayName)
{
    // A duplicate registration is dropped before its factory is ever called.
    if (factories.find (type) != factories.end())
        return;

    const juce::ValueTree node (type);
    // A prototype is built from an empty node of the type only to read its properties; if the
    // factory returns null, the type is not registered.
    auto prototype = factory (*this, node);
    if (prototype == nullptr)
        return;

    FactoryInfo info{type.toString(), displayName, typeFlag, factory, {}, {}};
    {
        const juce::ScopedValueSetter<bool> applying (prototype->applyingProperties, true);
        info.settableProperties = prototype->getSettableProperties();

        // Each colour-table entry becomes a colour record, added after the item's own properties.
        // Its default is the ARGB hex text, and the HashMap's iteration order decides the order of
        // these records.
        for (juce::HashMap<juce::String, GuiItem::ColourEntry>::Iterator it (prototype->colourTable); it.next();)
        {
            const auto& entry = it.getValue();
            SettableProperty record (prototype->configNode, entry.name, SettableProperty::colour,
                                     colourAsDefaultText (entry.defaultColour), {});
            record.displayName = entry.displayName;
            record.group = entry.group;
            info.settableProperties.push_back (std::move (record));
        }
    }

    info.templateNodeFunction = prototype->createTemplateNodeLambda (type.toString());
    factories.emplace (type, std::move (info));
}

SettableProperty::MenuFiller MagicGUIBuilder::createChoicesMenuLambda (juce::StringArray choices) const
{
    return [choices = std::move (choices)] (juce::ComboBox& comboBox)
    {
        // Empty choices still use up a number, so {"a", "", "b"} gives a = 1 and b = 3. Numbering
        // starts at 1 because ComboBox item ids must be non-zero.
        int number = 0;
        for (const auto& choice : choices)
        {
            ++number;
            if (choice.isNotEmpty())
                comboBox.getRootMenu()->addItem (number, choice);
        }
    };
}

SettableProperty::MenuFiller MagicGUIBuilder::createParameterMenuLambda() const
{
    // Held weakly, so a filler run after the builder is gone leaves the menu alone; otherwise the
    // whole root menu is replaced.
    return [weakBuilder = getWeakReference()] (juce::ComboBox& comboBox)
    {
        if (auto* builder = weakBuilder.get())
            *comboBox.getRootMenu() = builder->getMagicState().createParameterMenu();
    };
}

juce::ValueTree MagicGUIBuilder::findNodeOfSameType (const juce::ValueTree& node)
{
    if (!node.isValid())
        return {};

    return findOtherOfType (getGuiRootNode(), node);
}

//==============================================================================
void MagicGUIBuilder::setEditMode (bool shouldEdit)
{
    // Stored even without a parent, so the next updateComponents applies it to the new items.
    editMode = shouldEdit;

    if (parent == nullptr)
        return;

    if (root != nullptr)
        root->setEditMode (shouldEdit);

    // Leaving edit mode clears the selection, which also makes the selected items undraggable.
    if (!shouldEdit)
        selectNodes ({});

    listeners.call ([shouldEdit] (Listener& l) { l.editModeChanged (shouldEdit); });
    // Written without undo, so switching edit mode never becomes an undoable edit.
    getEditorTree().setProperty (Ids::editModeEnabled, shouldEdit, nullptr);

    if (parent != nullptr)
        parent->repaint();
}

void MagicGUIBuilder::selectNodes (const juce::Array<juce::ValueTree>& nodes)
{
    juce::Array<juce::ValueTree> newSelection;
    // Invalid nodes are dropped and duplicates merged, keeping the first occurrence in order.
    for (const auto& node : nodes)
        if (node.isValid())
            newSelection.addIfNotAlreadyThere (node);

    // An unchanged selection sends no notification and no repaint.
    if (newSelection == selectedNodes)
        return;

    const auto oldSelection = std::exchange (selectedNodes, newSelection);
    selectedNode = selectedNodes.isEmpty() ? juce::ValueTree() : selectedNodes.getFirst();

    // Only items that left the selection lose their draggability.
    for (const auto& node : oldSelection)
        if (!selectedNodes.contains (node) && root != nullptr)
            if (auto* item = root->findItemForNode (node))
                item->setDraggable (false);

    // In edit mode every selected item except the root node's becomes draggable.
    if (editMode && root != nullptr)
    {
        const auto rootNode = getGuiRootNode();
        for (const auto& node : selectedNodes)
            if (auto* item = root->findItemForNode (node); item != nullptr && node != rootNode)
                item->setDraggable (true);
    }

    // Listeners are told only the primary node, which is the first of the selection.
    listeners.call ([this] (Listener& l) { l.selectionChanged (selectedNode); });

    if (parent != nullptr)
        parent->repaint();
}

void MagicGUIBuilder::beginSavingPosition (juce::Component& item)
{
    // Only the first caller is recorded, so a nested begin by another item neither takes over the
    // mark nor can end it. If the recorded component is deleted, the weak reference turns null and
    // the next begin claims the mark.
    savingPosition = true;
    if (savingItem == nullptr)
        savingItem = &item;
}

void MagicGUIBuilder::endSavingPosition (juce::Component& item)
{
    // An end from any item other than the recorded one is ignored.
    if (savingItem != &item)
        return;

    savingPosition = false;
    savingItem = nullptr;
}

void MagicGUIBuilder::setSelectedNode (const juce::ValueTree& node)
{
    // An invalid node clears the selection.
    selectNodes (node.isValid() ? juce::Array<juce::ValueTree>{node} : juce::Array<juce::ValueTree>{});
}
void MagicGUIBuilder::updateSelectedNode (bool asynchronous)
{
    // Items being built would otherwise announce a half-built selection.
    if (creatingItem)
        return;

    if (!asynchronous)
    {
        // Copied so that every listener gets the same node, even if one of them changes the
        // selection.
        const auto node = selectedNode;
        listeners.call ([&node] (Listener& l) { l.selectionChanged (node); });
        return;
    }

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // A call made with no message manager, or during shutdown, is dropped instead of posted.
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;

    juce::MessageManager::callAsync (
        [weakBuilder = getWeakReference()]
        {
            if (auto* builder = weakBuilder.get())
                builder->updateSelectedNode (false);
        });
}
} // namespace Mavrel
