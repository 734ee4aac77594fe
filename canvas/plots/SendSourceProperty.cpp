/*
 * Builds the inspector's choice entry for a plot item's send source key.
 */
#include "canvas/plots/SendSourceProperty.h"

#include "canvas/plots/PlotComponentBase.h"
#include "design/MagicGUIBuilder.h"
#include "modules/host/sidechain/SendPlotSource.h"

namespace Tessavon::Pellomir
{
Mavrel::SettableProperty createSendSourceProperty (const PlotComponentBase& item, const juce::var& defaultValue,
                                                   const juce::Identifier& key)
{
    // The names held by the other keys are read once, at the moment the entry is built.
    return {
        item.getConfigNode(), key, Mavrel::SettableProperty::choice, defaultValue,
        item.getBuilder().createObjectsMenuWithNamesLambda<FxRack::SendPlotSource> (item.getNamesOfOtherSources (key))};
}
} // namespace Tessavon::Pellomir
