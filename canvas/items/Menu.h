#pragma once

#include "design/SettableProperty.h"

#include <utility>
#include <vector>

namespace Tessavon::Pellomir::Menu
{
/** A menu filler for a choice entry whose value is the picked item's id: it marks the combo box
    so that the inspector stores ids, shows the text of the default id while nothing is selected,
    and adds every item whose id is not 0 (an id of 0 only ever names the empty choice). The
    filler keeps its own copy of the items. */
Mavrel::SettableProperty::MenuFiller createLambda (std::vector<std::pair<juce::String, int>> items, int defaultId);
} // namespace Tessavon::Pellomir::Menu
