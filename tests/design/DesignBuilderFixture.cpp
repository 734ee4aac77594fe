/*
 * Provides the test builder, items and fixture used by the design tests. TestBuilder registers
 * "Label" and "Knob" factories and makes either test containers or, when frameworkContainers is
 * set, the framework's own root item and containers. TestItem writes what the builder asks of it
 * into the builder's shared log and counts layout and style runs. TestContainer creates, styles
 * and searches its children itself. DesignFixture wires a processor, state, parent component and
 * builder together, so that tests add nodes and then call build.
 */
#include "tests/design/DesignBuilderFixture.h"

namespace KestraTest
{
namespace
{
// Adapts each item type to the factory signature, which takes the builder and the node.
template <typename Item>
std::unique_ptr<Mavrel::GuiItem> make (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    return std::make_unique<Item> (builder, node);
}
} // namespace

TestBuilder::TestBuilder (Mavrel::MagicGUIState& state)
    : MagicGUIBuilder (state)
{
    registerFactory ("Label", &make<TestItem>, false, "Label");
    registerFactory ("Knob", &make<KnobItem>, true, "Knob");
}

std::unique_ptr<Mavrel::GuiItem> TestBuilder::createRootItem (const juce::ValueTree& node)
{
    // With the flag set, the base builder decides which root item to make. Otherwise every root is
    // a TestContainer.
    if (frameworkContainers)
        return MagicGUIBuilder::createRootItem (node);

    return std::make_unique<TestContainer> (*this, node);
}

std::unique_ptr<Mavrel::GuiItem> TestBuilder::createContainer (const juce::ValueTree& node)
{
    if (frameworkContainers)
        return MagicGUIBuilder::createContainer (node);

    return std::make_unique<TestContainer> (*this, node);
}

juce::var TestBuilder::getPropertyDefault (const juce::Identifier& property, const juce::Identifier& itemType) const
{
    // Only the "display" default is overridden, and only while displayDefault holds a value. Every
    // other property, and "display" when the override is void, falls back to the base builder.
    if (property == juce::Identifier ("display") && !displayDefault.isVoid())
        return displayDefault;

    return MagicGUIBuilder::getPropertyDefault (property, itemType);
}

//==============================================================================
TestItem::TestItem (Mavrel::MagicGUIBuilder& builderToUse, const juce::ValueTree& node)
    : GuiItem (builderToUse, node)
{
    addAndMakeVisible (widget);
}

juce::StringArray& TestItem::log()
{
    // The static cast assumes that every test item is made by a TestBuilder, whose log all items
    // share.
    return static_cast<TestBuilder&> (builder).log;
}

void TestItem::bindToParameter (const juce::String& parameterId)
{
    log().add (getName() + " bind " + parameterId);
}

void TestItem::nodePropertyChanged (const juce::Identifier& property)
{
    // The entry is logged before the base handles the change, so it comes before anything the base
    // logs in turn.
    log().add (getName() + " changed " + property.toString());
    GuiItem::nodePropertyChanged (property);
}

void TestItem::firstItemOfTypeCreated()
{
    log().add (getName() + " first");
}

void TestItem::rebindParameter()
{
    // Logged before delegating, so "rebind" comes before any entries the base rebind produces.
    log().add (getName() + " rebind");
    GuiItem::rebindParameter();
}

void TestItem::configureLayout()
{
    // The base layout is not run. Layout here only counts and logs.
    ++layoutRuns;
    log().add (getName() + " layout");
}

void TestItem::configureStyle()
{
    ++styleRuns;
    GuiItem::configureStyle();
}

//==============================================================================
KnobItem::KnobItem (Mavrel::MagicGUIBuilder& builderToUse, const juce::ValueTree& node)
    : TestItem (builderToUse, node)
{
    // The knob colour defaults to black. The track colour starts from a default colour with an
    // empty description.
    addColourEntry ("knob-color", knobColourId, juce::Colours::black, "Knob colour", "Box");
    addColourEntry ("track-color", trackColourId, juce::Colour(), {}, "Track");
}

std::vector<Mavrel::SettableProperty> KnobItem::getSettableProperties() const
{
    // "b" is a number with default 2 and "c" is a toggle with no default.
    return {{configNode, "b", Mavrel::SettableProperty::number, 2, {}},
            {configNode, "c", Mavrel::SettableProperty::toggle, {}, {}}};
}

//==============================================================================
void TestContainer::createSubComponents()
{
    // Clearing first makes a second build replace the children instead of adding to them.
    children.clear();
    for (const auto& childNode : configNode)
    {
        // Nodes for which the builder returns null are skipped, so unregistered types leave no
        // child.
        if (auto item = builder.createGuiItem (childNode))
        {
            addAndMakeVisible (item.get());
            // The child builds its own subtree before it is moved into the list, while item still
            // owns it.
            item->createSubComponents();
            children.push_back (std::move (item));
        }
    }
}

void TestContainer::setEditMode (bool shouldEdit)
{
    // Children switch before the container itself does.
    for (auto& child : children)
        child->setEditMode (shouldEdit);
    TestItem::setEditMode (shouldEdit);
}

void TestContainer::configureStyle()
{
    // The container styles itself before its children.
    TestItem::configureStyle();
    for (auto& child : children)
        child->configureStyle();
}

Mavrel::GuiItem* TestContainer::findItemOfType (const juce::Identifier& type)
{
    // The container itself is checked first, then each child depth-first. The first match wins and
    // null means none was found.
    if (auto* self = GuiItem::findItemOfType (type))
        return self;

    for (auto& child : children)
        if (auto* found = child->findItemOfType (type))
            return found;

    return nullptr;
}

Mavrel::GuiItem* TestContainer::findItemForNode (const juce::ValueTree& node)
{
    if (auto* self = GuiItem::findItemForNode (node))
        return self;

    for (auto& child : children)
        if (auto* found = child->findItemForNode (node))
            return found;

    return nullptr;
}

//==============================================================================
DesignFixture::DesignFixture()
{
    // The 600 by 400 parent bounds become the layout area that build passes on.
    parent.setBounds (0, 0, 600, 400);
    builder.setParentComponent (&parent);
}

juce::ValueTree DesignFixture::addNode (const juce::Identifier& type, const juce::NamedValueSet& properties,
                                        juce::ValueTree parentNode)
{
    juce::ValueTree node (type);
    for (const auto& property : properties)
        node.setProperty (property.name, property.value, nullptr);

    // A default-constructed node is invalid, so omitting the parent appends to the GUI root.
    if (!parentNode.isValid())
        parentNode = builder.getGuiRootNode();

    parentNode.appendChild (node, nullptr);
    return node;
}

void DesignFixture::build()
{
    // Items must exist before layout can give them bounds.
    builder.updateComponents();
    builder.updateLayout (parent.getLocalBounds());
}

TestItem* DesignFixture::itemFor (const juce::ValueTree& node) const
{
    auto* root = builder.getRootItem();
    // Gives null when there is no root yet or when the node's item is not a TestItem.
    return root != nullptr ? dynamic_cast<TestItem*> (root->findItemForNode (node)) : nullptr;
}
} // namespace KestraTest
