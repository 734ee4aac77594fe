/*
 * Specialises the text item as a value box. It lists the inspector entries for the parameter, both
 * fonts, dragging, edit mode, disappearing, the label ratio and the background pictures, and links
 * to the slider items of its group. Peers come in through resolveGroupPeers and are held as
 * SafePointers. isHovered reads them, so the box shows its hover picture while its slider is
 * hovered or pressed.
 */
#include "canvas/items/ValueBoxComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/Menu.h"
#include "canvas/items/ParameterProperty.h"
#include "canvas/items/SliderComponent.h"
#include "canvas/items/TextItemKeys.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
namespace Keys = TextItemKeys;

} // namespace

ValueBoxComponent::ValueBoxComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : TextItemComponent (builderToUse, std::move (node))
{
}

ValueBoxComponent::~ValueBoxComponent() = default;

std::vector<Mavrel::SettableProperty> ValueBoxComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    properties.push_back (createParameterProperty (*this));
    getFontInfo().appendSettableProperties (properties, Keys::textGroup);
    getUnitFontInfo().appendSettableProperties (properties, Keys::unitGroup);
    properties.push_back (Property::inGroup (configNode, Keys::dragChangesValue, Property::toggle, true,
                                             Keys::textGroup, "Drag changes value"));

    // Menu labels are paired with the stored Editable values. Double click is both the entry's
    // default and the menu's default.
    const std::vector<std::pair<juce::String, int>> editModes{{"Not Editable", Keys::notEditable},
                                                              {"Single Click to Edit", Keys::singleClickToEdit},
                                                              {"Double Click to Edit", Keys::doubleClickToEdit}};
    properties.push_back (Property::withMenu (Property::inGroup (configNode, Keys::editable, Property::choice,
                                                                 (int) Keys::doubleClickToEdit, Keys::textGroup),
                                              Menu::createLambda (editModes, Keys::doubleClickToEdit)));

    properties.push_back (
        Property::inGroup (configNode, DesignIds::disappearing, Property::toggle, false, Keys::textGroup));

    auto ratio = Property::inGroup (configNode, Keys::labelRatio, Property::number, 0.75, Keys::textGroup);
    // The ratio entry alone has its flags cleared to 0; every other entry keeps what inGroup gives
    // it.
    ratio.flags = 0;
    properties.push_back (std::move (ratio));

    getBackgroundAssets()->appendSettableProperties (properties, configNode);
    return properties;
}

bool ValueBoxComponent::acceptsGroupPeer (GuiItem& peer)
{
    return dynamic_cast<SliderComponent*> (&peer) != nullptr;
}

void ValueBoxComponent::resolveGroupPeers (GuiItem& peer)
{
    // Duplicates are ignored, so resolving the same peer twice leaves a single entry.
    groupPeers.addIfNotAlreadyThere (&peer);
}

bool ValueBoxComponent::isHovered()
{
    // While the value is being typed, the box keeps its hover picture even after the mouse has
    // left it.
    if (isMouseOver (true) || getLabelContainer().getValueLabel().isBeingEdited())
        return true;

    // A deleted peer leaves a null pointer, which the check skips instead of dereferencing.
    for (const auto& peer : groupPeers)
        if (peer != nullptr && (peer->isMouseOver (true) || peer->isMouseButtonDown (true)))
            return true;

    return false;
}
} // namespace Tessavon::Pellomir
