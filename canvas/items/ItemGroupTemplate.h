#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Pellomir
{
/** Wraps a new item's node in an "ItemGroup" node for the palette: a "NameLabel" above it when
    `nameLabel` is above 0, a value box below it when `valueBox` is above 0 ("ValueBox" for 1,
    "MeterValueBoxDisplay" for any other), each 100 wide (labels 50 high, the item 100), tied by
    one new identifier that the group and the item also carry as "Uuid". The item's "parameter"
    goes to the group and its members, its "ConnectedValue" to the group, its "version-added" to
    the members. The item node itself becomes the group's child. */
juce::ValueTree createItemGroupTemplate (juce::ValueTree itemNode, int nameLabel, int valueBox);
} // namespace Tessavon::Pellomir
