/*
 * Copies a constant ParameterSpec row into the flat ParameterInfo record, truncating each text to
 * the record's size and counting the null-ended choice and group lists up to the record's
 * capacities; the table overload checks the index first.
 */
#include "modules/dsp/ParameterSpec.h"

namespace Tessavon::CppFx
{
void fillParameterInfo (const ParameterSpec& spec, ParameterInfo& out) noexcept
{
    // The zeroing is required: numChoices, numChoiceGroups and each group's numIds start at zero
    // here and serve as the loop counters below, and record fields the spec has no value for stay
    // zero.
    zeroRecord (out);
    copyRecordText (out.id, spec.id);
    copyRecordText (out.name, spec.name);
    copyRecordText (out.unit, spec.unit);
    out.defaultValue = spec.defaultValue;
    out.minimum = spec.minimum;
    out.maximum = spec.maximum;
    out.step = spec.step;
    out.uiPosition = spec.uiPosition;
    copyRecordText (out.widgetType, spec.widgetType);
    copyRecordText (out.widgetStyle, spec.widgetStyle);

    while (out.numChoices < maxChoices && spec.choices[out.numChoices] != nullptr)
    {
        copyRecordText (out.choices[out.numChoices], spec.choices[out.numChoices]);
        ++out.numChoices;
    }

    out.skewCentre = spec.hasSkewCentre ? spec.skewCentre : 0.0f;
    out.hasSkewCentre = spec.hasSkewCentre ? 1 : 0;

    // A group whose first id is null ends the list, so groups after an empty one are not copied.
    while (out.numChoiceGroups < maxChoiceGroups && spec.choiceGroups[out.numChoiceGroups][0] != nullptr)
    {
        const auto& ids = spec.choiceGroups[out.numChoiceGroups];
        auto& group = out.choiceGroups[out.numChoiceGroups];

        while (group.numIds < maxIdsPerChoiceGroup && ids[group.numIds] != nullptr)
        {
            copyRecordText (group.ids[group.numIds], ids[group.numIds]);
            ++group.numIds;
        }

        ++out.numChoiceGroups;
    }

    out.latencyUnit = spec.latencyUnit;
    out.hiddenInPanel = spec.hiddenInPanel ? 1 : 0;
}

bool fillParameterInfo (const ParameterSpec* table, int numRows, int index, ParameterInfo* out) noexcept
{
    if (out == nullptr)
        return false;

    if (table == nullptr || index < 0 || index >= numRows)
    {
        zeroRecord (*out);
        return false;
    }

    fillParameterInfo (table[index], *out);
    return true;
}
} // namespace Tessavon::CppFx
