/*
 * Builds the in/out link toggle for a group node and binds a value function that edits the design
 * tree; Mavrel::SettableProperty::withValueFunction joins the two into the returned entry.
 */
#include "canvas/InOutGainLinkHelper.h"

#include "canvas/state/CanvasState.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
const juce::Identifier inputGainLink{"InputGainLink"};
} // namespace

Mavrel::SettableProperty InOutGainLinkHelper::createLinkingSettings (CanvasState& state, juce::ValueTree groupNode)
{
    Mavrel::SettableProperty entry (groupNode, inputGainLink, Mavrel::SettableProperty::toggle, false, {});
    entry.displayName = "Show Button";
    entry.group = "In/Out Link";

    // The state is captured by reference and must outlive the property; the group node handle is
    // captured by value.
    auto link = [&state, groupNode] (const juce::var& value)
    {
        const auto& linkType = CanvasIds::ItemTypes::inOutGainLinkButton;
        // The search covers the whole design, so a button anywhere counts as existing and
        // switching on never adds a second one.
        auto existing = state.findNodeWithType (linkType);
        auto* undo = &state.getUndoManager();

        if (!(bool) value)
        {
            if (existing.isValid())
                existing.getParent().removeChild (existing, undo);

            return;
        }

        if (existing.isValid())
            return;

        // A group node without a parent gets no button.
        if (auto container = groupNode.getParent(); container.isValid())
            container.appendChild (juce::ValueTree (linkType), undo);
    };

    return Mavrel::SettableProperty::withValueFunction (std::move (entry), std::move (link), false, true);
}
} // namespace Tessavon::Pellomir
