#pragma once

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ParameterSpec.h"

#include <optional>

namespace Tessavon::CppFx
{
/** One row of a module's parameter table with its range in double precision, so that values are
    conditioned against the exact decimal steps; turned into a ParameterSpec for the descriptor. */
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* unit;
    double defaultValue;
    double minimum;
    double maximum;
    double step;
    int uiPosition;
    const char* widgetType;
    const char* widgetStyle;
    double skewCentre;
    bool hasSkewCentre;

    /** Clamps to the range and snaps to the step. */
    double condition (double value) const noexcept { return snapToStep (value, minimum, maximum, step); }

    /** The descriptor row, without choices or groups. */
    ParameterSpec toSpec() const noexcept
    {
        ParameterSpec spec;
        spec.id = id;
        spec.name = name;
        spec.unit = unit;
        spec.minimum = (float) minimum;
        spec.maximum = (float) maximum;
        spec.defaultValue = (float) defaultValue;
        spec.step = (float) step;
        spec.uiPosition = uiPosition;
        spec.widgetType = widgetType;
        spec.widgetStyle = widgetStyle;
        spec.skewCentre = (float) skewCentre;
        spec.hasSkewCentre = hasSkewCentre;
        return spec;
    }
};

/** The value a module stores for a parameter change: clamped and snapped by the table's row; nothing
    for an index outside the table or a value that is not finite. */
template <int numRows>
std::optional<double> conditionedValue (const ParameterRow (&rows)[numRows], int index, float value) noexcept
{
    if (index < 0 || index >= numRows || !isUsableParameterValue (value))
        return std::nullopt;

    return rows[index].condition ((double) value);
}

/** Fills the record from row `index` of a table, after `complete` (called as complete (index, spec))
    has added what a row does not hold, such as choices, groups or a latency unit; returns true.
    For an index outside the table (or a null record) leaves it zeroed and returns false. */
template <int numRows, typename Complete>
bool fillParameterInfo (const ParameterRow (&rows)[numRows], int index, ParameterInfo* out,
                        Complete&& complete) noexcept
{
    if (out == nullptr)
        return false;

    if (index < 0 || index >= numRows)
    {
        zeroRecord (*out);
        return false;
    }

    auto spec = rows[index].toSpec();
    complete (index, spec);
    fillParameterInfo (spec, *out);
    return true;
}

/** Fills the record from row `index` of a table as it stands. */
template <int numRows>
bool fillParameterInfo (const ParameterRow (&rows)[numRows], int index, ParameterInfo* out) noexcept
{
    return fillParameterInfo (rows, index, out, [] (int, ParameterSpec&) {});
}
} // namespace Tessavon::CppFx
