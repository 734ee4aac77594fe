#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "BypassButton": a button item that switches the plug-in's "bypass"; a new
    one from the palette comes in a group under its name label. */
class BypassButtonComponent : public ButtonComponentBase
{
public:
    BypassButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~BypassButtonComponent() override;

    /** A "BypassButton" bound to "bypass", in an item group with a name label. */
    std::function<juce::ValueTree()> createTemplateNodeLambda (const juce::String& typeName) override;
};
} // namespace Tessavon::Pellomir
