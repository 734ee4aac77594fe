/*
 * Makes an inspector row whose editor is an editable label. init creates the label, hands
 * ownership to the base class's editor and wires its change handler to write the text to every
 * edited node. updateEditor reads the resolved value through refreshOrigin and shows it, or
 * "Mixed", without notifying the handler.
 */
#include "design/StyleTextPropertyComponent.h"

namespace Mavrel
{
StyleTextPropertyComponent::StyleTextPropertyComponent (MagicGUIBuilder& builderToUse, const SettableProperty& record,
                                                        juce::ValueTree& nodeToEdit)
    : StylePropertyComponent (builderToUse, record, nodeToEdit)
{
    init();
}

void StyleTextPropertyComponent::init()
{
    auto newLabel = std::make_unique<juce::Label>();
    label = newLabel.get();
    label->setEditable (true, false, false);
    label->onTextChange = [this]
    {
        // Text changes that arrive while a refresh runs are skipped, so showing a value never
        // writes it back to the nodes.
        if (isRefreshing)
            return;

        setValue (label->getText());
        refresh();
    };

    addAndMakeVisible (*label);
    editor = std::move (newLabel);
}

void StyleTextPropertyComponent::updateEditor()
{
    const auto value = refreshOrigin();
    label->getTextValue().referTo (juce::Value());
    label->setText (isMixed ? juce::String ("Mixed") : value.toString(), juce::dontSendNotification);
    repaint();
}
} // namespace Mavrel
