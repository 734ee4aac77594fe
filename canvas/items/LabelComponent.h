#pragma once

#include "canvas/items/TextItemComponent.h"

namespace Tessavon::Pellomir
{
/** The item of type "Text": a caption showing its "text", which a double click edits in place
    while the design is in edit mode (never for the texts of an alert-window template). Message
    thread only. */
class LabelComponent : public TextItemComponent
{
public:
    LabelComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~LabelComponent() override;

    /** The common entries, "text" and the value font's entries. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** A new "Text" node alone in an item group. */
    std::function<juce::ValueTree()> createTemplateNodeLambda (const juce::String& typeName) override;

    /** In edit mode opens the caption's editor; a committed edit becomes the node's "text". */
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** While the caption is edited, a dashed outline around the item. */
    void paintOverChildren (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE (LabelComponent)
};
} // namespace Tessavon::Pellomir
