#pragma once

#include "modules/host/node/RackContext.h"
#include "parameters/GainMacroParameter.h"
#include "parameters/MacroRackContext.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace Tessavon::FxRack
{
class FxModuleProcessorWrapper;

/** The rack's two gain stages, before and after its rows, with the input and output gain macros
    that drive them and the link that mirrors one gain around a centre when the other moves.

    The gain macros are made at the first restore and placed once: on the plug-in front when they
    are added to the plug-in, otherwise on the rack; later restores read into the same pair.

    Threads: construction, restores, the link value and the reset prompt run on the message
    thread. The parameter callbacks run on whatever thread moved a gain macro (host automation,
    audio or message thread); they read only atomics and the macros, and set the partner macro.
    The front sets the suspended flag from its own thread while it restores its state. */
class InOutGainManager : private juce::Value::Listener,
                         public MacroParameter::TypeListener,
                         public juce::AudioProcessorParameter::Listener,
                         private GainMacroParameter::LinkListener
{
public:
    /** Shows a prompt with one button and calls back when it is dismissed. */
    using Prompt = std::function<void (const juce::String& title, const juce::String& message,
                                       const juce::String& buttonText, std::function<void()> onDismissed)>;

    /** `moduleRack` is the rack that the two gain stages' module nodes belong to; may be null. */
    InOutGainManager (juce::AudioProcessor& processorFront, MacroRackContext& rack, RackContext* moduleRack = nullptr);
    ~InOutGainManager() override;

    /** Makes the gain macros the first time, then reads the "InOutGainManager" node (may be
        invalid) into them: their settings, the value of one not added to the plug-in, the link,
        and, when asked (a preset load), the initial value of one added to it. */
    void restoreState (const juce::ValueTree& inOutGainNode, bool resetMacrosAddedToPlugin = true);

    /** Writes "Linked" and both gain macros' nodes into the "InOutGainManager" node. */
    void writeState (juce::ValueTree& inOutGainNode) const;

    /** Links the two gain macros around the centre of their current gains. */
    void applyPendingLink();

    /** Set by the front for the whole of its state restore: the link does nothing meanwhile. */
    void setSuspended (bool shouldBeSuspended) noexcept { suspended = shouldBeSuspended; }
    bool isSuspended() const noexcept { return suspended.load(); }

    bool isLinkActive() const noexcept { return linkActive.load(); }
    float getLinkCentre() const noexcept { return linkCentre.load(); }
    int getGestureParameterIndex() const noexcept { return gestureParameterIndex.load(); }
    juce::Value& getLinkedValue() noexcept { return linked; }

    GainMacroParameter* getInputGainMacro() const noexcept { return inputGainMacro.load(); }
    GainMacroParameter* getOutputGainMacro() const noexcept { return outputGainMacro.load(); }
    FxModuleProcessorWrapper* getInputGainNode() const noexcept { return inputGainNode.get(); }
    FxModuleProcessorWrapper* getOutputGainNode() const noexcept { return outputGainNode.get(); }

    /** Replaces the "Reset Gain" prompt (an alert window by default). */
    void setPrompt (Prompt newPrompt);

    //==============================================================================
    void macroSettingsChanged (MacroParameter* macro) override;
    void macroUsedInFinalProductChanged (MacroParameter* macro) override;

    /** Nothing: the link follows the gain macros' own setValue (gainMoved). */
    void parameterValueChanged (int parameterIndex, float newValue) override;

    /** Starting takes the gesture index when no gesture holds it; ending frees it when it holds it. */
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

private:
    void valueChanged (juce::Value& value) override;

    /** While linked, a host parameter moved inside the gesture in progress moves its partner so
        that the two gains keep their sum. */
    void gainMoved (GainMacroParameter& macro, float normalisedValue) override;
    void setupModules (RackContext* moduleRack);
    void assignToGainStage (GainMacroParameter& macro, FxModuleProcessorWrapper* stage);
    void restoreGainMacro (const juce::ValueTree& inOutGainNode, GainMacroParameter& macro,
                           std::unique_ptr<GainMacroParameter> toPlace);
    void resetAfterUseChanged (GainMacroParameter& macro);

    juce::AudioProcessor& front;
    MacroRackContext& rack;
    bool suppressPresetModified = false;
    juce::Value linked;
    std::atomic<bool> suspended{false}, linkActive{false};
    std::atomic<int> gestureParameterIndex{-1};
    std::unique_ptr<FxModuleProcessorWrapper> inputGainNode, outputGainNode;
    std::atomic<GainMacroParameter*> inputGainMacro{nullptr}, outputGainMacro{nullptr};
    std::atomic<float> linkCentre{0.0f};
    Prompt prompt;

    JUCE_DECLARE_WEAK_REFERENCEABLE (InOutGainManager)
    JUCE_DECLARE_NON_COPYABLE (InOutGainManager)
};
} // namespace Tessavon::FxRack
