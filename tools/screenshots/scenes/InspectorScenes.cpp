// The property inspector: a panel with one row of each kind, and a colour row and a gradient row
// with their panels open below them, as the call-out boxes show them.

#include "SceneRegistry.h"
#include "common/SilentProcessor.h"
#include "design/MagicGUIBuilder.h"
#include "design/StyleColourPropertyComponent.h"
#include "design/StyleGradientPropertyComponent.h"
#include "design/state/MagicProcessorState.h"

namespace
{
using Mavrel::SettableProperty;

// Every row and the default scene width use this geometry.
constexpr int rowWidth = 300;
constexpr int rowHeight = 24;

using Tessavon::SilentProcessor;

/** Inspector rows stacked from the top for one "Label" node of a design. */
class InspectorScene : public juce::Component
{
public:
    // Properties are copied onto the Label node, which is then added under the builder's root so
    // the builder works on a node inside its own design.
    explicit InspectorScene (const juce::NamedValueSet& properties)
    {
        for (const auto& property : properties)
            node.setProperty (property.name, property.value, nullptr);
        builder.getGuiRootNode().appendChild (node, nullptr);
        // Marked opaque because paint fills the whole area.
        setOpaque (true);
    }

    // Each new row sits below the earlier ones, so the third row gets y = 48; the array takes
    // ownership of the component the builder returns.
    juce::PropertyComponent& addRow (SettableProperty property)
    {
        auto row = builder.createStylePropertyComponent (property, node);
        row->setBounds (0, rows.size() * rowHeight, rowWidth, rowHeight);
        row->refresh();
        addAndMakeVisible (*row);
        return *rows.add (row.release());
    }

    // Builds a property record pointing at the shared Label node, with the last two fields left
    // empty.
    SettableProperty record (const juce::Identifier& name, SettableProperty::PropertyType type) const
    {
        return {node, name, type, {}, {}};
    }

    /** Shows an open panel below the rows, as its call-out box would. */
    void showPanel (std::unique_ptr<juce::Component> newPanel)
    {
        // Replaces any panel shown before, destroying it.
        panel = std::move (newPanel);
        panel->setTopLeftPosition (0, rows.size() * rowHeight);
        addAndMakeVisible (*panel);
        // The width is at least one row wide and the height reaches the panel's bottom; one row
        // above a 200 px panel gives 224.
        setSize (juce::jmax (rowWidth, panel->getWidth()), panel->getBottom());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3d42)); }

    // Left public so the registrations below can reach the builder, rows and gradient; processor,
    // state and builder must stay in this order because each is built from the one before it.
    SilentProcessor processor;
    Mavrel::MagicProcessorState state{processor};
    Mavrel::MagicGUIBuilder builder{state};
    juce::ValueTree node{"Label"};
    juce::OwnedArray<juce::PropertyComponent> rows;
    Mavrel::GradientBackground gradient;
    std::unique_ptr<juce::Component> panel;
};

// Choice list items get ids 1 to 3, since the ids start at 1.
void fillChoices (juce::ComboBox& box)
{
    box.addItemList ({"left", "centred", "right"}, 1);
}

// One row of each property type, eight in all; "reset" is not a property set on the node.
const KestraTools::SceneRegistration inspectorRows{
    "design-inspector-rows", []
    {
        auto scene = std::make_unique<InspectorScene> (
            juce::NamedValueSet{{"text", "Output level"},
                                {"font-size", 14},
                                {"background-color", "FF3366AA"},
                                {"visible", true},
                                {"justification", "centred"},
                                {"background-gradient", "linear-gradient(90,0% ffff0000,100% ff0000ff)"},
                                {"class", "knob big"}});

        scene->addRow (scene->record ("text", SettableProperty::text));
        scene->addRow (scene->record ("font-size", SettableProperty::number));
        scene->addRow (scene->record ("background-color", SettableProperty::colour));
        scene->addRow (scene->record ("visible", SettableProperty::toggle));
        scene->addRow (
            SettableProperty::withMenu (scene->record ("justification", SettableProperty::choice), &fillChoices));
        scene->addRow (scene->record ("background-gradient", SettableProperty::gradient));
        scene->addRow (scene->record ("class", SettableProperty::multiList));
        scene->addRow (scene->record ("reset", SettableProperty::action));
        // Eight rows at 24 px give a 300 × 192 scene.
        scene->setSize (rowWidth, scene->rows.size() * rowHeight);
        return scene;
    }};

const KestraTools::SceneRegistration colourPanel{
    "design-inspector-colour-panel", []
    {
        auto scene = std::make_unique<InspectorScene> (juce::NamedValueSet{{"background-color", "FF3366AA"}});
        scene->addRow (scene->record ("background-color", SettableProperty::colour));
        // The panel gets the same colour as the node's property, so the row and the open panel
        // agree.
        scene->showPanel (
            std::make_unique<Mavrel::StyleColourPropertyComponent::ColourPanel> (juce::Colour (0xff3366aa)));
        return scene;
    }};

const KestraTools::SceneRegistration gradientPanel{
    "design-inspector-gradient-panel", []
    {
        // The same text feeds both the node and the parsed gradient, so the row and its panel show
        // one gradient.
        const juce::String text{"linear-gradient(45,0% ffff0000,40% ffffff00,100% ff0000ff)"};
        auto scene = std::make_unique<InspectorScene> (juce::NamedValueSet{{"background-gradient", text}});
        scene->addRow (scene->record ("background-gradient", SettableProperty::gradient));
        // Parsed against the builder's stylesheet before the panel is built from it.
        scene->gradient.parse (text, scene->builder.getStylesheet());

        auto panel = std::make_unique<Mavrel::StyleGradientPropertyComponent::GradientPanel> (scene->gradient);
        // Marks the second colour stop, the one at 40 %, as selected.
        panel->stopSelect.selectedIndex = 1;
        scene->showPanel (std::move (panel));
        return scene;
    }};
} // namespace
