#pragma once

#include "canvas/items/TextItemComponent.h"

namespace Tessavon::Pellomir
{
/** The item of type "NameLabel": the name of its parameter (in capitals with all caps on), empty
    for an id that names none. It never binds: no value, unit, dragging or typing. Message thread
    only. */
class NameLabelComponent : public TextItemComponent
{
public:
    NameLabelComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~NameLabelComponent() override;

    /** The common entries, "parameter", disappearing, the value font with all caps, the highlight
        entries and the background pictures. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** Keeps the id and shows its parameter's name. */
    void updateParameter (const juce::String& parameterId) override;

    /** The name of the parameter of the kept id, at most 256 characters; empty without one. */
    juce::String getDisplayText() override;

private:
    juce::String parameterId;

    JUCE_DECLARE_NON_COPYABLE (NameLabelComponent)
};
} // namespace Tessavon::Pellomir
