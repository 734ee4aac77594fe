#pragma once

#include "design/StylePropertyComponent.h"
#include "tests/design/DesignBuilderFixture.h"

namespace KestraTest
{
/** An inspector row that counts its refreshes and keeps the value it would show. */
class CountingRow : public Mavrel::StylePropertyComponent
{
public:
    using StylePropertyComponent::StylePropertyComponent;

    void updateEditor() override
    {
        ++updates;
        shown = refreshOrigin();
    }

    int updates = 0;
    juce::var shown;
};

/** A design builder with helpers for "Label" nodes and their property records. */
struct InspectorFixture : DesignFixture
{
    /** Starts with the GUI root node in place and an empty undo history. */
    InspectorFixture()
    {
        builder.getGuiRootNode();
        undo().clearUndoHistory();
    }

    juce::ValueTree label (const juce::NamedValueSet& properties = {}) { return addNode ("Label", properties); }

    Mavrel::SettableProperty record (const juce::ValueTree& node, const juce::Identifier& name = "x",
                                     Mavrel::SettableProperty::PropertyType type = Mavrel::SettableProperty::text)
    {
        return {node, name, type, {}, {}};
    }

    juce::UndoManager& undo() { return builder.getUndo(); }
};
} // namespace KestraTest
