/*
 * Builds the bypass button item on the shared button base and supplies the palette template that
 * creates one already bound to the bypass parameter's id.
 */
#include "canvas/items/BypassButtonComponent.h"

#include "canvas/items/ItemGroupTemplate.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "parameters/BypassParameter.h"

namespace Tessavon::Pellomir
{
BypassButtonComponent::BypassButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
}

BypassButtonComponent::~BypassButtonComponent() = default;

std::function<juce::ValueTree()> BypassButtonComponent::createTemplateNodeLambda (const juce::String&)
{
    // Each call of the returned lambda builds a fresh node, so repeated drops from the palette
    // never share one tree.
    return []
    {
        juce::ValueTree node (CanvasIds::ItemTypes::bypassButton);
        node.setProperty (DesignIds::parameter, FxRack::BypassParameter::id, nullptr);
        return createItemGroupTemplate (node, 1, 0);
    };
}
} // namespace Tessavon::Pellomir
