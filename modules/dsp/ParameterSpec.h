#pragma once

#include "modules/dsp/ModuleRecords.h"

namespace Tessavon::CppFx
{
/** One row of a module's constant parameter table; fillParameterInfo turns it into a record.
    Unused choices, groups and ids stay null. Written with designated initialisers, e.g.
    { .id = "gain/gain", .name = "Gain", .unit = "dB", .minimum = -70.0f, ... }. */
struct ParameterSpec
{
    const char* id = nullptr;
    const char* name = nullptr;
    const char* unit = "";
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float step = 0.0f;
    int uiPosition = -1;
    const char* widgetType = "slider";
    const char* widgetStyle = "";
    const char* choices[maxChoices] = {};
    float skewCentre = 0.0f;
    bool hasSkewCentre = false;
    const char* choiceGroups[maxChoiceGroups][maxIdsPerChoiceGroup] = {};
    int latencyUnit = 0;
    bool hiddenInPanel = false;
};

/** Zeroes the record, then fills it from the table row. */
void fillParameterInfo (const ParameterSpec& spec, ParameterInfo& out) noexcept;

/** Fills the record from row `index` of a table and returns true; for an index outside the
    table (or a null record) leaves it zeroed and returns false. */
bool fillParameterInfo (const ParameterSpec* table, int numRows, int index, ParameterInfo* out) noexcept;

template <int numRows>
bool fillParameterInfo (const ParameterSpec (&table)[numRows], int index, ParameterInfo* out) noexcept
{
    return fillParameterInfo (table, numRows, index, out);
}
} // namespace Tessavon::CppFx
