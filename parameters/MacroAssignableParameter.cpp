/*
 * Maps a macro's value onto one target parameter and stores that mapping in a ValueTree. A push
 * reads the first curve record, the atomic range ends and a list-map snapshot, then writes the
 * target through setTargetValue. It either interpolates in the target's normalised space or, in
 * direct mode, maps linearly in plain units; list and button macros pick a stored entry instead.
 * Each list-map change publishes a new vector and hands the old owner to the macro.
 */
#include "parameters/MacroAssignableParameter.h"

#include "common/StoredValue.h"
#include "parameters/MacroParameter.h"
#include "parameters/MappingCurve.h"
#include "parameters/NameParameter.h"

#include <cmath>
#include <limits>

namespace Tessavon
{
namespace
{
// Property names under which one assignment is stored in its node.
struct MappingIds
{
    const juce::Identifier curveType{"macroParameterCurveType"};
    const juce::Identifier curveSlope{"macroParameterCurveSlope"};
    const juce::Identifier curveMirror{"macroParameterCurveMirror"};
    const juce::Identifier fullRangeStart{"macroParameterFullRangeStart"};
    const juce::Identifier fullRangeEnd{"macroParameterFullRangeEnd"};
    const juce::Identifier fullRangeInterval{"macroParameterFullRangeInterval"};
    const juce::Identifier rangeStart{"macroParameterRangeStart"};
    const juce::Identifier rangeEnd{"macroParameterRangeEnd"};
    const juce::Identifier rangeInterval{"macroParameterRangeInterval"};
    const juce::Identifier directMapping{"macroParameterDirectMapping"};
    const juce::Identifier listMap{"macroParameterListMap"};
};

const MappingIds& ids()
{
    static const MappingIds mappingIds;
    return mappingIds;
}

float clampUnit (float x) noexcept
{
    // NaN reads 0; anything else is clamped to 0..1.
    return std::isnan (x) ? 0.0f : juce::jlimit (0.0f, 1.0f, x);
}

/** A stored range value as float, or the fallback when it is missing or not finite as a float. */
float readRangeValue (const juce::ValueTree& node, const juce::Identifier& property, float fallback)
{
    return StoredValue::toFloat (node.getPropertyPointer (property), fallback);
}

bool isNear (float value, float reference) noexcept
{
    // Infinities and NaN match only when equal. Finite values match within 0.01 in plain units, so
    // 0.004 is near 0.
    if (!(std::isfinite (value) && std::isfinite (reference)))
        return value == reference;

    return std::abs (value - reference) <= 0.01f;
}
} // namespace

MacroAssignableParameter::MacroAssignableParameter (MacroParameter* owningMacro,
                                                    juce::RangedAudioParameter* assignedTarget,
                                                    juce::AudioProcessor* assignedTargetProcessor,
                                                    bool startAtCurrentValue)
    : macro (owningMacro)
    , target (assignedTarget)
    , targetProcessor (assignedTargetProcessor)
{
    // Done before the null-target return, so listMap always points at a vector.
    replaceListMap ({});

    if (target == nullptr)
        return;

    fullRange = target->getNormalisableRange();
    auto start = fullRange.start;

    if (startAtCurrentValue)
        start = fullRange.convertFrom0to1 (clampUnit (target->getValue()));

    rangeStart.store (start);
    rangeEnd.store (juce::jmax (fullRange.start, fullRange.end));
}

MacroAssignableParameter::~MacroAssignableParameter()
{
    // Clears the name parameter's back pointer only when it still points at this assignment.
    if (auto* nameParameter = dynamic_cast<FxRack::NameParameter*> (target))
        if (nameParameter->getMacroAssignment() == this)
            nameParameter->setMacroAssignment (nullptr);

    masterReference.clear();
}

void MacroAssignableParameter::setTargetValue (float normalisedValue)
{
    target->setValueNotifyingHost (normalisedValue);
}

void MacroAssignableParameter::applyMacroValue (const juce::NormalisableRange<float>& macroRange, float normalisedValue)
{
    if (target == nullptr)
        return;

    const auto& targetRange = target->getNormalisableRange();
    const auto& settings = curve.getFirst();
    const auto y = MappingCurve::apply (normalisedValue, settings.getType(), settings.getSlope(), settings.getMirror());
    const auto start = getRangeStart();
    const auto end = getRangeEnd();

    if (!isDirectMapping())
    {
        const auto a = targetRange.convertTo0to1 (start);
        const auto b = targetRange.convertTo0to1 (end);
        // For example, a start of 0.2 and an end of 0.8 normalised, with a curve output of 0.5,
        // set the target to 0.5.
        setTargetValue (clampUnit (a + y * (b - a)));
        return;
    }

    const auto macroSpan = macroRange.end - macroRange.start;
    const auto macroValue = macroRange.convertFrom0to1 (y);
    // Linear in plain units. With a macro range of 0..100 at 25, start 200 and end 600, this gives
    // 200 + 25 * 400 / 100 = 300. A zero-width macro range gives the start.
    const auto mapped = macroSpan == 0.0f ? start : start + (macroValue - macroRange.start) * (end - start) / macroSpan;
    // Extreme stored ranges can overflow on the way; the target only ever gets a value in 0..1.
    setTargetValue (clampUnit (targetRange.convertTo0to1 (mapped)));
}

void MacroAssignableParameter::applyListValue (float normalisedValue, int macroType)
{
    if (target == nullptr)
        return;

    const auto c = clampUnit (normalisedValue);
    // One snapshot serves the whole push; a replaced list's owner is handed to the macro rather
    // than dropped.
    const auto& entries = *listMap.load();
    const auto n = (int) entries.size();

    if (n == 0)
    {
        // With no entries, the clamped macro value passes straight through.
        setTargetValue (c);
        return;
    }

    setTargetValue (entries[(size_t) MacroParameter::choiceIndex (macroType, c, n)]);
}

void MacroAssignableParameter::restoreFromTree (const juce::ValueTree& node)
{
    const auto& id = ids();

    // Goes through CurvePair, so a stored type is clamped to 0..3.
    curve.setType (StoredValue::toInt (node.getPropertyPointer (id.curveType), 0));
    curve.setSlope (StoredValue::toFloat (node.getPropertyPointer (id.curveSlope), 0.0f));

    // This is the fallback when the stored full range is missing or invalid: the target's present
    // range, or the last full range when there is no target.
    const auto targetRange = target != nullptr ? target->getNormalisableRange() : fullRange;

    if (node.hasProperty (id.fullRangeStart) && node.hasProperty (id.fullRangeEnd))
    {
        constexpr auto missing = std::numeric_limits<float>::quiet_NaN();
        const auto start = StoredValue::toFloat (node.getPropertyPointer (id.fullRangeStart), missing);
        const auto end = StoredValue::toFloat (node.getPropertyPointer (id.fullRangeEnd), missing);
        const auto interval = node.hasProperty (id.fullRangeInterval)
                                  ? StoredValue::toFloat (node.getPropertyPointer (id.fullRangeInterval), missing)
                                  : targetRange.interval;

        // A stored range is kept only if both ends and their difference are finite, the end
        // exceeds the start, and the interval is not negative. A range of -3e38 to 3e38 fails on
        // the difference.
        if (std::isfinite (start) && std::isfinite (end) && std::isfinite (end - start) && std::isfinite (interval)
            && end > start && interval >= 0.0f)
            fullRange = juce::NormalisableRange<float> (start, end, interval, 1.0f, false);
        else
            fullRange = targetRange;
    }
    else
    {
        fullRange = targetRange;
    }

    setRange (readRangeValue (node, id.rangeStart, fullRange.start),
              readRangeValue (node, id.rangeEnd, juce::jmax (fullRange.start, fullRange.end)));

    curve.setMirror (node.hasProperty (id.curveMirror) && (bool) node.getProperty (id.curveMirror));

    std::vector<float> entries;

    if (const auto* stored = node.getProperty (id.listMap).getArray())
        for (const auto& entry : *stored)
            entries.push_back (StoredValue::toFloat (entry, 0.0f));

    setListMap (entries);

    // List and button macros with no stored map get one entry per list item, or two for a button,
    // spread evenly over the target.
    if (entries.empty() && macro != nullptr
        && (macro->getType() == MacroParameter::list || macro->getType() == MacroParameter::button))
    {
        resizeListMap (macro->getType() == MacroParameter::list ? macro->getListItems().size() : 2);
        fillDefaultListMap();
    }

    if (node.hasProperty (id.directMapping))
    {
        setDirectMapping ((bool) node.getProperty (id.directMapping));
    }
    else if (macro != nullptr)
    {
        const auto& macroRange = macro->getNormalisableRange();
        // Nodes without the flag count as direct when the chosen range matches the macro's own
        // range within 0.01.
        setDirectMapping (isNear (getRangeStart(), macroRange.start) && isNear (getRangeEnd(), macroRange.end));
    }
}

void MacroAssignableParameter::writeToTree (juce::ValueTree& node) const
{
    const auto& id = ids();
    const auto& settings = curve.getFirst();
    // With a target, the target's present range is written as the full range, not the restored
    // one.
    const auto& range = target != nullptr ? target->getNormalisableRange() : fullRange;

    node.setProperty (id.curveType, MappingCurve::limitType (settings.getType()), nullptr);
    node.setProperty (id.curveSlope, (double) settings.getSlope(), nullptr);
    node.setProperty (id.curveMirror, settings.getMirror() > 0.5f, nullptr);
    node.setProperty (id.fullRangeStart, (double) range.start, nullptr);
    node.setProperty (id.fullRangeEnd, (double) juce::jmax (range.start, range.end), nullptr);
    node.setProperty (id.fullRangeInterval, (double) range.interval, nullptr);
    node.setProperty (id.rangeStart, (double) getRangeStart(), nullptr);
    node.setProperty (id.rangeEnd, (double) getRangeEnd(), nullptr);
    node.setProperty (id.rangeInterval, (double) range.interval, nullptr);
    node.setProperty (id.directMapping, isDirectMapping(), nullptr);

    const auto entries = getListMap();

    if (entries.empty())
    {
        // An empty map is saved as void, so restoring it yields no array and may refill the
        // defaults.
        node.setProperty (id.listMap, juce::var(), nullptr);
        return;
    }

    juce::Array<juce::var> stored;

    for (auto entry : entries)
        stored.add ((double) entry);

    node.setProperty (id.listMap, stored, nullptr);
}

void MacroAssignableParameter::fillDefaultListMap()
{
    if (target == nullptr || macro == nullptr)
        return;

    const auto& targetRange = target->getNormalisableRange();
    auto entries = getListMap();
    const auto n = entries.size();

    for (size_t i = 0; i < n; ++i)
    {
        // Evenly spread positions: three entries get 0, 0.5 and 1, and a single entry gets 1. Each
        // is snapped to a legal target value and normalised again.
        const auto p = n > 1 ? juce::jmin (1.0f, (float) i / (float) (n - 1)) : 1.0f;
        entries[i] = targetRange.convertTo0to1 (targetRange.snapToLegalValue (targetRange.convertFrom0to1 (p)));
    }

    replaceListMap (std::move (entries));
}

void MacroAssignableParameter::resizeListMap (int numEntries)
{
    auto entries = getListMap();
    // A negative count gives an empty map; added entries start at 0.
    entries.resize ((size_t) juce::jmax (0, numEntries), 0.0f);
    replaceListMap (std::move (entries));
}

std::vector<float> MacroAssignableParameter::getListMap() const
{
    return *listMap.load();
}

void MacroAssignableParameter::setListMap (const std::vector<float>& entries)
{
    ListMap limited;

    for (auto entry : entries)
        limited.push_back (clampUnit (entry));

    replaceListMap (std::move (limited));
}

void MacroAssignableParameter::setRange (float start, float end)
{
    rangeStart.store (start, std::memory_order_relaxed);
    rangeEnd.store (end, std::memory_order_relaxed);
}

void MacroAssignableParameter::replaceListMap (ListMap entries)
{
    // The new vector is owned here and published through the atomic raw pointer before the old
    // owner is passed on.
    auto previous = std::exchange (listMapOwner, std::make_shared<const ListMap> (std::move (entries)));
    listMap.store (listMapOwner.get());

    // Without a macro, the previous list's owner is released when this function returns.
    if (macro != nullptr)
        macro->retireAfterPushes (std::move (previous));
}
} // namespace Tessavon
