#pragma once

#include "design/SettableProperty.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Tessavon::Pellomir
{
class CanvasBuilder;

/** The property entries that set up an item's visibility rule. Message thread only. */
struct VisibilityHelper
{
    /** Appends, under the group name, the controlling element, and once there is one (or the
        item's own macro is driven by another) the disabled opacity and the entries of its rule:
        threshold and condition for a continuous parameter, the accepted values of a stepped
        parameter or of a controlling item's states. A parameter or item with more than 50 steps,
        or an item without states, gets a warning box instead of the accepted values. */
    static void addItems (CanvasBuilder& builder, const juce::ValueTree& node,
                          std::vector<Mavrel::SettableProperty>& properties,
                          juce::RangedAudioParameter* controlParameter, const juce::ValueTree& controlItemNode,
                          const juce::String& groupName);
};
} // namespace Tessavon::Pellomir
