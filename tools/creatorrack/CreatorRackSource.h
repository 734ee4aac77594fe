#pragma once

#include "tools/sources/SourceNode.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace Tessavon::CreatorRack
{
/** A source the generator cannot turn into a rack tree; the message names the entry. */
using SourceError = Tools::SourceError;

/** One fixed module parameter value, named by the last part of the parameter's id, in the
    parameter's own units. */
struct FixedValue
{
    juce::String name;
    double value = 0.0;
};

struct ModuleEntry
{
    juce::String id;   // "mRS": row R, slot S
    juce::String type; // registry name, e.g. "gain"
    std::vector<FixedValue> values;
    bool hasSend = false;
    juce::String sendName;        // the name a send publishes its audio under
    juce::String sidechainSource; // id of the module whose send feeds this module's side-chain
    int row = 0, slot = 0;

    juce::String describe() const { return "module " + id + " (" + type + ")"; }
};

struct RowEntry
{
    juce::String name;
    int flow = 0;
    std::vector<ModuleEntry> modules;
};

/** A knob's settings in its own units; no midpoint means a linear knob. */
struct KnobEntry
{
    double min = 0.0, max = 100.0, step = 0.01;
    juce::String unit{"%"};
    int decimals = 2;
    std::optional<double> mid;
    double initial = 0.0;
};

struct MacroEntry
{
    enum Type
    {
        knobType = 0,
        listType = 1,
        buttonType = 2
    };

    int number = 0;
    juce::String name;
    Type type = knobType;
    KnobEntry knob;
    juce::StringArray items;
    int initialItem = 0;
    bool initiallyOn = false;

    juce::String describe() const { return "macro " + juce::String (number) + " (" + name + ")"; }
};

/** One macro record: a knob's range (plain target values from macro minimum to maximum) or a
    list or button map (one plain target value per item, or per off and on). */
struct AssignmentEntry
{
    int macro = -1;
    juce::String module; // empty for a row parameter
    int row = -1;        // the row of a row parameter
    juce::String parameter;
    std::optional<std::pair<double, double>> range;
    std::vector<double> map;
    bool direct = true;
    int curveType = 0;
    double curveSlope = 0.0;
    int position = 0; // index in the source's list

    juce::String describe() const;
};

struct OversamplingEntry
{
    int macro = -1;
    double value = 0.0;
    std::vector<double> map;
};

struct GainMacroEntry
{
    juce::String name;
    KnobEntry knob;
    double value = 0.5;
};

/** The creator rack as its readable source gives it, with every value typed and checked for
    shape. Whether names and values fit the real modules and macros is the builder's check. */
struct CreatorRackSource
{
    juce::String oversamplingFilterType;
    std::vector<RowEntry> rows;
    std::vector<MacroEntry> macros;
    std::vector<AssignmentEntry> assignments;
    OversamplingEntry oversampling;
    bool gainLinked = false;
    GainMacroEntry inputGain, outputGain;
    juce::StringArray excludedFromAggregation;
    bool uiExpandedView = false;
    int uiCurrentPage = 0, uiNumKnobs = 64;
    juce::String creator, product;
    juce::NamedValueSet productProperties;

    /** Reads the JSON text; throws SourceError naming the first entry it cannot take. */
    static CreatorRackSource parse (const juce::String& jsonText);

    const ModuleEntry* findModule (const juce::String& id) const;
    const MacroEntry* findMacro (int number) const;
};
} // namespace Tessavon::CreatorRack
