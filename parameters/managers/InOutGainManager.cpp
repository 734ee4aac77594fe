/*
 * Builds the two gain stages at construction, makes and places the input and output gain macros at
 * the first restore, and links them so one gain mirrors the other around a centre. The link acts
 * only inside a gesture: parameterGestureChanged claims a gesture index, and gainMoved moves the
 * partner only for the macro holding it. Restores clear the link and reapply it from the stored
 * flag once both gains are in. A macro whose final-product use changes is reset later, on the
 * message thread.
 */
#include "parameters/managers/InOutGainManager.h"

#include "common/StoredValue.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"
#include "parameters/InputGainMacroParameter.h"
#include "parameters/MacroSettingsState.h"
#include "parameters/OutputGainMacroParameter.h"
#include "presets/Presets.h"

#include <cmath>
#include <limits>

namespace Tessavon::FxRack
{
namespace
{
struct GainIds
{
    const juce::Identifier linked{"Linked"};
    const juce::Identifier macroValue{"MacroValue"};
};

// A function-local static, made once on first use and shared by every call.
const GainIds& ids()
{
    static const GainIds gainIds;
    return gainIds;
}

const char* const gainModuleType = "vx_cppfx_gain";
const char* const gainParameterId = "gain/gain";
const char* const linkedPath = "extern:inoutgain:linked";

// Within this distance of 0 dB a gain macro that the design no longer uses is reset silently.
constexpr float silentResetDecibels = 3.0f;

// Default prompt: an asynchronous alert with no icon and one button; the dismissal callback runs
// whatever result the window returns, and is skipped when empty.
void showAlert (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                std::function<void()> onDismissed)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::NoIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (buttonText),
                                  [onDismissed = std::move (onDismissed)] (int)
                                  {
                                      if (onDismissed)
                                          onDismissed();
                                  });
}
} // namespace

InOutGainManager::InOutGainManager (juce::AudioProcessor& processorFront, MacroRackContext& owningRack,
                                    RackContext* moduleRack)
    : front (processorFront)
    , rack (owningRack)
    , prompt (showAlert)
{
    // Made here, so that weak references taken on other threads only copy it.
    const juce::WeakReference<InOutGainManager> firstReference (this);

    // The link flag lives in the design as a property, so this Value follows that property and the
    // listener hears changes made from either side.
    linked.referTo (rack.getDesignPropertyAsValue (linkedPath));
    linked.addListener (this);
    setupModules (moduleRack);
}

InOutGainManager::~InOutGainManager()
{
    linked.removeListener (this);

    for (auto* macro : {inputGainMacro.load(), outputGainMacro.load()})
    {
        if (macro == nullptr)
            continue;

        macro->setLinkListener (nullptr);
        macro->removeTypeListener (this);
        macro->removeListener (this);
        macro->removeAllAssignedParameters();
    }

    // Clearing the weak references makes any posted reset find nothing; the gain nodes go last.
    masterReference.clear();
    outputGainNode.reset();
    inputGainNode.reset();
}

void InOutGainManager::setupModules (RackContext* moduleRack)
{
    // The stage predicates read the rack layout: the input one is true for mono in with either
    // output, the output one only for mono in and out.
    inputGainNode = std::make_unique<FxModuleProcessorWrapper> (
        gainModuleType, moduleRack, nullptr,
        [&layout = rack] { return layout.isMonoInAndOut() || layout.isMonoInStereoOut(); });
    outputGainNode = std::make_unique<FxModuleProcessorWrapper> (gainModuleType, moduleRack, nullptr,
                                                                 [&layout = rack] { return layout.isMonoInAndOut(); });
}

void InOutGainManager::setPrompt (Prompt newPrompt)
{
    prompt = std::move (newPrompt);
}

//==============================================================================
void InOutGainManager::restoreState (const juce::ValueTree& inOutGainNode, bool resetMacrosAddedToPlugin)
{
    // Nothing a restore does to the gain macros marks the preset modified.
    const juce::ScopedValueSetter<bool> suppress (suppressPresetModified, true);
    std::unique_ptr<GainMacroParameter> madeInput, madeOutput;

    if (inputGainMacro.load() == nullptr)
    {
        madeInput = std::make_unique<InputGainMacroParameter> (front, rack, linked);
        madeOutput = std::make_unique<OutputGainMacroParameter> (front, rack, linked);

        for (auto* macro : {madeInput.get(), madeOutput.get()})
        {
            macro->addListener (this);
            macro->addTypeListener (this);
            macro->setLinkListener (this);
        }

        // Each macro is bound to its stage's gain parameter before it is published through the
        // atomics.
        assignToGainStage (*madeInput, inputGainNode.get());
        assignToGainStage (*madeOutput, outputGainNode.get());
        inputGainMacro = madeInput.get();
        outputGainMacro = madeOutput.get();
    }

    // Clearing the link first keeps gainMoved from moving a partner while the restored values are
    // set.
    linked = false;
    linkActive = false;

    restoreGainMacro (inOutGainNode, *inputGainMacro.load(), std::move (madeInput));
    restoreGainMacro (inOutGainNode, *outputGainMacro.load(), std::move (madeOutput));

    // On a preset load, each macro that sits on the plug-in goes back to its default; one with a
    // host index notifies the host, one without only sets its value.
    for (auto* macro : {inputGainMacro.load(), outputGainMacro.load()})
    {
        if (!resetMacrosAddedToPlugin || !macro->isAddedToPlugin())
            continue;

        if (macro->getParameterIndex() >= 0)
            macro->setValueNotifyingHost (macro->getDefaultValue());
        else
            macro->setValue (macro->getDefaultValue());
    }

    // The link is reapplied only after both gains are restored, so its centre comes from the
    // restored values.
    if ((bool) inOutGainNode[ids().linked])
        applyPendingLink();
    else
        linked = false;
}

void InOutGainManager::restoreGainMacro (const juce::ValueTree& inOutGainNode, GainMacroParameter& macro,
                                         std::unique_ptr<GainMacroParameter> toPlace)
{
    const auto child = inOutGainNode.getChildWithName (macro.getParameterID());

    if (inOutGainNode.isValid())
        macro.restoreFromTree (child);
    else
        macro.resetRange();

    // Placed once, by the first restore; the processor it joins owns it.
    if (toPlace != nullptr)
    {
        // The restored setting picks the owner; addParameter takes ownership, so the unique
        // pointer only releases.
        auto& owner = macro.isAddedToPlugin() ? front : rack.getRackProcessor();
        owner.addParameter (toPlace.release());
    }

    // Only a macro not added to the plug-in reads its stored MacroValue.
    if (!inOutGainNode.isValid() || macro.isAddedToPlugin())
        return;

    const auto* stored = child.getPropertyPointer (ids().macroValue);
    // NaN as fallback means a missing or non-finite value leaves the macro as it is; a stored 1.4
    // is clamped to 1.
    const auto value = StoredValue::toDouble (stored, std::numeric_limits<double>::quiet_NaN());

    if (std::isfinite (value))
        macro.setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, value));
}

void InOutGainManager::assignToGainStage (GainMacroParameter& macro, FxModuleProcessorWrapper* stage)
{
    auto* node = stage != nullptr ? stage->getNode() : nullptr;

    if (node == nullptr)
        return;

    if (auto* gain = dynamic_cast<juce::RangedAudioParameter*> (node->getParameterById (gainParameterId)))
        macro.assignToGainStage (*gain, node->getAudioProcessor());
}

void InOutGainManager::writeState (juce::ValueTree& inOutGainNode) const
{
    if (!inOutGainNode.isValid())
        return;

    inOutGainNode.setProperty (ids().linked, (bool) linked.getValue(), nullptr);
    writeMacroParameterState (inOutGainNode, inputGainMacro.load());
    writeMacroParameterState (inOutGainNode, outputGainMacro.load());
}

//==============================================================================
void InOutGainManager::valueChanged (juce::Value& value)
{
    if (!value.refersToSameSourceAs (linked))
        return;

    if ((bool) linked.getValue())
        applyPendingLink();
    else
        linkActive = false;
}

void InOutGainManager::applyPendingLink()
{
    if (!(bool) linked.getValue())
        linked = true;

    auto* input = inputGainMacro.load();
    auto* output = outputGainMacro.load();

    if (input == nullptr || output == nullptr || !(bool) linked.getValue())
        return;

    const auto a = input->getGainDecibels();
    const auto b = output->getGainDecibels();
    // The centre is the midpoint in dB: input -6 and output +2 give -2.
    linkCentre = a + (b - a) * 0.5f;
    linkActive = true;

    // Bracketing a gesture on the input's index lets gainMoved pass its gesture test; with the
    // centre just taken, the output's target, 2 × -2 - (-6) = 2 dB, equals its own gain.
    const auto index = input->getParameterIndex();
    parameterGestureChanged (index, true);
    gainMoved (*input, input->getValue());
    parameterGestureChanged (index, false);
}

void InOutGainManager::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Starting succeeds only when the slot holds -1, and ending only when it holds this index, so
    // a second parameter's gesture can neither take nor free another's.
    auto expected = gestureIsStarting ? -1 : parameterIndex;
    gestureParameterIndex.compare_exchange_strong (expected, gestureIsStarting ? parameterIndex : -1);
}

void InOutGainManager::parameterValueChanged (int, float) {}

void InOutGainManager::gainMoved (GainMacroParameter& macro, float normalisedValue)
{
    if (suspended.load() || !linkActive.load())
        return;

    const auto index = macro.getParameterIndex();

    // Only the macro that holds the gesture and is the front's parameter at its own index drives
    // the link; a macro placed on the rack, or moved outside the gesture, is ignored.
    if (index < 0 || index != gestureParameterIndex.load() || front.getParameters()[index] != &macro)
        return;

    auto* input = inputGainMacro.load();
    auto* output = outputGainMacro.load();
    auto* partner = &macro == input ? output : (&macro == output ? input : nullptr);

    if (partner == nullptr)
        return;

    // The partner mirrors the moved gain around the centre, so the sum stays twice the centre:
    // with the centre at -2 dB and the input moved to -5 dB, the output is set to 1 dB.
    const auto target = partner->toNormalisedValue (2.0f * linkCentre.load() - macro.getGainDecibels (normalisedValue));

    if (target != partner->getValue())
        partner->setValueNotifyingHost (target);
}

//==============================================================================
void InOutGainManager::macroSettingsChanged (MacroParameter*)
{
    // Outside a restore, a settings change on either gain macro marks the rack's current preset
    // modified.
    if (suppressPresetModified)
        return;

    if (auto* presets = rack.getRackPresets())
        presets->setCurrentPresetWasModified (true);
}

void InOutGainManager::macroUsedInFinalProductChanged (MacroParameter* macro)
{
    // The reset is posted to the message thread, where the prompt runs; weak references drop it
    // when the manager or the macro is gone by then.
    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<InOutGainManager> (this),
         weakMacro = juce::WeakReference<MacroParameter> (macro)]
        {
            auto* self = weakThis.get();
            auto* gainMacro = dynamic_cast<GainMacroParameter*> (weakMacro.get());

            if (self != nullptr && gainMacro != nullptr)
                self->resetAfterUseChanged (*gainMacro);
        });
}

void InOutGainManager::resetAfterUseChanged (GainMacroParameter& macro)
{
    if (macro.isAddedToPlugin() || (&macro != inputGainMacro.load() && &macro != outputGainMacro.load()))
        return;

    const auto gain = macro.getGainDecibels();

    // A gain within ±3 dB resets with no prompt: 2.5 dB resets at once, while -4 dB asks first and
    // names the -4.00 dB change.
    if (std::abs (gain) <= silentResetDecibels)
    {
        macro.resetRange();
        return;
    }

    if (!prompt)
        return;

    // The range is reset only when the prompt is dismissed and the macro still exists.
    prompt ("Reset Gain",
            "This action requires resetting the connected gain parameter.\n Your gain will be adjusted by "
                + juce::String (gain, 2) + " dB.",
            "Continue",
            [weakMacro = juce::WeakReference<MacroParameter> (&macro)]
            {
                if (auto* gainMacro = dynamic_cast<GainMacroParameter*> (weakMacro.get()))
                    gainMacro->resetRange();
            });
}
} // namespace Tessavon::FxRack
