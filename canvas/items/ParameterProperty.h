#pragma once

#include "design/SettableProperty.h"

namespace Tessavon::Pellomir
{
class GuiItem;

/** The "parameter" entry of an item's property list: a choice among the host parameters and
    macros of the design state, without default, with inspector flags 0. */
Mavrel::SettableProperty createParameterProperty (const GuiItem& item);
} // namespace Tessavon::Pellomir
