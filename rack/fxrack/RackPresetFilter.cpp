/*
 * Filters a saved rack preset tree in place: each row node under FxRack is paired with the rack
 * row at the same position, and each module of that row edits the module node at its own position.
 */
#include "rack/fxrack/RackPresetFilter.h"

#include "common/RackVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "rack/fxrack/ProcessorRow.h"

namespace Tessavon::FxRack
{
void filterRackPresetTree (const juce::Array<ProcessorRow*>& rows, juce::ValueTree& presetTree)
{
    const auto rackTree = presetTree.getChildWithName (RackIds::fxRack);

    if (!rackTree.isValid())
        return;

    for (int i = 0; i < rackTree.getNumChildren(); ++i)
    {
        const auto fxNodes = rackTree.getChild (i).getChildWithName (RackIds::fxNodes);
        // juce::Array's operator[] returns null past the end, so row nodes beyond the rack's rows
        // are skipped rather than read out of range; modules[j] below works the same way.
        auto* row = rows[i];

        if (row == nullptr || !fxNodes.isValid())
            continue;

        const auto modules = row->getModuleNodes();

        for (int j = 0; j < fxNodes.getNumChildren(); ++j)
        {
            if (auto* module = modules[j])
            {
                auto moduleNode = fxNodes.getChild (j);
                module->applyPresetStateInformationFilter (moduleNode);
            }
        }
    }
}
} // namespace Tessavon::FxRack
