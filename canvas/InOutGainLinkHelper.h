#pragma once

#include "design/SettableProperty.h"

namespace Tessavon::Pellomir
{
class CanvasState;

/** The input/output link entry of the input-gain group. */
struct InOutGainLinkHelper
{
    /** The toggle "InputGainLink" of the group node. Switching it on appends an
        "InOutGainLinkButton" node beside the group unless the design holds one already; switching
        it off removes the design's link button wherever it is. Both go through the state's undo
        manager, before the value is stored. */
    static Mavrel::SettableProperty createLinkingSettings (CanvasState& state, juce::ValueTree groupNode);
};
} // namespace Tessavon::Pellomir
