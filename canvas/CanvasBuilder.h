#pragma once

#include "canvas/QuenbryLookAndFeel.h"
#include "canvas/state/CanvasState.h"
#include "design/MagicGUIBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Tessavon::Pellomir
{
/** The builder of one open editor: turns the design of the canvas state into items, gives every
    node it builds a stable "Uuid", keeps the design at its own size (800 x 600 when it names
    none) and draws it scaled to the editor's width. Design edits go to the canvas state's undo
    manager. Message thread only. */
class CanvasBuilder : public Mavrel::MagicGUIBuilder, public juce::AsyncUpdater
{
public:
    /** Refreshes the state's parameter lookup, gives a state without a root "View" the default
        design, and makes a builder for it. */
    static std::unique_ptr<CanvasBuilder> create (CanvasState& state);

    ~CanvasBuilder() override;

    //==============================================================================
    /** Gives the node a "Uuid" (without undo) when it has none, then makes its item. */
    std::unique_ptr<Mavrel::GuiItem> createGuiItem (const juce::ValueTree& node) override;

    /** The override tree while one is set, else the state's design. */
    juce::ValueTree& getGuiTree() override;

    /** Writes the design size defaults, rebuilds, and marks the state's assets as counted. */
    void updateComponents() override;

    /** Keeps the root at the design size and scales it by the bounds' width over the design width;
        nothing changes when a size is below 1. */
    void updateLayout (juce::Rectangle<int> bounds) override;

    /** Replaces the design by the default one in one undoable step that also restores the selection. */
    void clearGUI() override;

    /** The root container, sized from the node's "pos-width" and "pos-height". */
    std::unique_ptr<Mavrel::GuiItem> createRootItem (const juce::ValueTree& node) override;

    /** A container for a "View" node below the root. */
    std::unique_ptr<Mavrel::GuiItem> createContainer (const juce::ValueTree& node) override;

    void valueTreeRedirected (juce::ValueTree& tree) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    /** The canvas' defaults ("display", "lookAndFeel", the three colours, "VisibilityComparison"),
        else the framework's. */
    juce::var getPropertyDefault (const juce::Identifier& property, const juce::Identifier& itemType) const override;

    /** The canvas state's undo manager. */
    juce::UndoManager* getUndoManager() override;

    /** Moves the dragged node inside its own container, or inserts a node without parent into a
        "View" target at the index or beside an item target, offset by the target's position.
        Refuses, changing nothing, a drop onto the dragged node or a node inside it, onto a
        parentless target that is not a "View", and of a node that belongs to another container.
        A dragged item group's members are moved by the drop position once the drop is accepted. */
    void draggedItemOnto (juce::ValueTree& dragged, juce::ValueTree& target, juce::Point<int> position, int index,
                          bool beginTransaction) override;

    bool getBuilderFlag() const override { return false; }
    void handleAsyncUpdate() override {}

    //==============================================================================
    QuenbryLookAndFeel* getLookAndFeel() const noexcept { return lookAndFeel.get(); }

    /** The root node's "minSize" in percent as a factor; 0.5 when it has none. */
    float getMinimumScale();

    /** Asks once for a refresh of the selected node's properties on the message thread; calls
        while one is pending do nothing, and none arrives once the builder is gone. */
    void updateSelectedNodeAsync();

    /** A filler listing the design's items by type, in sub-menus for nodes with children, ticking
        those whose "Uuid" the ";"-separated selection holds; choosing one adds or removes it.
        Empty while there is no root item. */
    Mavrel::SettableProperty::MenuFiller createGuiItemMenuLambda (juce::Value selection);

    /** Makes the builder work on the tree in place of the state's design while it is valid, and
        tells the function about every change inside it. */
    void setGuiTreeOverride (juce::ValueTree tree, std::function<void (juce::ValueTree&)> onChange);

    CanvasState& getCanvasState() const noexcept { return canvasState; }

    /** How many canvas builders (one per open editor) the process has. */
    static int getNumLiveBuilders() noexcept { return liveBuilders.load(); }

    /** The full path of a design file being dragged over the editor, empty when none. */
    juce::String draggedDesignFile;

    /** The design editor's copy-style mode and the node whose look the next click copies. */
    bool copyStyleMode = false;
    juce::ValueTree copyStyleSource;

private:
    explicit CanvasBuilder (CanvasState& state);

    void notifyOverrideChange (juce::ValueTree& tree);

    static inline std::atomic<int> liveBuilders{0};

    CanvasState& canvasState;
    std::function<void (juce::ValueTree&)> guiTreeChanged;
    bool selectionUpdatePending = false;
    std::unique_ptr<QuenbryLookAndFeel> lookAndFeel;
    juce::ValueTree guiTreeOverride;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CanvasBuilder)
    JUCE_DECLARE_NON_COPYABLE (CanvasBuilder)
};
} // namespace Tessavon::Pellomir
