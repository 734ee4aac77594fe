#pragma once

#include "design/SettableProperty.h"

namespace Tessavon::Pellomir
{
class PlotComponentBase;

/** The choice entry of a source key that names a send's level source: its menu lists the send
    plot sources of the design state by name, in registry order, leaving out those that the
    item's other source keys name; the inspector stores the chosen source's registry name. */
Mavrel::SettableProperty createSendSourceProperty (const PlotComponentBase& item, const juce::var& defaultValue,
                                                   const juce::Identifier& key);
} // namespace Tessavon::Pellomir
