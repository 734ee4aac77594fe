#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"

namespace Tessavon::FxRack
{
/** The randomiser of a module editor: moves every free parameter of the module around its value
    by up to the strength times its range, each within its own gesture, drawing one number per
    moved parameter from the node's generator. A parameter stays when its id is "enabled" or
    "device/enabled" or contains "bypass" or "oversampling" in any letter case, when its lock
    toggle is on (shown or not), when it is a step under the sequencer lock, or when a macro or an
    automation slot of the rack drives it; a node without a rack has no macros or slots to ask.

    Message thread. */
class ParameterRandomiser
{
public:
    explicit ParameterRandomiser (FxModuleEditor& editor);

    /** The ids that stay, as they stand now. */
    juce::StringArray buildExclusions() const;

    /** Moves the free parameters with this strength (used as given). */
    void randomise (float strength);

    /** Whether the id names a bypass or oversampling switch (any letter case), never randomised. */
    static bool isSwitchId (const juce::String& parameterId);

private:
    bool isDrivenByMacro (const juce::RangedAudioParameter& parameter) const;
    bool belongsToModule (const juce::AudioProcessorParameter* parameter) const;

    FxModuleEditor& editor;
    juce::AudioProcessor& moduleAudioProcessor;
};
} // namespace Tessavon::FxRack
