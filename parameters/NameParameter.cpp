/*
 * Holds a macro's list of names and an atomic value that picks one. setValue may run on any thread
 * and only stores the value and queues an update. The update then runs on the message thread,
 * compares the picked name with the one last announced, and on a difference tells the macro's type
 * listeners and the host. setNames publishes a range of 0 ... count - 1 through an atomic pointer
 * to ranges kept for the object's life. Linking and unlinking an assignment is done by
 * setMacroAssignment and by the destructor.
 */
#include "parameters/NameParameter.h"

#include "parameters/MacroAssignableParameter.h"

#include <cmath>

namespace Tessavon::FxRack
{
NameParameter::NameParameter (MacroParameter& owningMacro, const juce::ParameterID& parameterId,
                              const juce::String& parameterName)
    : juce::RangedAudioParameter (parameterId, parameterName)
    , macro (owningMacro)
{
    // Starts with the range 0 ... 1.
    publishRange (1.0f);
}

NameParameter::~NameParameter()
{
    // Let a controlling macro drop its assignment; the link is cleared first so that the
    // assignment's own unlinking finds nothing left to do.
    if (auto* assignment = mappedAssignment.get())
    {
        auto* controller = assignment->getMacro();
        mappedAssignment = nullptr;
        isMapped = false;

        if (controller != nullptr)
            controller->removeAssignedParameter (this, nullptr, false);
    }

    // Drops any queued announcement before the members it reads are destroyed.
    cancelPendingUpdate();
}

float NameParameter::getValue() const
{
    return value.load();
}

void NameParameter::setValue (float newValue)
{
    value.store (newValue);
    triggerAsyncUpdate();
}

float NameParameter::getDefaultValue() const
{
    return 0.0f;
}

int NameParameter::getNumSteps() const
{
    return names.size();
}

bool NameParameter::isDiscrete() const
{
    return true;
}

juce::String NameParameter::getText (float normalisedValue, int maximumStringLength) const
{
    if (maximumStringLength < 1)
        return {};

    const auto numChoices = juce::jmax (1, names.size());
    // With names {A, B, C}, a value of 0.5 gives position 1, which is B. With no names, position 0
    // fails the bounds check and gives an empty string, and NaN fails it as well.
    const auto position = std::nearbyint ((float) (numChoices - 1) * normalisedValue);

    if (!(position >= 0.0f && position < (float) names.size()))
        return {};

    return names[(int) position].substring (0, maximumStringLength);
}

float NameParameter::getValueForText (const juce::String& text) const
{
    const auto numNames = names.size();

    if (numNames <= 1)
        return 0.0f;

    // With three names, "C" gives 2 / 2 = 1.
    return (float) names.indexOf (text) / (float) (numNames - 1);
}

const juce::NormalisableRange<float>& NameParameter::getNormalisableRange() const
{
    return *range.load();
}

void NameParameter::publishRange (float end)
{
    // Ranges are keyed by their end, so a count seen before reuses the pointer already published.
    auto& slot = rangesByEnd[end];

    if (slot == nullptr)
        slot = std::make_unique<const juce::NormalisableRange<float>> (0.0f, end, 1.0f);

    range.store (slot.get());
}

void NameParameter::callMacroTypeListeners (const std::function<void (MacroParameter::TypeListener&)>& callback)
{
    macro.callTypeListeners (callback);
}

void NameParameter::setNames (const juce::StringArray& newNames)
{
    if (newNames == names)
        return;

    names = newNames;
    // Zero or one name would make an empty range, so the end is raised to 0.1; four names give an
    // end of 3.
    publishRange (juce::jmax (0.1f, (float) (names.size() - 1)));

    // The controlling macro's listeners hear about the mapped name change before this macro's own
    // listeners hear about its names.
    if (auto* assignment = mappedAssignment.get())
        if (auto* controller = assignment->getMacro())
            controller->callTypeListeners ([this] (MacroParameter::TypeListener& l)
                                           { l.mappedNameParameterChanged (&macro); });

    callMacroTypeListeners ([this] (MacroParameter::TypeListener& l) { l.macroNamesChanged (&macro); });
}

MacroAssignableParameter* NameParameter::getMacroAssignment() const
{
    return mappedAssignment.get();
}

void NameParameter::setMacroAssignment (MacroAssignableParameter* assignment)
{
    // Setting the same assignment again changes nothing and notifies nobody.
    if (assignment == mappedAssignment.get())
        return;

    // The shown name is read before the link changes, so unlinking reduces the list to that one
    // name.
    const auto shownName = getText (getValue(), 255);
    mappedAssignment = assignment;
    isMapped = assignment != nullptr;

    const auto mapped = isMapped;
    callMacroTypeListeners ([mapped] (MacroParameter::TypeListener& l) { l.nameMappingChanged (mapped); });

    if (!isMapped)
        setNames (juce::StringArray (shownName));
}

void NameParameter::handleAsyncUpdate()
{
    // Reads at most 255 characters, the same limit setMacroAssignment uses.
    const auto shownName = getText (getValue(), 255);

    if (shownName == displayedName)
        return;

    displayedName = shownName;
    callMacroTypeListeners ([this] (MacroParameter::TypeListener& l) { l.macroDisplayNameChanged (&macro); });
    // Tells the host that the parameter info changed, so it can refresh the shown name.
    macro.getProcessorFront().updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
}
} // namespace Tessavon::FxRack
