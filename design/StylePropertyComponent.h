#pragma once

#include "design/CustomValueFunction.h"
#include "design/SettableProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Mavrel
{
class MagicGUIBuilder;

/** One row of the property inspector: the property's label on the left and a value editor on
    the right. The row shows the value as the style sheet resolves it for the edited nodes (or the
    property's default), can tell where it comes from, writes edits to every edited node as one
    named undo transaction, and removes the nodes' own values with its "X" button. Subclasses
    provide the value editor and `updateEditor`. Message thread only. */
class StylePropertyComponent : public juce::PropertyComponent, public juce::ValueTree::Listener
{
public:
    /** Colours looked up through the row and its parents; ours apply where nothing sets them. */
    enum ColourIds : int
    {
        inspectorBackgroundColourId = static_cast<int> (0x90000001u),
        inspectorValueSetColourId = static_cast<int> (0x90000003u),
        inspectorValueInheritedColourId = static_cast<int> (0x90000004u),
        inspectorRemoveButtonColourId = static_cast<int> (0x90000005u)
    };

    StylePropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node);
    ~StylePropertyComponent() override;

    /** Shows the current value; does nothing while a refresh is running. */
    void refresh() override;

    /** Runs after the "X" button removed the value. */
    virtual void valueRemoved() {}

    /** True when the editor has nothing to offer and the "Info" label shows instead. */
    virtual bool isEditorEmpty() const { return false; }

    /** Reads the value (through refreshOrigin) and shows it in the editor. */
    virtual void updateEditor() = 0;

    /** The value to show: the first edited node's value, or the default. Updates the origin, the
        mixed and set flags, the "X" button and, with showValueOrigin, the tooltip. */
    juce::var refreshOrigin();

    /** Writes the value to every edited node that lacks it, as one "Edit" transaction. */
    void setValue (const juce::var& newValue);

    /** Names the next undo transaction: the action, a blank and the row's label. */
    void beginTransaction (const juce::String& action);

    /** Edits these nodes from now on (invalid ones are skipped). */
    void setNodes (const juce::Array<juce::ValueTree>& newNodes);

    /** The inspector colour for the id, as the row or a parent sets it, else ours. */
    juce::Colour findInspectorColour (int colourId) const;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& changed) override;

    const juce::String& getDisplayName() const noexcept { return displayName; }
    const juce::Array<juce::ValueTree>& getNodes() const noexcept { return nodes; }
    const juce::ValueTree& getInheritedFrom() const noexcept { return inheritedFrom; }
    bool isValueMixed() const noexcept { return isMixed; }
    bool isValueSetOnAny() const noexcept { return isSetOnAny; }
    bool isValueSetOnAll() const noexcept { return isSetOnAll; }
    bool isRefreshingNow() const noexcept { return isRefreshing; }
    juce::Component* getEditor() const noexcept { return editor.get(); }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }
    juce::Label& getInfoLabel() noexcept { return infoLabel; }

    /** With true, every lookup writes the value's origin into the row's tooltip. */
    bool showValueOrigin = false;

protected:
    /** The removal behind the "X" button. */
    void removeValue();

    /** The button size that the rows' layouts share. */
    static int buttonSizeFor (int height);

    MagicGUIBuilder& builder;
    juce::Identifier property;
    juce::String displayName;
    juce::ValueTree node;
    juce::Array<juce::ValueTree> nodes;
    juce::ValueTree inheritedFrom;
    juce::String tooltipText;
    bool inheritFromParents = false;
    int flags = 0;
    bool isMixed = false;
    bool isSetOnAny = false;
    bool isSetOnAll = false;
    CustomValueFunction customValueFunction;
    std::unique_ptr<juce::Component> editor;
    juce::OwnedArray<juce::Component> extraEditors;
    juce::TextButton removeButton{"X"};
    bool removeButtonVisible = true;
    juce::Label infoLabel;
    bool isRefreshing = false;

    /** Closes the call-out box that shows an editor panel, if the panel sits in one. */
    static void dismissCallOutBoxOf (juce::Component& content);

private:
    void updateOriginTooltip();
    bool isPerformingUndoRedo() const;
    juce::Array<juce::ValueTree> targetNodes() const;

    JUCE_DECLARE_NON_COPYABLE (StylePropertyComponent)
};
} // namespace Mavrel
