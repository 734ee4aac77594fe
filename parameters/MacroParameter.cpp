/*
 * Implements a rack macro as a host parameter that forwards each value change and gesture to its
 * assignments. Every change to the assignments, type or host range builds a new immutable
 * PushState and publishes it through an atomic pointer, which pushes and the conversion helpers
 * read inside a RealtimeReadGate read scope. Replaced snapshots and removed assignments go to the
 * gate's retire instead of being freed at once, so a push still reading them stays valid. Type
 * settings live in MacroTypeSettings.
 */
#include "parameters/MacroParameter.h"

#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroSettingsState.h"
#include "parameters/NameParameter.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

namespace Tessavon
{
namespace
{
// Pads to at least two digits: 3 gives "03", 12 stays "12", 123 stays "123".
juce::String twoDigits (int number)
{
    return juce::String (number).paddedLeft ('0', 2);
}

const juce::Identifier& parameterProperty()
{
    static const juce::Identifier id{"parameter"};
    return id;
}

juce::NormalisableRange<float> toFloatRange (const juce::NormalisableRange<double>& range)
{
    return {(float) range.start, (float) range.end, (float) range.interval, (float) range.skew, false};
}

// Uses the classic locale so the decimal mark is a dot whatever the global locale: 2.5 with 3
// decimals gives "2.500".
juce::String fixedDecimals (double number, int decimals)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (decimals) << number;
    return stream.str();
}
} // namespace

MacroParameter::MacroParameter (juce::AudioProcessor& front, MacroRackContext& owningRack, int macroIndex,
                                const juce::ParameterID& parameterId)
    : juce::RangedAudioParameter (parameterId, "Macro " + twoDigits (macroIndex + 1))
    , defaultName ("Macro " + twoDigits (macroIndex + 1))
    , defaultRange (0.0f, 100.0f, 0.01f, 1.0f)
    , processorFront (front)
    , rack (owningRack)
    , index (macroIndex)
    , hostRange (defaultRange)
    , settings (defaultRange)
{
    // The name parameter's number comes from the ID's trailing digits, not from macroIndex: an ID
    // ending in 4 gives "Macro 05 Name" whatever the index.
    const auto nameNumber = twoDigits (parameterId.getParamID().getTrailingIntValue() + 1);
    nameParameter = std::make_unique<FxRack::NameParameter> (
        *this, juce::ParameterID{parameterId.getParamID() + "_name", 0}, "Macro " + nameNumber + " Name");
    nameParameter->setNames (juce::StringArray (defaultName));

    // A first snapshot is published here because pushes and the conversion helpers dereference
    // pushState without a null check.
    publishPushState();
    // The macro listens to itself, so a host change reaches parameterValueChanged and is pushed to
    // the assignments.
    addListener (this);

    // The master's shared pointer is made lazily and without a lock; make it here, so that
    // weak references taken later on other threads (setName) only copy it.
    const juce::WeakReference<MacroParameter> firstReference (this);
}

MacroParameter::~MacroParameter()
{
    // Type listeners hear of the deletion while the macro still works; clearing the weak master
    // then makes weak references to it read null.
    typeListeners.call ([this] (TypeListener& l) { l.macroAboutToBeDeleted (this); });
    masterReference.clear();
    removeListener (this);
    typeListeners.clear();

    // A macro that drives this one must not push into it any more.
    if (auto* controller = getAssignedMacro())
        controller->removeAssignedParameter (this, nullptr, false);

    // Emptied and republished before any target is released, so no later push reaches a target
    // being detached.
    assignmentByTarget.clear();
    auto removed = std::move (assignments);
    assignments.clear();
    publishPushState();

    for (auto& assignment : removed)
        releaseAssignment (*assignment);

    // Retired as shared pointers, so an assignment a push still uses is freed only after that push
    // leaves its scope.
    while (!removed.empty())
    {
        pushGate.retire (std::shared_ptr<const MacroAssignableParameter> (std::move (removed.back())));
        removed.pop_back();
    }

    assignmentCallbacks.clear();
    nameParameter.reset();
}

//==============================================================================
float MacroParameter::getValue() const
{
    return value.load (std::memory_order_relaxed);
}

void MacroParameter::setValue (float newValue)
{
    value.store (newValue, std::memory_order_relaxed);
}

float MacroParameter::getDefaultValue() const
{
    auto initial = 0.0f;

    switch (type)
    {
        case button:
            initial = settings.getInitialButtonValue() ? 1.0f : 0.0f;
            break;
        case list:
            initial = (float) settings.getInitialListItemIndex();
            break;
        case knob:
            initial = (float) settings.getInitialKnobValue();
            break;
        default:
            break;
    }

    // The initial setting is in host units, clamped, then normalised: a five-item list with
    // initial index 3 has range 0 ... 4 and gives 0.75.
    return hostRange.convertTo0to1 (juce::jlimit (hostRange.start, hostRange.end, initial));
}

juce::String MacroParameter::getName (int maximumStringLength) const
{
    // Null once the destructor has reset the name parameter, which it does last.
    if (nameParameter == nullptr)
        return {};

    return nameParameter->getText (nameParameter->getValue(), maximumStringLength);
}

juce::String MacroParameter::getLabel() const
{
    return type == knob ? settings.getUnit() : juce::String();
}

int MacroParameter::getNumSteps() const
{
    switch (type)
    {
        case button:
            return 2;
        case list:
            return settings.getListItems().size();
        default:
            break;
    }

    // Knobs count legal values from the settings' double range: 0 ... 10 in steps of 0.5 gives
    // floor (20) + 1 = 21; a NaN interval or a count too large for int reports the int maximum.
    const auto& range = settings.getKnobRange();

    if (!(range.interval > 0.0))
        return std::numeric_limits<int>::max();

    const auto steps = std::floor ((range.end - range.start) / range.interval) + 1.0;
    return steps >= (double) std::numeric_limits<int>::max() || !std::isfinite (steps) ? std::numeric_limits<int>::max()
                                                                                       : (int) steps;
}

bool MacroParameter::isDiscrete() const
{
    return isListLike();
}

juce::String MacroParameter::getText (float normalisedValue, int) const
{
    const auto v = (double) hostRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue));

    switch (type)
    {
        case list:
            // A list of 4 items shows item 1 for 0.4, as 0.4 × 3 = 1.2 rounds to 1.
            return settings.getListItems()[choiceIndex (list, normalisedValue, settings.getListItems().size())];
        case button:
            return choiceIndex (button, normalisedValue, 2) == 0 ? settings.getButtonOffText()
                                                                 : settings.getButtonOnText();
        default:
            break;
    }

    // Below one decimal the value is rounded in the current rounding mode: 42.6 gives "43";
    // otherwise 42.6 with 2 decimals gives "42.60".
    if (settings.getNumDecimals() < 1)
        return juce::String ((juce::int64) std::nearbyint (v));

    return fixedDecimals (v, settings.getNumDecimals());
}

float MacroParameter::getValueForText (const juce::String& text) const
{
    switch (type)
    {
        case button:
            // Only an exact match of the on text gives 1; any other text, the off text included,
            // gives 0.
            return text == settings.getButtonOnText() ? 1.0f : 0.0f;
        case list:
        {
            const auto item = settings.getListItems().indexOf (text);
            // Text that names no item keeps the current value; item 2 of 5 gives 0.5 through the
            // range 0 ... 4.
            return item < 0 ? getValue() : hostRange.convertTo0to1 ((float) item);
        }
        default:
            // Knob text is read as a number in host units and normalised through the host range.
            return hostRange.convertTo0to1 ((float) text.getDoubleValue());
    }
}

bool MacroParameter::isMetaParameter() const
{
    return true;
}

const juce::NormalisableRange<float>& MacroParameter::getNormalisableRange() const
{
    return hostRange;
}

//==============================================================================
void MacroParameter::publishPushState()
{
    // The snapshot holds raw pointers; the owning vector keeps them alive, and removed ones are
    // retired through the gate rather than deleted.
    auto next = std::make_shared<PushState>();
    next->type = type;
    next->range = hostRange;

    for (auto& assignment : assignments)
        next->assignments.push_back (assignment.get());

    // The owner is swapped before the raw pointer is published, and the old snapshot goes to the
    // gate, so a push that loaded it stays valid.
    auto previous = std::exchange (currentPushState, std::move (next));
    pushState.store (currentPushState.get());
    pushGate.retire (std::move (previous));
}

float MacroParameter::toRealValue (float normalisedValue) const noexcept
{
    const RealtimeReadGate::ReadScope scope (pushGate);
    // Input is clamped to 0 ... 1: with range 0 ... 100 and skew 1, 0.25 gives 25.
    return pushState.load()->range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

float MacroParameter::toNormalisedValue (float realValue) const noexcept
{
    const RealtimeReadGate::ReadScope scope (pushGate);
    const auto& range = pushState.load()->range;
    // Snapped before normalising: on a five-item list range 0 ... 4, 2.6 snaps to 3 and gives
    // 0.75.
    return range.convertTo0to1 (range.snapToLegalValue (realValue));
}

bool MacroParameter::hasAssignmentOf (const juce::AudioProcessorParameter* target) const noexcept
{
    const RealtimeReadGate::ReadScope scope (pushGate);

    for (const auto* assignment : pushState.load()->assignments)
        if (assignment->getTarget() == target)
            return true;

    return false;
}

void MacroParameter::retireAfterPushes (std::shared_ptr<const void> garbage)
{
    pushGate.retire (std::move (garbage));
}

void MacroParameter::pushValue (float normalisedValue)
{
    // NaN is dropped rather than clamped; other values are clamped to 0 ... 1.
    if (std::isnan (normalisedValue))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, normalisedValue);
    const RealtimeReadGate::ReadScope scope (pushGate);
    // Type, range and assignments come from one snapshot, so a push in progress sees a matching
    // set even while setType or an assignment change runs.
    const auto& state = *pushState.load();

    for (auto* assignment : state.assignments)
    {
        if (state.type == list || state.type == button)
            assignment->applyListValue (clamped, state.type);
        else
            assignment->applyMacroValue (state.range, clamped);
    }
}

void MacroParameter::parameterValueChanged (int, float newValue)
{
    pushValue (newValue);
}

void MacroParameter::parameterGestureChanged (int, bool gestureIsStarting)
{
    const RealtimeReadGate::ReadScope scope (pushGate);

    for (auto* assignment : pushState.load()->assignments)
    {
        auto* target = assignment->getTarget();

        // Assignments without a target or a target processor get no gestures.
        if (target == nullptr || assignment->getTargetProcessor() == nullptr)
            continue;

        if (gestureIsStarting)
            target->beginChangeGesture();
        else
            target->endChangeGesture();
    }
}

//==============================================================================
std::unique_ptr<MacroAssignableParameter>
MacroParameter::createAssignableParameter (juce::RangedAudioParameter* target, juce::AudioProcessor* targetProcessor,
                                           bool startAtCurrentValue)
{
    return std::make_unique<MacroAssignableParameter> (this, target, targetProcessor, startAtCurrentValue);
}

void MacroParameter::writeToTree (juce::ValueTree& node) const
{
    MacroSettingsState::write (*this, node);
}

void MacroParameter::restoreFromTree (const juce::ValueTree& node)
{
    MacroSettingsState::restore (*this, node);
}

bool MacroParameter::drives (const MacroParameter& other) const
{
    // Depth first through target macros: if A drives B and B drives C, A drives C;
    // addAssignedParameter refuses loops, so the recursion ends.
    for (const auto& assignment : assignments)
    {
        if (auto* targetMacro = dynamic_cast<MacroParameter*> (assignment->getTarget()))
            if (targetMacro == &other || targetMacro->drives (other))
                return true;
    }

    return false;
}

int MacroParameter::choiceIndex (int macroType, float normalisedValue, int numChoices) noexcept
{
    if (numChoices < 2 || std::isnan (normalisedValue))
        return 0;

    const auto v = juce::jlimit (0.0f, 1.0f, normalisedValue);

    // A button is on from the middle up; a list takes the nearest entry, as hosts take the index
    // of a choice parameter.
    if (macroType == button)
        return v < 0.5f ? 0 : 1;

    // A list of 4 with 0.9 gives roundToInt (2.7) = 3; the outer limit keeps the result in 0 ... n
    // − 1.
    return juce::jlimit (0, numChoices - 1, juce::roundToInt ((double) v * (numChoices - 1)));
}

int MacroParameter::listMapSize() const noexcept
{
    return type == list ? settings.getListItems().size() : 2;
}

MacroAssignableParameter* MacroParameter::addAssignedParameter (juce::RangedAudioParameter* target,
                                                                juce::AudioProcessor* targetProcessor)
{
    if (target == nullptr || target == this)
        return nullptr;

    // A target already assigned returns its existing assignment, so assigning twice never
    // duplicates it.
    if (const auto found = assignmentByTarget.find (target); found != assignmentByTarget.end())
        return found->second;

    auto* targetMacro = dynamic_cast<MacroParameter*> (target);

    // Refusing a target macro that drives this one keeps the assignment graph free of loops, which
    // drives relies on.
    if (targetMacro != nullptr && targetMacro->drives (*this))
        return nullptr;

    auto created = createAssignableParameter (target, targetProcessor, false);
    auto* assignment = created.get();

    if (isListLike())
    {
        assignment->resizeListMap (listMapSize());
        assignment->fillDefaultListMap();
    }

    assignments.push_back (std::move (created));
    assignmentByTarget[target] = assignment;
    // Published before the notice below, so its push already reaches the new target.
    publishPushState();

    target->addListener (&assignmentListener);
    // This also pushes the current value, so the new target jumps to the macro's mapping at once.
    notifyAssignmentsChanged();

    // A target macro records this macro as its controller unless it already does.
    if (targetMacro != nullptr && targetMacro->getAssignedMacro() != this)
        targetMacro->setAssignedMacro (this);

    return assignments.back().get();
}

// Undoes what addAssignedParameter linked: the target listener, and the target macro's controller
// only while that is still this macro.
void MacroParameter::releaseAssignment (MacroAssignableParameter& assignment)
{
    auto* target = assignment.getTarget();

    if (target == nullptr)
        return;

    target->removeListener (&assignmentListener);

    if (auto* targetMacro = dynamic_cast<MacroParameter*> (target))
        if (targetMacro->getAssignedMacro() == this)
            targetMacro->setAssignedMacro (nullptr);
}

void MacroParameter::removeAssignedParameter (juce::RangedAudioParameter* target, juce::AudioProcessor*, bool notify)
{
    const auto found = assignmentByTarget.find (target);

    if (found == assignmentByTarget.end())
        return;

    target->removeListener (&assignmentListener);

    const auto position =
        std::find_if (assignments.begin(), assignments.end(), [&] (const auto& a) { return a.get() == found->second; });
    // Held in a shared pointer so it can be retired once the snapshot without it is published; a
    // push that loaded the older snapshot may still call into it.
    std::shared_ptr<const MacroAssignableParameter> removed = std::move (*position);
    assignments.erase (position);
    publishPushState();

    if (auto* targetMacro = dynamic_cast<MacroParameter*> (target))
        if (targetMacro->getAssignedMacro() == this)
            targetMacro->setAssignedMacro (nullptr);

    assignmentByTarget.erase (target);

    // With false no push or listener notice follows; a driven macro being destroyed asks its
    // controller this way.
    if (notify)
        notifyAssignmentsChanged();

    pushGate.retire (std::move (removed));
}

void MacroParameter::removeAllAssignedParameters()
{
    // Same order as the destructor: empty, publish, release, then retire; listeners hear of it
    // before the assignments are retired.
    assignmentByTarget.clear();
    auto removed = std::move (assignments);
    assignments.clear();
    publishPushState();

    for (auto& assignment : removed)
        releaseAssignment (*assignment);

    notifyAssignmentsChanged();

    while (!removed.empty())
    {
        pushGate.retire (std::shared_ptr<const MacroAssignableParameter> (std::move (removed.back())));
        removed.pop_back();
    }
}

void MacroParameter::notifyAssignmentsChanged()
{
    // The current value is pushed again through the new snapshot before any listener hears of the
    // change.
    parameterValueChanged (-1, getValue());
    typeListeners.call ([this] (TypeListener& l) { l.macroSettingsChanged (this); });
    typeListeners.call ([this] (TypeListener& l) { l.macroAssignmentsChanged (this); });

    const auto current = getAssignments();

    for (size_t i = 0; i < assignmentCallbacks.size(); ++i)
        assignmentCallbacks[i](current);
}

void MacroParameter::syncListMaps()
{
    if (!isListLike())
        return;

    // The target size is the item count, or 2 for a button; existing entries are kept and new ones
    // are 0.
    const auto size = listMapSize();
    auto resized = false;

    for (auto& assignment : assignments)
    {
        if ((int) assignment->getListMap().size() != juce::jmax (0, size))
        {
            assignment->resizeListMap (size);
            resized = true;
        }
    }

    if (!resized)
        return;

    parameterValueChanged (-1, getValue());
    sendSettingsChanged();
}

bool MacroParameter::isUsedInFinalProduct() const
{
    // Used when the rack finds a node whose parameter property holds this macro's ID.
    return rack.findNodeWithProperty (parameterProperty(), getParameterID()).isValid();
}

bool MacroParameter::isAddedToPlugin() const
{
    return !assignments.empty();
}

bool MacroParameter::usesMidPointSkew() const
{
    return true;
}

MacroParameter::AssignmentList MacroParameter::getAssignments() const
{
    AssignmentList list;

    for (auto& assignment : assignments)
        list.push_back (assignment.get());

    return list;
}

MacroAssignableParameter* MacroParameter::getAssignment (juce::RangedAudioParameter* target) const
{
    const auto found = assignmentByTarget.find (target);
    return found == assignmentByTarget.end() ? nullptr : found->second;
}

//==============================================================================
void MacroParameter::setName (const juce::StringArray& names)
{
    // On the message thread the names are applied at once and the host is told the parameter info
    // changed.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        nameParameter->setNames (names);
        updateHostDisplay();
        return;
    }

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Posted with a weak reference, so the update is skipped when the macro is gone before it
    // runs.
    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<MacroParameter> (this), names]
        {
            if (auto* macro = weakThis.get())
                macro->setName (names);
        });
}

void MacroParameter::updateHostDisplay()
{
    processorFront.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
}

void MacroParameter::refreshHostRange()
{
    switch (type)
    {
        case button:
            hostRange = juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f);
            break;
        // A list spans 0 ... n − 1 in steps of 1, with at least 0 ... 1: 3 items give 0 ... 2, 0
        // or 1 item give 0 ... 1.
        case list:
            hostRange = juce::NormalisableRange<float> (
                0.0f, (float) (juce::jmax (settings.getListItems().size(), 2) - 1), 1.0f);
            break;
        case knob:
            hostRange = toFloatRange (settings.getKnobRange());
            break;
        default:
            hostRange = defaultRange;
            break;
    }

    // Republished so pushes map through the new range, then the host is told parameter info
    // changed.
    publishPushState();
    updateHostDisplay();
}

void MacroParameter::addTypeListener (TypeListener* listener)
{
    typeListeners.add (listener);
}

void MacroParameter::removeTypeListener (TypeListener* listener)
{
    typeListeners.remove (listener);
}

void MacroParameter::callTypeListeners (const std::function<void (TypeListener&)>& callback)
{
    typeListeners.call (callback);
}

void MacroParameter::addAssignmentCallback (AssignmentCallback callback)
{
    assignmentCallbacks.push_back (std::move (callback));
}

void MacroParameter::sendSettingsChanged()
{
    typeListeners.call ([this] (TypeListener& l) { l.macroSettingsChanged (this); });
}

//==============================================================================
void MacroParameter::setType (int newType)
{
    if (newType == type)
        return;

    type = newType;
    // Range and snapshot first, then type listeners, then list maps; entries added by that resize
    // are 0, not spread like those of a fresh assignment.
    refreshHostRange();
    typeListeners.call ([this, newType] (TypeListener& l) { l.macroTypeChanged (this, newType); });
    syncListMaps();
}

void MacroParameter::setKnobRange (double start, double end, double interval, double skew)
{
    // Each setter acts only when the settings report a change; true also rebuilds the host range,
    // republishes the snapshot and tells the host, false only tells the type listeners.
    if (settings.setKnobRange (start, end, interval, skew, defaultRange))
        applySettingsChange (true);
}

void MacroParameter::setKnobLinear (bool shouldBeLinear)
{
    if (settings.setKnobLinear (shouldBeLinear))
        applySettingsChange (true);
}

void MacroParameter::setKnobValueAtMidPoint (double newMidPoint)
{
    if (settings.setKnobValueAtMidPoint (newMidPoint))
        applySettingsChange (false);
}

void MacroParameter::setUnit (const juce::String& newUnit)
{
    if (settings.setUnit (newUnit))
        applySettingsChange (true);
}

void MacroParameter::setNumDecimals (int newNumDecimals)
{
    if (settings.setNumDecimals (newNumDecimals))
        applySettingsChange (true);
}

void MacroParameter::setInitialKnobValue (double newValue)
{
    if (settings.setInitialKnobValue (newValue))
        applySettingsChange (false);
}

void MacroParameter::setListItems (const juce::StringArray& newItems)
{
    if (settings.setListItems (newItems))
    {
        // The maps are resized after the listeners hear of the new items, and syncListMaps may
        // send a second settings notice.
        applySettingsChange (true);
        syncListMaps();
    }
}

void MacroParameter::setInitialListItemIndex (int newIndex)
{
    if (settings.setInitialListItemIndex (newIndex))
        applySettingsChange (false);
}

void MacroParameter::setButtonTexts (const juce::String& onText, const juce::String& offText)
{
    if (settings.setButtonTexts (onText, offText))
        applySettingsChange (false);
}

void MacroParameter::setInitialButtonValue (bool shouldBeOn)
{
    if (settings.setInitialButtonValue (shouldBeOn))
        applySettingsChange (false);
}

void MacroParameter::setButtonHoldOnly (bool shouldHoldOnly)
{
    if (settings.setButtonHoldOnly (shouldHoldOnly))
        applySettingsChange (false);
}

void MacroParameter::applySettingsChange (bool changesHostRange)
{
    if (changesHostRange)
        refreshHostRange();

    sendSettingsChanged();
}
} // namespace Tessavon
