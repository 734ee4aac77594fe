/*
 * Builds the item's parameter choice entry on its config node, with no default and the builder's
 * parameter menu, then sets its flags to 0.
 */
#include "canvas/items/ParameterProperty.h"

#include "canvas/GuiItem.h"
#include "design/MagicGUIBuilder.h"

namespace Tessavon::Pellomir
{
Mavrel::SettableProperty createParameterProperty (const GuiItem& item)
{
    Mavrel::SettableProperty parameter (item.getConfigNode(), DesignIds::parameter, Mavrel::SettableProperty::choice,
                                        {}, item.getBuilder().createParameterMenuLambda());
    parameter.flags = 0;
    return parameter;
}
} // namespace Tessavon::Pellomir
