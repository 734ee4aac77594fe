#pragma once

#include "common/DesignVocabulary.h"
#include "compat/ListenerList.h"
#include "design/GuiItem.h"
#include "design/SettableProperty.h"
#include "design/Stylesheet.h"
#include "design/state/MagicGUIState.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Mavrel
{
/** Turns a stored design into a live tree of items. Owns the registry from item type to factory,
    the style sheet, the undo manager of design edits, the root item, the selection and the edit
    mode; follows the GUI state's design and editor trees. A derived builder registers its item
    types in its constructor. Message thread only. */
class MagicGUIBuilder : public juce::ChangeListener, public juce::ValueTree::Listener
{
public:
    using ItemFactory = std::unique_ptr<GuiItem> (*) (MagicGUIBuilder& builder, const juce::ValueTree& node);
    using StylesheetFactory = std::function<std::unique_ptr<Stylesheet> (MagicGUIBuilder&)>;

    /** One registry entry. */
    struct FactoryInfo
    {
        juce::String typeName;
        juce::String displayName;
        bool typeFlag = false;
        ItemFactory factory = nullptr;
        std::vector<SettableProperty> settableProperties;
        std::function<juce::ValueTree()> templateNodeFunction;
    };

    /** Observers of the builder, called on the message thread in the order they were added. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectionChanged (const juce::ValueTree& selectedNode) {}
        virtual void guiRebuilt() {}
        virtual void editModeChanged (bool isEditing) {}
    };

    /** Builds the style sheet (a plain one when no factory is given) and selects the style; builds
        no items. */
    explicit MagicGUIBuilder (MagicGUIState& state, const StylesheetFactory& makeStylesheet = {});
    ~MagicGUIBuilder() override;

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** An item for the node: a root or container for "View", else from the registry; none for an
        unregistered type. */
    virtual std::unique_ptr<GuiItem> createGuiItem (const juce::ValueTree& node);
    virtual juce::ValueTree& getGuiTree();
    virtual juce::ValueTree& getEditorTree();

    /** The first "View" of the GUI tree, appended through the undo manager when missing. */
    virtual juce::ValueTree getGuiRootNode();

    /** Rebuilds every item from the design. */
    virtual void updateComponents();

    /** The root node's width or height as the design stores it: a number that is missing or not
        finite reads as the fallback, any other is kept within 0 .. maxDesignSide pixels (a side of
        0 or less reads as 0, an empty side that the layout leaves alone). */
    static int readDesignSide (const juce::ValueTree& rootNode, const juce::Identifier& key, int fallback);

    /** A stored position (a number, or a text counted by its leading number) moved by an offset,
        held to int's range. */
    static int movedPosition (const juce::var& stored, int offset);

    static constexpr int maxDesignSide = Tessavon::DesignIds::maxSide;

    /** Lays the root out in the bounds, restyling only when the size leaves the valid ranges. */
    virtual void updateLayout (juce::Rectangle<int> bounds);

    /** Empties the design's root node in the current undo transaction and rebuilds. */
    virtual void clearGUI();

    virtual std::unique_ptr<GuiItem> createRootItem (const juce::ValueTree& node);
    virtual std::unique_ptr<GuiItem> createContainer (const juce::ValueTree& node);

    /** The inspector row that edits the property, chosen by its type; none for a type without an
        editor. The node is edited when the property lists no nodes of its own. */
    virtual std::unique_ptr<juce::PropertyComponent> createStylePropertyComponent (const SettableProperty& property,
                                                                                   juce::ValueTree& node);
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The default of a property: the item type's record when it has one, else the built-in table. */
    virtual juce::var getPropertyDefault (const juce::Identifier& property, const juce::Identifier& itemType) const;
    virtual juce::UndoManager* getUndoManager();

    /** Moves or inserts the dragged node where an item was dropped: into a "View" target at the
        index (a negative one appends), or beside another target, before it when the index is
        negative, offset by its position. Switches edit mode on and, when asked, begins a new undo
        transaction, so that one undo reverts the whole move. A drop onto the dragged node itself or
        onto a node inside it, and onto a parentless node that is not a "View", changes nothing. */
    virtual void draggedItemOnto (juce::ValueTree& dragged, juce::ValueTree& target, juce::Point<int> position,
                                  int index, bool beginTransaction);
    virtual bool isNotGuiTreeRoot (const juce::ValueTree& node) const;
    virtual bool getBuilderFlag() const { return true; }

    //==============================================================================
    /** Adds an item type; the first registration of a type wins. */
    void registerFactory (const juce::Identifier& type, ItemFactory factory, bool typeFlag,
                          const juce::String& displayName);
    const std::map<juce::Identifier, FactoryInfo>& getFactories() const noexcept { return factories; }

    /** A filler adding the non-empty choices numbered from 1, empty ones using up their number. */
    SettableProperty::MenuFiller createChoicesMenuLambda (juce::StringArray choices) const;

    /** A filler replacing the menu by the GUI state's parameter menu. */
    SettableProperty::MenuFiller createParameterMenuLambda() const;

    /** A filler listing the registered objects of type T by name, numbered from 1 in registry
        order; excluded ids use up their number. Item n's registry id is the combo box's property
        "ID_n". Fillers do nothing once the builder is gone. */
    template <typename T>
    SettableProperty::MenuFiller createObjectsMenuWithNamesLambda (juce::StringArray excludedIds) const;

    /** Another node of the node's type below the GUI root node, depth first; invalid when none. */
    juce::ValueTree findNodeOfSameType (const juce::ValueTree& node);

    //==============================================================================
    void setEditMode (bool shouldEdit);
    bool isEditModeOn() const noexcept { return editMode; }
    void selectNodes (const juce::Array<juce::ValueTree>& nodes);
    void setSelectedNode (const juce::ValueTree& node);

    /** Tells the listeners the selected node again, now or from a posted message that does
        nothing once the builder is gone; nothing while an item is being created. */
    void updateSelectedNode (bool asynchronous);
    const juce::Array<juce::ValueTree>& getSelectedNodes() const noexcept { return selectedNodes; }
    const juce::ValueTree& getSelectedNode() const noexcept { return selectedNode; }
    bool isCreatingItem() const noexcept { return creatingItem; }
    bool isSavingPosition() const noexcept { return savingPosition; }

    /** Marks an item's position save: while it runs, position changes re-read only positions.
        The first item to begin is the one whose end clears the mark. */
    void beginSavingPosition (juce::Component& item);
    void endSavingPosition (juce::Component& item);

    /** The component that receives the root item; set it before the first updateComponents. */
    void setParentComponent (juce::Component* newParent) { parent = newParent; }
    juce::Component* getParentComponent() const { return parent.getComponent(); }

    GuiItem* getRootItem() const noexcept { return root.get(); }
    Stylesheet& getStylesheet() const noexcept { return *stylesheet; }
    MagicGUIState& getMagicState() const noexcept { return magicState; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

protected:
    MagicGUIState& magicState;
    juce::UndoManager undo;
    std::unique_ptr<Stylesheet> stylesheet;
    bool savingPosition = false;
    juce::WeakReference<juce::Component> savingItem;
    juce::Component::SafePointer<juce::Component> parent;
    std::unique_ptr<GuiItem> root;
    std::unique_ptr<juce::Component> secondaryComponent;
    std::map<juce::Identifier, FactoryInfo> factories;
    compat::ListenerList<Listener> listeners;
    bool editMode = false;
    juce::Array<juce::ValueTree> selectedNodes;
    juce::ValueTree selectedNode;
    bool creatingItem = false;

private:
    juce::WeakReference<MagicGUIBuilder> getWeakReference() const
    {
        return juce::WeakReference<MagicGUIBuilder> (const_cast<MagicGUIBuilder*> (this));
    }

    JUCE_DECLARE_WEAK_REFERENCEABLE (MagicGUIBuilder)
    JUCE_DECLARE_NON_COPYABLE (MagicGUIBuilder)
};

//==============================================================================
template <typename T>
SettableProperty::MenuFiller MagicGUIBuilder::createObjectsMenuWithNamesLambda (juce::StringArray excludedIds) const
{
    return [weakBuilder = getWeakReference(), excludedIds = std::move (excludedIds)] (juce::ComboBox& comboBox)
    {
        auto* builder = weakBuilder.get();
        if (builder == nullptr)
            return;

        std::vector<std::pair<juce::String, juce::String>> entries;
        {
            auto& state = builder->getMagicState();
            const juce::ScopedLock sl (state.getRegistryLock());

            for (const auto& id : state.template getObjectIds<T>())
                if (auto* object = state.template findObject<T> (id))
                    entries.emplace_back (id, object->getName());
        }

        int number = 0;
        for (const auto& [id, name] : entries)
        {
            ++number;
            if (excludedIds.contains (id))
                continue;

            comboBox.getProperties().set ("ID_" + juce::String (number), id);
            comboBox.addItem (name, number);
        }
    };
}
} // namespace Mavrel
