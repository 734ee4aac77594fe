#pragma once

#include "design/GuiItem.h"
#include "design/MagicGUIBuilder.h"
#include "design/state/MagicProcessorState.h"
#include "tests/design/state/DesignTestProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace KestraTest
{
/** The widget that test items wrap: a component that takes tooltips. */
class TestWidget : public juce::Component, public juce::SettableTooltipClient
{
};

/** A builder over a GUI state that records, in one log, what its test items and containers do. */
class TestBuilder : public Mavrel::MagicGUIBuilder
{
public:
    explicit TestBuilder (Mavrel::MagicGUIState& state);

    std::unique_ptr<Mavrel::GuiItem> createRootItem (const juce::ValueTree& node) override;
    std::unique_ptr<Mavrel::GuiItem> createContainer (const juce::ValueTree& node) override;
    juce::var getPropertyDefault (const juce::Identifier& property, const juce::Identifier& itemType) const override;

    juce::UndoManager& getUndo() { return undo; }

    juce::StringArray log;
    juce::var displayDefault;         // replaces the built-in "display" default when not void
    bool frameworkContainers = false; // the framework's root item and containers in place of test containers
};

/** An item of type "Label": a plain widget and no records of its own. */
class TestItem : public Mavrel::GuiItem
{
public:
    TestItem (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node);

    juce::Component* getWrappedComponent() override { return &widget; }
    void bindToParameter (const juce::String& parameterId) override;
    void nodePropertyChanged (const juce::Identifier& property) override;
    void firstItemOfTypeCreated() override;
    void rebindParameter() override;
    void configureLayout() override;
    void configureStyle() override;

    juce::String getName() const { return configNode.getType().toString(); }
    Mavrel::ItemDecorator& getDecorator() { return decorator; }
    juce::Value& getVisibilityValue() { return visibility; }
    juce::StringArray& log();

    using GuiItem::addColourEntry;

    TestWidget widget;
    int styleRuns = 0;
    int layoutRuns = 0;
};

/** An item of type "Knob": records "b" and "c", and two colour entries. */
class KnobItem : public TestItem
{
public:
    KnobItem (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node);
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    static constexpr int knobColourId = 0x5000001;
    static constexpr int trackColourId = 0x5000002;
};

/** Stands in for the framework's container: builds and finds its children, passes edit mode on. */
class TestContainer : public TestItem
{
public:
    using TestItem::TestItem;

    juce::Component* getWrappedComponent() override { return nullptr; }
    bool isContainer() const override { return true; }
    void createSubComponents() override;
    void setEditMode (bool shouldEdit) override;
    void configureStyle() override;
    Mavrel::GuiItem* findItemOfType (const juce::Identifier& type) override;
    Mavrel::GuiItem* findItemForNode (const juce::ValueTree& node) override;

    std::vector<std::unique_ptr<Mavrel::GuiItem>> children;
};

/** A processor, its state, a parent component and a builder showing the state's design. */
struct DesignFixture
{
    DesignFixture();

    /** Appends a node of the type with the properties to the parent (the GUI root node when invalid). */
    juce::ValueTree addNode (const juce::Identifier& type, const juce::NamedValueSet& properties = {},
                             juce::ValueTree parentNode = {});

    /** Rebuilds the items and gives them the parent's bounds. */
    void build();

    /** The item of a node in the current item tree. */
    TestItem* itemFor (const juce::ValueTree& node) const;

    juce::ValueTree style() { return builder.getStylesheet().getCurrentStyle(); }

    DesignTestProcessor processor;
    Mavrel::MagicProcessorState state{processor};
    juce::Component parent;
    TestBuilder builder{state};
};
} // namespace KestraTest
