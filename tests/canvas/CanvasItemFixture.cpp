/*
 * Builds the shared scene for canvas item tests: a processor holding parameters of several JUCE
 * classes and three macro parameters, a canvas state indexing them, and a builder whose registered
 * types all create RecordingItem. RecordingItem takes the parameter kind it expects from its node
 * type and records in public fields what the base class calls on it, so tests can count bindings,
 * layouts and connected-value traffic. Tests add nodes with addNode, call build to create, lay out
 * and drain posted messages, then look items up with itemFor or canvasItemFor.
 */
#include "tests/canvas/CanvasItemFixture.h"

#include "common/CanvasVocabulary.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace KestraTest
{
namespace
{
using Tessavon::Pellomir::CanvasBuilder;

/** A parameter of none of the classes the binding check knows. */
class OwnClassParameter : public juce::RangedAudioParameter
{
public:
    // The id is used as the display name too, with parameter version 1.
    explicit OwnClassParameter (const juce::String& id)
        : juce::RangedAudioParameter (juce::ParameterID{id, 1}, id)
    {
    }

    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    // Text is parsed straight into a float with no mapping through the range.
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    // A 0 to 1 range matches the normalised value, so getValue and setValue store and return it
    // unchanged.
    juce::NormalisableRange<float> range{0.0f, 1.0f};
    float value = 0.0f;
};

// Has the factory signature registerFactory takes; the reference dynamic_cast throws std::bad_cast
// if the builder passed in is not a CanvasBuilder.
template <typename Item>
std::unique_ptr<Mavrel::GuiItem> make (Mavrel::MagicGUIBuilder& builder, const juce::ValueTree& node)
{
    return std::make_unique<Item> (dynamic_cast<CanvasBuilder&> (builder), node);
}

// Choice names numbered from one, so steps (3) gives "Step 1", "Step 2", "Step 3"; a count of zero
// or less gives an empty array.
juce::StringArray steps (int count)
{
    juce::StringArray names;

    for (int i = 0; i < count; ++i)
        names.add ("Step " + juce::String (i + 1));

    return names;
}

// Any type other than the three named ones, "Plain" and "Strip" included, falls through to
// anyKind.
int kindOf (const juce::Identifier& type)
{
    if (type == juce::Identifier ("Knob"))
        return Tessavon::Pellomir::GuiItem::continuousKind;
    if (type == juce::Identifier ("Selector"))
        return Tessavon::Pellomir::GuiItem::listKind;
    if (type == juce::Identifier ("Switch"))
        return Tessavon::Pellomir::GuiItem::buttonKind;
    return Tessavon::Pellomir::GuiItem::anyKind;
}
} // namespace

// Keeps the order getSettableProperties returns, converting each Identifier to a string.
juce::StringArray propertyNamesOf (const Mavrel::GuiItem& item)
{
    juce::StringArray names;
    for (const auto& property : item.getSettableProperties())
        names.add (property.name.toString());
    return names;
}

//==============================================================================
RecordingItem::RecordingItem (CanvasBuilder& builderToUse, const juce::ValueTree& node)
    : GuiItem (builderToUse, node)
{
    // Set from the node type, so the same factory can make items that demand a continuous, list or
    // button parameter.
    expectedParameterKind = kindOf (node.getType());
    addAndMakeVisible (widget);
}

bool RecordingItem::supportsFilmstrips() const
{
    // Only "Strip" nodes claim filmstrip support, so tests can compare it with the other
    // registered types.
    return configNode.hasType ("Strip");
}

void RecordingItem::resized()
{
    // Counted before the base lays out, so each layout pass reaching the item shows up even if the
    // base returns early.
    ++layouts;
    GuiItem::resized();
}

void RecordingItem::connectedNodePropertyChanged (const juce::Identifier& property)
{
    // Records property names in the order the notifications arrive.
    connectedNodeChanges.add (property.toString());
}

void RecordingItem::setConnectedValue (juce::Value, bool isConnected)
{
    // Only connections are counted; disconnections and the value itself are not kept.
    if (isConnected)
        ++connections;
}

void RecordingItem::macroAssignmentChanged()
{
    // Counts, then forwards so the base's own handling still runs.
    ++assignmentChanges;
    GuiItem::macroAssignmentChanged();
}

//==============================================================================
CanvasItemFixture::CanvasItemFixture()
{
    using Tessavon::MacroParameter;

    processor.addParameter (new juce::AudioParameterFloat (juce::ParameterID{"float", 1}, "Float",
                                                           juce::NormalisableRange<float> (0.0f, 10.0f), 0.0f));
    // 0 to 49 gives 50 values, the same count as the "steps50" choice.
    processor.addParameter (new juce::AudioParameterInt (juce::ParameterID{"int", 1}, "Int", 0, 49, 0));
    processor.addParameter (
        new juce::AudioParameterChoice (juce::ParameterID{"steps50", 1}, "Steps 50", steps (50), 0));
    processor.addParameter (new juce::AudioParameterBool (juce::ParameterID{"bool", 1}, "Bool", false));
    processor.addParameter (
        new juce::AudioParameterChoice (juce::ParameterID{"choice", 1}, "Choice", {"Low", "Mid", "High"}, 0));
    // Two parameters of a class the binding check does not know, with ids "bypass" and
    // "notBypass".
    processor.addParameter (new OwnClassParameter ("bypass"));
    processor.addParameter (new OwnClassParameter ("notBypass"));

    // Index 0 gives the id "MacroParameter_00"; the type is set after the processor takes the
    // parameter, and setUsed adds a design node that refers to it.
    const auto addMacro = [this] (int index, int type)
    {
        const auto id = "MacroParameter_" + juce::String (index).paddedLeft ('0', 2);
        auto* macro = new MacroParameter (processor, rack, index, juce::ParameterID{id, 1});
        processor.addParameter (macro);
        macro->setType (type);
        setUsed (*macro, true);
        return macro;
    };

    knobMacro = addMacro (0, MacroParameter::knob);
    listMacro = addMacro (1, MacroParameter::list);
    buttonMacro = addMacro (2, MacroParameter::button);
    // Added after the macros, so it comes after them in the processor's parameter order.
    processor.addParameter (
        new juce::AudioParameterChoice (juce::ParameterID{"steps51", 1}, "Steps 51", steps (51), 0));

    state.setParameterFilter ({});
    // The map is rebuilt after the last addParameter, so the macros and "steps51" are present when
    // it is built.
    state.updateParameterMap();

    builder = CanvasBuilder::create (state);
    // Every type shares one factory; what differs per type comes from the node type inside
    // RecordingItem.
    builder->registerFactory ("Knob", &make<RecordingItem>, false, "Knob");
    builder->registerFactory ("Selector", &make<RecordingItem>, false, "Selector");
    builder->registerFactory ("Switch", &make<RecordingItem>, false, "Switch");
    builder->registerFactory ("Plain", &make<RecordingItem>, false, "Plain");
    builder->registerFactory ("Strip", &make<RecordingItem>, false, "Strip");

    // These 800 x 600 bounds are what build lays the items out into.
    parent.setSize (800, 600);
    builder->setParentComponent (&parent);
}

CanvasItemFixture::~CanvasItemFixture()
{
    // Releases the builder and every item it built before the remaining fixture members.
    builder.reset();
}

juce::ValueTree CanvasItemFixture::addNode (const juce::Identifier& type, const juce::NamedValueSet& properties,
                                            juce::ValueTree parentNode)
{
    juce::ValueTree node (type);

    for (const auto& property : properties)
        node.setProperty (property.name, property.value, nullptr);

    // An invalid parent means the design's root node, so plain calls add direct children of the
    // root.
    if (!parentNode.isValid())
        parentNode = rootNode();

    // No undo manager is passed, so the change goes straight to the tree's listeners.
    parentNode.appendChild (node, nullptr);
    return node;
}

void CanvasItemFixture::build()
{
    // Items must exist before updateLayout can size them, so the order of these two calls matters.
    builder->updateComponents();
    builder->updateLayout (parent.getLocalBounds());
    // A failed flush is reported without stopping the test.
    EXPECT_TRUE (flushMessages()) << "the posted visibility switches were not dispatched";
}

RecordingItem* CanvasItemFixture::itemFor (const juce::ValueTree& node) const
{
    auto* root = builder->getRootItem();
    // Null when there is no root yet or when the item for the node is not a RecordingItem, such as
    // a container.
    return root == nullptr ? nullptr : dynamic_cast<RecordingItem*> (root->findItemForNode (node));
}

Tessavon::Pellomir::GuiItem* CanvasItemFixture::canvasItemFor (const juce::ValueTree& node) const
{
    auto* root = builder->getRootItem();
    return root == nullptr ? nullptr : dynamic_cast<Tessavon::Pellomir::GuiItem*> (root->findItemForNode (node));
}

juce::String CanvasItemFixture::guiPath (const juce::ValueTree& node)
{
    // Joins only the root's uuid and the node's, so the path is right only for direct children of
    // the root.
    return "gui:" + rootNode()[Tessavon::CanvasIds::uuid].toString() + ":" + node[Tessavon::CanvasIds::uuid].toString();
}

void CanvasItemFixture::setUsed (const Tessavon::MacroParameter& macro, bool used)
{
    // The macro counts as used while some rack node has a "parameter" property equal to its id.
    const auto existing = rack.findNodeWithProperty ("parameter", macro.getParameterID());

    // Adding only when absent and removing only when present makes repeated calls with the same
    // flag do nothing.
    if (used && !existing.isValid())
        rack.design.appendChild (juce::ValueTree ("Slider").setProperty ("parameter", macro.getParameterID(), nullptr),
                                 nullptr);
    else if (!used && existing.isValid())
        rack.design.removeChild (existing, nullptr);
}
} // namespace KestraTest
