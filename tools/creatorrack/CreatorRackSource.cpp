/*
 * Reads the creator rack's JSON source into a CreatorRackSource and checks each entry's shape
 * along the way. parse walks the root in a fixed order: filter type, rows with their modules,
 * macros, assignments, oversampling, gain macros, exclusions, UI state, creator fields and product
 * properties. It hands each sub-node to a reader in the anonymous namespace. Each reader limits
 * the node's keys with allowOnly, fills its entry and rejects bad values through the node's fail,
 * which names the node's path. Cross-references such as assignment targets are not resolved here;
 * findModule and findMacro search the parsed result linearly for later lookups.
 */
#include "tools/creatorrack/CreatorRackSource.h"

#include "common/JsonReader.h"

#include <set>

namespace Tessavon::CreatorRack
{
namespace
{
using Node = Tools::SourceNode;

// Reads the knob fields that macro and gain-macro nodes share; the callers run allowOnly
// themselves, so unknown keys are rejected there and not here.
KnobEntry readKnob (const Node& node)
{
    KnobEntry knob;
    knob.min = node.member ("min").number();
    knob.max = node.member ("max").number();
    knob.step = node.member ("step").number();
    knob.unit = node.member ("unit").text();
    knob.decimals = node.member ("decimals").integer();
    knob.initial = node.member ("initial").number();

    // The midpoint is optional; leaving it out keeps std::nullopt, which the header treats as a
    // linear knob.
    if (node.has ("mid"))
        knob.mid = node.member ("mid").number();

    // Written as negated comparisons so a NaN in min, max or step also fails, since every
    // comparison with NaN is false.
    if (!(knob.min < knob.max) || !(knob.step > 0.0))
        node.fail ("a knob needs min below max and a positive step");

    if (knob.initial < knob.min || knob.initial > knob.max)
        node.fail ("the initial value lies outside the knob's range");

    // The midpoint must lie strictly inside the range; for example, with min 0 and max 100, a mid
    // of 0 or 100 is rejected.
    if (knob.mid.has_value() && !(*knob.mid > knob.min && *knob.mid < knob.max))
        node.fail ("the midpoint lies outside the knob's range");

    // Decimals are limited to 0 through 15 inclusive.
    if (knob.decimals < 0 || knob.decimals > 15)
        node.fail ("decimals must lie within 0 ... 15");

    return knob;
}

// Builds one module from its node; row and slot come from the module's position in the rows array,
// not from the source text.
ModuleEntry readModule (const Node& node, int row, int slot)
{
    node.allowOnly ({"id", "type", "purpose", "values", "send", "sidechainSource"});
    ModuleEntry module;
    module.id = node.member ("id").text();
    module.type = node.member ("type").text();
    module.row = row;
    module.slot = slot;
    // The value is discarded, so purpose only passes the node's text check and never reaches the
    // ModuleEntry.
    node.member ("purpose").text();

    // The id is tied to position: the module at row 2, slot 3 must be called "m23".
    if (module.id != "m" + juce::String (row) + juce::String (slot))
        node.fail ("module " + module.id + " stands in row " + juce::String (row) + ", slot " + juce::String (slot)
                   + ": its id must be m" + juce::String (row) + juce::String (slot));

    if (node.has ("values"))
    {
        const auto values = node.member ("values");
        auto* object = values.value.getDynamicObject();

        if (object == nullptr)
            values.fail ("not an object");

        // Each property of the values object becomes a FixedValue in the object's property order,
        // and each value goes through its own number check with a path such as "<values
        // path>.gain".
        for (const auto& property : object->getProperties())
            module.values.push_back ({property.name.toString(),
                                      Node (property.value, values.path + "." + property.name.toString()).number()});
    }

    // A send object may hold only sendName; its presence alone sets hasSend.
    if (node.has ("send"))
    {
        const auto send = node.member ("send");
        send.allowOnly ({"sendName"});
        module.sendName = send.member ("sendName").text();
        module.hasSend = true;
    }

    if (node.has ("sidechainSource"))
        module.sidechainSource = node.member ("sidechainSource").text();

    return module;
}

// Number, name and type are read for every macro, but which other keys are allowed depends on the
// type branch below.
MacroEntry readMacro (const Node& node)
{
    MacroEntry macro;
    macro.number = node.member ("number").integer();
    macro.name = node.member ("name").text();
    const auto type = node.member ("type").text();

    // Macro numbers run from 0 to 63, and names from 1 to 255 characters; uniqueness across macros
    // is checked in parse.
    if (macro.number < 0 || macro.number > 63)
        node.fail ("macro number " + juce::String (macro.number) + " lies outside 0 ... 63");

    if (macro.name.isEmpty() || macro.name.length() > 255)
        node.fail ("a macro needs a name of 1 to 255 characters");

    if (type == "knob")
    {
        node.allowOnly ({"number", "name", "type", "min", "max", "step", "unit", "decimals", "mid", "initial"});
        macro.type = MacroEntry::knobType;
        macro.knob = readKnob (node);
    }
    else if (type == "list")
    {
        node.allowOnly ({"number", "name", "type", "items", "initial"});
        macro.type = MacroEntry::listType;

        for (const auto& item : node.member ("items").items())
            macro.items.add (item.text());

        macro.initialItem = node.member ("initial").integer();

        if (macro.items.size() < 2)
            node.fail ("a list needs two items or more");

        // Items may not contain a comma, and an empty item is rejected.
        for (const auto& item : macro.items)
            if (item.isEmpty() || item.containsChar (','))
                node.fail ("list items must be non-empty and hold no comma");

        // initialItem is a zero-based index, so with three items only 0, 1 or 2 pass.
        if (macro.initialItem < 0 || macro.initialItem >= macro.items.size())
            node.fail ("the initial item is not one of the list's items");
    }
    else if (type == "button")
    {
        node.allowOnly ({"number", "name", "type", "initial"});
        macro.type = MacroEntry::buttonType;
        macro.initiallyOn = node.member ("initial").boolean();
    }
    else
    {
        node.member ("type").fail ("unknown macro type \"" + type + "\"");
    }

    return macro;
}

// position is the record's index in the assignments array; describe uses it to name the record in
// error messages.
AssignmentEntry readAssignment (const Node& node, int position)
{
    node.allowOnly ({"macro", "module", "row", "parameter", "range", "map", "direct", "curve"});
    AssignmentEntry assignment;
    assignment.position = position;
    assignment.macro = node.member ("macro").integer();
    assignment.parameter = node.member ("parameter").text();

    // Exactly one target is allowed: giving both module and row, or neither, is rejected.
    if (node.has ("module") == node.has ("row"))
        node.fail ("a record names either a module or a row");

    if (node.has ("module"))
        assignment.module = node.member ("module").text();
    else
        assignment.row = node.member ("row").integer();

    // Exactly one of range or map must be given, in the same way as the target.
    if (node.has ("range") == node.has ("map"))
        node.fail ("a record gives either a range or a map");

    if (node.has ("range"))
    {
        const auto ends = node.member ("range").numbers();

        if (ends.size() != 2)
            node.member ("range").fail ("a range has two numbers");

        assignment.range = std::make_pair (ends[0], ends[1]);
        // With a range, direct defaults to true when the key is absent.
        assignment.direct = node.has ("direct") ? node.member ("direct").boolean() : true;
    }
    else
    {
        // A map forces direct to false, and an explicit direct key is rejected outright, even when
        // it is false.
        assignment.map = node.member ("map").numbers();
        assignment.direct = false;

        if (node.has ("direct"))
            node.member ("direct").fail ("a map is never mapped directly");
    }

    // Without a curve object the defaults stay as type 0 and slope 0.0.
    if (node.has ("curve"))
    {
        const auto curve = node.member ("curve");
        curve.allowOnly ({"type", "slope"});
        assignment.curveType = curve.member ("type").integer();
        assignment.curveSlope = curve.member ("slope").number();

        if (assignment.curveType < 0 || assignment.curveType > 3)
            curve.fail ("curve types are 0 ... 3");

        if (assignment.curveSlope < -100.0 || assignment.curveSlope > 100.0)
            curve.fail ("curve slopes lie within -100 ... 100");
    }

    return assignment;
}

// Reads a gain macro: shared knob fields plus a separate normalised value.
GainMacroEntry readGainMacro (const Node& node)
{
    node.allowOnly ({"name", "min", "max", "step", "unit", "decimals", "mid", "initial", "value"});
    GainMacroEntry macro;
    macro.name = node.member ("name").text();
    macro.knob = readKnob (node);
    macro.value = node.member ("value").number();

    // value is normalised, so it is checked against 0 to 1 rather than against the knob's min and
    // max.
    if (macro.value < 0.0 || macro.value > 1.0)
        node.member ("value").fail ("a normalised value lies within 0 ... 1");

    return macro;
}
} // namespace

// Example: position 4, macro 7, module "m01", parameter "gain" gives "assignments[4] (macro 7, m01
// gain)"; a row record shows "row 2" in place of the module id.
juce::String AssignmentEntry::describe() const
{
    return "assignments[" + juce::String (position) + "] (macro " + juce::String (macro) + ", "
           + (module.isNotEmpty() ? module : "row " + juce::String (row)) + " " + parameter + ")";
}

CreatorRackSource CreatorRackSource::parse (const juce::String& jsonText)
{
    juce::var parsed;

    // A JSON syntax error becomes a SourceError before any node checks run.
    if (const auto result = JsonReader::parse (jsonText, parsed); result.failed())
        throw SourceError ("not valid JSON: " + result.getErrorMessage());

    const Node root (parsed, "source");
    // Only these top-level keys are accepted; every one except the allowed list is rejected.
    root.allowOnly ({"oversamplingFilterType", "rows", "macros", "assignments", "oversampling", "gainMacros",
                     "excludedFromAggregation", "uiState", "creatorPresetManager", "productProperties"});

    CreatorRackSource source;
    source.oversamplingFilterType = root.member ("oversamplingFilterType").text();

    if (source.oversamplingFilterType != "iir" && source.oversamplingFilterType != "fir")
        root.member ("oversamplingFilterType").fail ("the filter type is \"iir\" or \"fir\"");

    std::set<juce::String> moduleIds;
    const auto rows = root.member ("rows").items();

    for (size_t r = 0; r < rows.size(); ++r)
    {
        rows[r].allowOnly ({"name", "flow", "modules"});
        RowEntry row;
        row.name = rows[r].member ("name").text();
        row.flow = rows[r].member ("flow").integer();
        const auto modules = rows[r].member ("modules").items();

        if (row.flow != 0 && row.flow != 1)
            rows[r].member ("flow").fail ("a row's flow is 0 (serial) or 1 (parallel)");

        // r and the module count are both capped at 99, which keeps each row and slot index to at
        // most two digits in the mRS ids.
        if (r > 99 || modules.size() > 99)
            rows[r].fail ("at most 100 rows of 100 modules");

        for (size_t s = 0; s < modules.size(); ++s)
            row.modules.push_back (readModule (modules[s], (int) r, (int) s));

        source.rows.push_back (std::move (row));
    }

    // std::set::insert returns false in .second for a value it already holds, and that catches a
    // repeated macro number or name.
    std::set<int> macroNumbers;
    std::set<juce::String> macroNames;

    for (const auto& node : root.member ("macros").items())
    {
        auto macro = readMacro (node);

        if (!macroNumbers.insert (macro.number).second)
            node.fail ("macro " + juce::String (macro.number) + " is given twice");

        if (!macroNames.insert (macro.name).second)
            node.fail ("the name \"" + macro.name + "\" is taken by another macro");

        source.macros.push_back (std::move (macro));
    }

    // Assignments are only shape-checked here; their macro numbers, module ids and rows are not
    // checked against the macros and rows read above.
    const auto assignments = root.member ("assignments").items();

    for (size_t i = 0; i < assignments.size(); ++i)
        source.assignments.push_back (readAssignment (assignments[i], (int) i));

    // The oversampling macro number and map are stored as given, with no range checks here.
    const auto oversampling = root.member ("oversampling");
    oversampling.allowOnly ({"macro", "value", "map"});
    source.oversampling.macro = oversampling.member ("macro").integer();
    source.oversampling.value = oversampling.member ("value").number();
    source.oversampling.map = oversampling.member ("map").numbers();

    const auto gainMacros = root.member ("gainMacros");
    gainMacros.allowOnly ({"linked", "input", "output"});
    source.gainLinked = gainMacros.member ("linked").boolean();
    source.inputGain = readGainMacro (gainMacros.member ("input"));
    source.outputGain = readGainMacro (gainMacros.member ("output"));

    for (const auto& item : root.member ("excludedFromAggregation").items())
        source.excludedFromAggregation.add (item.text());

    const auto uiState = root.member ("uiState");
    uiState.allowOnly ({"expandedView", "currentPage", "numKnobs"});
    source.uiExpandedView = uiState.member ("expandedView").boolean();
    source.uiCurrentPage = uiState.member ("currentPage").integer();
    source.uiNumKnobs = uiState.member ("numKnobs").integer();

    const auto creator = root.member ("creatorPresetManager");
    creator.allowOnly ({"creator", "product"});
    source.creator = creator.member ("creator").text();
    source.product = creator.member ("product").text();

    const auto product = root.member ("productProperties");

    // productProperties must be a JSON object, and its named properties are copied as they stand.
    if (auto* object = product.value.getDynamicObject())
        source.productProperties = object->getProperties();
    else
        product.fail ("not an object");

    return source;
}

// Returns the first module with this id in row-then-slot order, or nullptr. The pointer points
// into rows, so it stays valid only while rows is left unchanged.
const ModuleEntry* CreatorRackSource::findModule (const juce::String& id) const
{
    for (const auto& row : rows)
        for (const auto& module : row.modules)
            if (module.id == id)
                return &module;

    return nullptr;
}

// Returns the first macro with this number, or nullptr; parse rejects duplicate numbers, so at
// most one can match after a successful parse.
const MacroEntry* CreatorRackSource::findMacro (int number) const
{
    for (const auto& macro : macros)
        if (macro.number == number)
            return &macro;

    return nullptr;
}
} // namespace Tessavon::CreatorRack
