/*
 * Builds a module's host-side parameters. It reuses a parameter the processor already has under an
 * id, or creates one from the module's descriptor. It registers each new parameter with the
 * processor, the shared id map and the listener, and it remembers which descriptor gives latency
 * and in what unit. The constructor picks up any existing "device/enabled" parameter. The adds
 * follow, and finish must come last so that it creates the enabled parameter when none exists and
 * records its final index. Static helpers read a module type's descriptors, convert latency values
 * to samples and find a mix parameter.
 */
#include "modules/host/state/ModuleHostParameters.h"

#include "modules/dsp/ModuleRegistry.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
const juce::String enabledParameterId{"device/enabled"};

bool isToggleWidget (const juce::String& widgetType)
{
    // An empty widget type counts as a toggle, so an untyped 0 to 1 parameter with step 1 becomes
    // a boolean.
    return widgetType.isEmpty() || widgetType == "toggle" || widgetType == "button";
}
} // namespace

ModuleHostParameters::ModuleHostParameters (juce::AudioProcessor& processorToUse,
                                            std::map<juce::String, juce::AudioProcessorParameter*>& byId,
                                            juce::AudioProcessorParameter::Listener& listenerToUse)
    : processor (processorToUse)
    , parametersById (byId)
    , listener (listenerToUse)
{
    // Picks up an enabled parameter the processor already has, so that finish does not add a
    // second one.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == enabledParameterId)
                enabledParameter = ranged;
}

juce::RangedAudioParameter* ModuleHostParameters::findParameter (const juce::String& id) const
{
    // A linear scan over the processor's parameters that skips any that are not ranged; the first
    // id match wins.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

void ModuleHostParameters::registerParameter (std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    // The raw pointer is taken before ownership passes to the processor, so that it can still be
    // mapped and listened to.
    auto* added = parameter.get();
    processor.addParameter (parameter.release());

    // A parameter with an empty id is still added and listened to, but it is left out of the id
    // map.
    if (const auto id = added->getParameterID(); id.isNotEmpty())
        parametersById[id] = added;

    added->addListener (&listener);
}

void ModuleHostParameters::addOversamplingParameters (const juce::Array<int>& stageCounts)
{
    // The factor is registered before its enable switch, which fixes their order among the
    // processor's parameters.
    auto factor = std::make_unique<QZ::OversamplingParameter> (stageCounts);
    oversamplingParameter = factor.get();
    registerParameter (std::move (factor));

    auto enable = std::make_unique<ModuleEnableOversamplingParameter>();
    oversamplingEnableParameter = enable.get();
    registerParameter (std::move (enable));
}

void ModuleHostParameters::addDescriptor (const CppFx::ParameterInfo& descriptor)
{
    // The descriptor is converted to a table row with index 0 and handled by the row overload.
    addDescriptor (ModuleTypeTable::makeRow (0, descriptor));
}

void ModuleHostParameters::addDescriptor (const ModuleTypeTable::Row& descriptor)
{
    const auto unit = latencyUnitOf (descriptor);
    const auto& id = descriptor.id;

    // The enabled parameter is left to the constructor and finish, so a descriptor can never
    // create a second one.
    if (id.isEmpty() || id == enabledParameterId)
        return;

    // An existing parameter with the same id is reused, so adding a descriptor twice registers
    // only one parameter.
    auto* parameter = findParameter (id);

    if (parameter == nullptr)
    {
        auto created = createParameter (descriptor);
        parameter = created.get();
        registerParameter (std::move (created));
    }

    // When several descriptors carry a latency unit, the last one added wins.
    if (unit != noLatency)
    {
        latencyParameter = parameter;
        latencyParameterUnit = unit;
    }
}

void ModuleHostParameters::finish()
{
    if (enabledParameter == nullptr)
    {
        // Enabled by default, with parameter version 1.
        auto created =
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID{enabledParameterId, 1}, "Enabled", true);
        enabledParameter = created.get();
        registerParameter (std::move (created));
    }

    // Taken after creation, so the index is correct whichever path supplied the parameter, as long
    // as nothing is added later.
    enabledParameterIndex = processor.getParameters().indexOf (enabledParameter);
}

//==============================================================================
void ModuleHostParameters::forEachDescriptor (const juce::String& typeId,
                                              const std::function<void (int, const CppFx::ParameterInfo&)>& visit)
{
    // An unknown type, or one without a factory, visits nothing.
    const auto* entry = CppFx::findModuleEntry (typeId.toRawUTF8());

    if (entry == nullptr || entry->create == nullptr)
        return;

    // Creates a temporary instance of the module only to read its descriptors; it is destroyed on
    // return.
    const std::unique_ptr<CppModuleProcessor> reader{entry->create()};

    if (reader == nullptr)
        return;

    const auto count = reader->getNumParameters();
    auto record = std::make_unique<CppFx::ParameterInfo>();

    for (int i = 0; i < count; ++i)
    {
        // The record is zeroed before each read, so fields from the previous parameter do not
        // carry over into this one.
        CppFx::zeroRecord (*record);

        // A descriptor that fails to read is skipped, but later ones keep their own indices.
        if (reader->getParameterInfo (i, record.get()))
            visit (i, *record);
    }
}

int ModuleHostParameters::latencyUnitOf (const CppFx::ParameterInfo& descriptor)
{
    return latencyUnitOf (ModuleTypeTable::makeRow (0, descriptor));
}

int ModuleHostParameters::latencyUnitOf (const ModuleTypeTable::Row& descriptor)
{
    // An explicit unit in the descriptor wins over any guess from the name or id.
    if (descriptor.latencyUnit == milliseconds || descriptor.latencyUnit == samples)
        return descriptor.latencyUnit;

    const auto& name = descriptor.name;
    const auto& id = descriptor.id;

    // Falls back to names: an id such as "comp/delaySamples" is read as samples, and one ending in
    // "lookahead" as milliseconds.
    if (name == "Delay Samples" || id.endsWithIgnoreCase ("delaySamples"))
        return samples;

    if (name == "Lookahead" || id.endsWithIgnoreCase ("lookahead"))
        return milliseconds;

    return noLatency;
}

std::unique_ptr<juce::RangedAudioParameter>
ModuleHostParameters::createParameter (const CppFx::ParameterInfo& descriptor)
{
    return createParameter (ModuleTypeTable::makeRow (0, descriptor));
}

std::unique_ptr<juce::RangedAudioParameter>
ModuleHostParameters::createParameter (const ModuleTypeTable::Row& descriptor)
{
    const auto& id = descriptor.id;
    // An unnamed descriptor shows its id as its name.
    const auto name = descriptor.name.isNotEmpty() ? descriptor.name : id;
    const auto& widgetType = descriptor.widgetType;
    const auto& label = descriptor.unit;
    const juce::ParameterID parameterId{id, 1};

    const auto minimum = descriptor.minimum;
    const auto maximum = descriptor.maximum;
    // The default is clamped to the descriptor's bounds: with 0 to 10, a default of 12 becomes 10.
    const auto clamped = descriptor.defaultValue < minimum ? minimum : juce::jmin (descriptor.defaultValue, maximum);

    if (widgetType == "list")
    {
        // The rounded bounds are put in order: a minimum of 3.6 and a maximum of 0.2 give the
        // choices 0 to 4.
        const auto lo = juce::jmin (juce::roundToInt (minimum), juce::roundToInt (maximum));
        const auto hi = juce::jmax (juce::roundToInt (minimum), juce::roundToInt (maximum));
        return std::make_unique<juce::AudioParameterInt> (parameterId, name, lo, hi,
                                                          juce::jlimit (lo, hi, juce::roundToInt (clamped)),
                                                          juce::AudioParameterIntAttributes().withLabel (label));
    }

    // A boolean only for exactly 0 to 1 with step 1 and a toggle-like widget; it is on when the
    // default is above 0.5.
    if (minimum == 0.0f && maximum == 1.0f && descriptor.step == 1.0f && isToggleWidget (widgetType))
        return std::make_unique<juce::AudioParameterBool> (parameterId, name, clamped > 0.5f,
                                                           juce::AudioParameterBoolAttributes().withLabel (label));

    // A range that is empty or reversed would divide by zero or invert every conversion.
    const auto start = juce::jmin (minimum, maximum);
    // Equal bounds of 5 and 5 become 5 to 6, and reversed bounds of 10 and 2 become 2 to 10.
    const auto end = maximum > minimum ? maximum : (minimum > maximum ? minimum : start + 1.0f);
    const auto initial = juce::jlimit (start, end, clamped);

    // A negative step is treated as 0, which gives a continuous range.
    juce::NormalisableRange<float> range (start, end, juce::jmax (0.0f, descriptor.step));
    const auto centreInside = [&] (float centre) { return start < centre && centre < end; };

    // A descriptor's skew centre is used only if it lies strictly inside the range. Otherwise a
    // range such as -24 to 24 with a default of 0 is centred on 0.
    if (descriptor.hasSkewCentre && centreInside (descriptor.skewCentre))
        range.setSkewForCentre (descriptor.skewCentre);
    else if (centreInside (0.0f) && initial == 0.0f)
        range.setSkewForCentre (0.0f);

    return std::make_unique<juce::AudioParameterFloat> (parameterId, name, range, initial,
                                                        juce::AudioParameterFloatAttributes().withLabel (label));
}

int ModuleHostParameters::toLatencySamples (double plainValue, int unit, double sampleRate) noexcept
{
    // Milliseconds are converted at the given rate: 5 ms at 48000 Hz rounds to 240 samples.
    if (unit == milliseconds)
        return juce::roundToInt (plainValue * sampleRate / 1000.0);

    if (unit == samples)
        return juce::roundToInt (plainValue);

    // Any other unit adds no latency.
    return 0;
}

bool ModuleHostParameters::isMixParameterId (const juce::String& parameterId)
{
    // Case-insensitive: "mix" and "Reverb/Mix" match, while "remix" does not, since it neither
    // equals "mix" nor ends with "/mix".
    return parameterId.equalsIgnoreCase ("mix") || parameterId.endsWithIgnoreCase ("/mix");
}

juce::RangedAudioParameter*
ModuleHostParameters::findMixParameter (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    // Returns the first matching ranged parameter in processor order, or null when there is none.
    for (auto* parameter : parameters)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (isMixParameterId (ranged->getParameterID()))
                return ranged;

    return nullptr;
}
} // namespace Tessavon::FxRack
