/*
 * Builds and reads a module node's saved-state tree. write makes the root with the uuid, a
 * "ZibboProperties" child and a "PARAMS" child holding one record per preset parameter; the other
 * functions each read or add one part of that tree. On restore, applyParameters matches each
 * record to a parameter through ParameterLookup, while saved UI values are matched by name and
 * custom states are handed back by id. Every call into the module's custom-state functions is
 * preceded by a check of the caller's stillRegistered, so a module that stops being registered
 * partway through gets no further calls. All functions are static and share no state.
 */
#include "modules/host/state/ModuleNodeState.h"

#include "common/StateCaps.h"
#include "common/StoredValue.h"
#include "modules/host/state/RecordText.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace Tessavon::FxRack
{
const juce::Identifier ModuleNodeState::rootType{"ZibboParamTree"};
const juce::Identifier ModuleNodeState::propertiesType{"ZibboProperties"};
const juce::Identifier ModuleNodeState::parametersType{"PARAMS"};
const juce::Identifier ModuleNodeState::parameterType{"PARAM"};
const juce::Identifier ModuleNodeState::customStateType{"CppModuleSessionCustomState"};
const juce::Identifier ModuleNodeState::sidechainInputType{"sidechainInput"};
const juce::Identifier ModuleNodeState::sendType{"extdsp_Send"};
const juce::Identifier ModuleNodeState::savedUiPropertiesType{"ZibboSavedUiProperties"};

namespace
{
const juce::Identifier uuidProperty{"uuid"};
const juce::Identifier filterTypeProperty{"oversamplingFilterType"};
const juce::Identifier legacyOversamplingType{"oversampling"};
const juce::Identifier legacyFilterTypeProperty{"currentFilterType"};
const juce::Identifier indexProperty{"index"};
const juce::Identifier paramIdProperty{"paramId"};
const juce::Identifier nameProperty{"name"};
const juce::Identifier valueProperty{"value"};
const juce::Identifier stateIdProperty{"stateId"};
const juce::Identifier dataProperty{"data"};

// Names are written and looked up clipped to the same length, so a long name read back on restore
// still compares equal to the one stored.
constexpr int maximumNameLength = 255;

// Null when the parameter there is not ranged; an out-of-range index also gives null through
// juce::Array's bounds-checked operator[].
juce::RangedAudioParameter* rangedAt (const juce::Array<juce::AudioProcessorParameter*>& parameters, int index)
{
    return dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
}

/** Finds a record's parameter: the one at its index when the id agrees there, else the first with
    its id, else the first with its name. The ids and names are read once, so that a state of many
    records costs time in proportion to its size. */
class ParameterLookup
{
public:
    explicit ParameterLookup (const juce::Array<juce::AudioProcessorParameter*>& parametersToSearch)
        : parameters (parametersToSearch)
    {
        // Walks from the last parameter down, so that for a duplicate id or name the lower index
        // is written last and the map keeps the first one, as find promises.
        for (int i = parameters.size(); --i >= 0;)
        {
            if (auto* parameter = rangedAt (parameters, i))
            {
                byId[parameter->getParameterID()] = parameter;
                byName[parameter->getName (maximumNameLength)] = parameter;
            }
        }
    }

    juce::RangedAudioParameter* find (int index, const juce::String& id, const juce::String& name) const
    {
        // The unsigned cast lets one comparison reject negative indexes too: -1 becomes
        // 4294967295, which is never below the size.
        if ((unsigned int) index < (unsigned int) parameters.size())
            if (auto* parameter = rangedAt (parameters, index);
                parameter != nullptr && parameter->getParameterID() == id)
                return parameter;

        // An index whose parameter has a different id falls through to here, so a record still
        // finds its parameter after others were inserted before it.
        if (const auto found = byId.find (id); found != byId.end())
            return found->second;

        // Names are tried only when no parameter carries the id, which lets a record survive an id
        // change as long as the name stayed.
        const auto found = byName.find (name);
        return found != byName.end() ? found->second : nullptr;
    }

private:
    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    std::unordered_map<juce::String, juce::RangedAudioParameter*> byId, byName;
};
} // namespace

bool ModuleNodeState::isAccepted (const juce::ValueTree& root)
{
    // The children cap holds the saved UI entries too.
    return root.isValid() && root.hasType (rootType) && StateCaps::areChildrenWithinCap (root);
}

juce::ValueTree ModuleNodeState::write (const juce::Uuid& uuid, std::optional<int> filterType,
                                        const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                        const PresetTest& isPresetParameter)
{
    juce::ValueTree root (rootType);
    juce::ValueTree properties (propertiesType);
    root.setProperty (uuidProperty, uuid.toString(), nullptr);

    // Only 0 is stored as "fir"; any other value, 2 as much as 1, is written as "iir".
    if (filterType.has_value())
        properties.setProperty (filterTypeProperty, *filterType == 0 ? "fir" : "iir", nullptr);

    root.addChild (properties, 0, nullptr);

    juce::ValueTree records (parametersType);

    // i counts every parameter in the array, skipped ones included, so the stored index matches
    // the position that ParameterLookup::find checks on restore.
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = rangedAt (parameters, i);

        if (parameter == nullptr || !isPresetParameter (parameter->getParameterID()))
            continue;

        juce::ValueTree record (parameterType);
        record.setProperty (indexProperty, i, nullptr);
        record.setProperty (paramIdProperty, parameter->getParameterID(), nullptr);
        record.setProperty (nameProperty, parameter->getName (maximumNameLength), nullptr);
        // The normalised 0..1 value is stored, not the plain one; applyParameters clamps it back
        // into that range.
        record.setProperty (valueProperty, (double) parameter->getValue(), nullptr);
        records.appendChild (record, nullptr);
    }

    root.addChild (records, 1, nullptr);
    return root;
}

juce::Uuid ModuleNodeState::readUuid (const juce::ValueTree& root)
{
    const auto text = root.getProperty (uuidProperty).toString();
    // A missing or empty property gives the null uuid; any other text goes to juce::Uuid's string
    // constructor unchanged.
    return text.isNotEmpty() ? juce::Uuid (text) : juce::Uuid::null();
}

bool ModuleNodeState::parseFilterType (const juce::ValueTree& holder, const juce::Identifier& name, int& result)
{
    const auto* value = holder.getPropertyPointer (name);

    if (value == nullptr)
        return false;

    if (value->isString())
    {
        // Blanks are trimmed and the case is folded before comparing, so " FIR " reads as 0.
        const auto text = value->toString().trim().toLowerCase();

        if (text == "fir" || text == "filterhalfbandfirequiripple")
            result = 0;
        else if (text == "iir" || text == "filterhalfbandpolyphaseiir")
            result = 1;
        else
            return false;

        return true;
    }

    // Only integer variants are taken; a value stored as a double, even 1.0, is refused here.
    if (value->isInt() || value->isInt64())
    {
        const auto number = (juce::int64) *value;

        // Out-of-range numbers such as 2 are refused rather than narrowed to a valid type.
        if (number != 0 && number != 1)
            return false;

        result = (int) number;
        return true;
    }

    return false;
}

std::optional<int> ModuleNodeState::readFilterType (const juce::ValueTree& root)
{
    int result = 0;
    const auto properties = root.getChildWithName (propertiesType);

    if (properties.isValid() && properties.hasProperty (filterTypeProperty))
    {
        // A value that is there but unreadable does not fall back to the legacy place.
        if (parseFilterType (properties, filterTypeProperty, result))
            return result;

        return std::nullopt;
    }

    // The legacy child is consulted only when the properties have no filter-type property at all.
    const auto legacy = root.getChildWithName (legacyOversamplingType);

    if (legacy.isValid() && parseFilterType (legacy, legacyFilterTypeProperty, result))
        return result;

    return std::nullopt;
}

void ModuleNodeState::applyParameters (const juce::ValueTree& root,
                                       const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                       const PresetTest& isPresetParameter)
{
    const auto records = root.getChildWithName (parametersType);
    // The lookup tables are built once per call, from the parameters as they are now.
    const ParameterLookup lookup (parameters);

    for (const auto& record : records)
    {
        const auto id = record.getProperty (paramIdProperty).toString();

        // Records for ids the test rejects are ignored, even when a matching parameter exists.
        if (!isPresetParameter (id))
            continue;

        // -1 is passed as the fallback for a missing or unreadable index, and find treats a
        // negative index as no index, going straight to id and name.
        auto* target = lookup.find (StoredValue::toInt (record.getPropertyPointer (indexProperty), -1), id,
                                    record.getProperty (nameProperty).toString());

        // A record without a usable value keeps the parameter as it is.
        const auto normalised =
            StoredValue::toDouble (record.getPropertyPointer (valueProperty), std::numeric_limits<double>::quiet_NaN());

        // The NaN fallback fails std::isfinite, so a missing value is skipped; infinite values are
        // skipped the same way.
        if (target == nullptr || !std::isfinite (normalised))
            continue;

        // The gesture brackets each restored value as a single edit for the host; values outside
        // 0..1 are clamped, so 1.3 becomes 1.0.
        target->beginChangeGesture();
        target->setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, normalised));
        target->endChangeGesture();
    }
}

void ModuleNodeState::writeSavedUiValues (juce::ValueTree& root, const juce::OwnedArray<SavedStateUiComponent>& entries)
{
    if (entries.isEmpty())
        return;

    // Needs the properties child that write created; on a tree without it, nothing is saved.
    auto properties = root.getChildWithName (propertiesType);

    if (!properties.isValid())
        return;

    auto savedUi = properties.getOrCreateChildWithName (savedUiPropertiesType, nullptr);

    // Every call appends new records, so writing twice into one tree stores each name twice.
    for (const auto* entry : entries)
        savedUi.appendChild (juce::ValueTree (parameterType, {{nameProperty, entry->getName()},
                                                              {valueProperty, (double) entry->readValue()}}),
                             nullptr);
}

void ModuleNodeState::readSavedUiValues (const juce::ValueTree& root, juce::OwnedArray<SavedStateUiComponent>& entries)
{
    auto properties = root.getChildWithName (propertiesType);

    if (!properties.isValid())
        return;

    // Records that share a name all go to the same entry, one after another, so the last record
    // wins.
    for (const auto& record : properties.getOrCreateChildWithName (savedUiPropertiesType, nullptr))
    {
        const auto name = record.getProperty (nameProperty).toString();
        auto* entry = [&]() -> SavedStateUiComponent*
        {
            for (auto* existing : entries)
                if (existing->getName() == name)
                    return existing;

            // A name not yet known gets a new entry, which the array owns from then on.
            return entries.add (std::make_unique<SavedStateUiComponent> (name));
        }();

        // A record without a readable value sets its entry to 0.
        entry->setValue (StoredValue::toFloat (record.getPropertyPointer (valueProperty), 0.0f));
    }
}

void ModuleNodeState::writeCustomStates (juce::ValueTree& root, const CppModuleProcessor& module,
                                         const std::function<bool()>& stillRegistered)
{
    if (!stillRegistered())
        return;

    const auto count = module.getNumCustomStates();

    for (int i = 0; i < count; ++i)
    {
        // The buffer is cleared on every pass, so the module writes each id into zeroed memory.
        CppFx::RecordText idBuffer = {};

        if (!stillRegistered() || !module.getCustomStateId (i, idBuffer, (int) sizeof (idBuffer)))
            continue;

        const auto id = readRecordText (idBuffer);

        if (id.isEmpty())
            continue;

        // The size is asked for with the raw buffer the module filled, not with the converted
        // string.
        const auto size = stillRegistered() ? module.getCustomStateSize (idBuffer) : 0;

        // A size of zero or less, including the 0 given when no longer registered, stores nothing.
        if (size < 1)
            continue;

        // The zero-filled block is exactly as large as reported, and the same size is passed to
        // getCustomState as its capacity.
        juce::MemoryBlock data ((size_t) size, true);

        // A failed read leaves no record, so a partly filled block is never stored.
        if (!stillRegistered() || !module.getCustomState (idBuffer, data.getData(), size))
            continue;

        juce::ValueTree state (customStateType);
        state.setProperty (stateIdProperty, id, nullptr);
        state.setProperty (dataProperty, data, nullptr);
        // Custom states sit directly under the root, beside the properties and "PARAMS", which is
        // where readCustomStates looks for them.
        root.appendChild (state, nullptr);
    }
}

void ModuleNodeState::readCustomStates (const juce::ValueTree& root, CppModuleProcessor& module,
                                        const std::function<bool()>& stillRegistered)
{
    // Only the root's direct children are scanned; children of other types are passed over by the
    // type test below.
    for (const auto& state : root)
    {
        if (!state.hasType (customStateType))
            continue;

        const auto id = state.getProperty (stateIdProperty).toString();
        const auto* data = state.getProperty (dataProperty).getBinaryData();

        if (id.isEmpty() || data == nullptr || data->getSize() < 1 || !stillRegistered())
            continue;

        module.setCustomState (id.toRawUTF8(), data->getData(), (int) data->getSize());
    }
}
} // namespace Tessavon::FxRack
