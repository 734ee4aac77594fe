/*
 * Turns a parsed creator-rack source and a product description into the value tree a rack saves,
 * by building real module processors, row parameters, macro parameters and their assignments in
 * memory and then serialising them. Builder runs its stages in a fixed order: rows and modules,
 * macros, assignments, oversampling, a check that each macro of the source is used, initial
 * values, and finally the tree. Every stage refuses a bad entry by throwing SourceError with the
 * entry's description, so a source either yields a whole tree or none. Macros hold pointers to
 * parameters owned by rows, modules and the oversampling parameter, and identities come from
 * moduleUuid and macroUuid, so the same source always gives the same identities.
 */
#include "tools/creatorrack/CreatorRackBuilder.h"

#include "canvas/state/CanvasState.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingManager.h"
#include "modules/host/oversampling/OversamplingParameter.h"
#include "parameters/InputGainMacroParameter.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MacroParameter.h"
#include "parameters/MacroSettingsState.h"
#include "parameters/OutputGainMacroParameter.h"
#include "parameters/managers/ParameterManager.h"
#include "presets/CatalogueIds.h"
#include "presets/ProductProperties.h"
#include "rack/fxrack/RowEnabledParameter.h"
#include "rack/fxrack/RowMixParameter.h"
#include "tools/creatorrack/MappingStateWriter.h"
#include "tools/creatorrack/ToolHosts.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace Tessavon::CreatorRack
{
namespace
{
using FxRack::CppFxModuleProcessor;

// Prepended to an entry's type to form the registry type id; a type "x" is looked up as
// "vx_cppfx_x".
constexpr auto modulePrefix = "vx_cppfx_";

// Every identifier the saved tree uses, gathered so that writers and readers of the tree in this
// file spell each one in one place.
struct Ids
{
    const juce::Identifier root{"rackProcessorSaveTree"}, fxRack{"FxRack"}, rackNode{"RackNode"}, fxNodes{"FxNodes"},
        fxNode{"FxNode"}, fxNodeType{"FxNodeType"}, fxNodeParams{"FxNodeParams"}, nonModuleParams{"NonModuleParams"},
        connectionFlow{"ConnectionFlow"}, nodeEnabled{"NodeEnabled"}, nodeMix{"NodeMix"},
        zeroMixDisabled{"ProcessingAtZeroMixDisabled"}, nodeName{"NodeName"}, macroSettings{"MacroSettings"},
        uiState{"UIState"}, expandedView{"ExpandedView"}, currentPage{"CurrentPage"}, numKnobs{"NumKnobs"},
        properties{"ZibboProperties"}, selectedPreset{"currentlySelectedPreset"},
        selectedPresetModified{"currentlySelectedPresetModified"}, oversampling{"oversampling"},
        usesOversampling{"usesOversampling"}, mappedToMacro{"mappedToMacro"}, assignedState{"assignedParameterState"},
        canvasState{"CanvasState"}, inOutGain{"InOutGainManager"}, linked{"Linked"},
        gainReductionManager{"GainReductionParameterManager"}, excluded{"excludedFromAggregation"}, module{"module"},
        uuid{"uuid"}, creatorPresets{"CreatorPresetManager"}, info{"info"}, creator{"creator"}, product{"product"},
        sidechainInput{"sidechainInput"}, currentSidechainInput{"currentSidechainInputId"};
};

const Ids& ids()
{
    // A function-local static, built on the first call and shared by all later calls.
    static const Ids instance;
    return instance;
}

// Every refusal goes through here and throws, so code after a call never runs; this is why
// findTarget may end without a return statement.
[[noreturn]] void refuse (const juce::String& entry, const juce::String& message)
{
    throw SourceError (entry + ": " + message);
}

// Lower-case hex, left-padded with zeros to the given width; hex (10, 2) gives "0a". A value
// needing more digits than the width keeps them all, so the text is longer.
juce::String hex (int value, int digits)
{
    return juce::String::toHexString (value).paddedLeft ('0', digits);
}

/** The parameter's normalised value for a plain value, refused when the value lies outside the
    parameter's range or between its steps. */
float normalise (const juce::RangedAudioParameter& parameter, double plain, const juce::String& entry)
{
    const auto& range = parameter.getNormalisableRange();
    // The tolerance grows with the range's span but never falls below 1e-6; a range 0 ... 1000
    // allows 0.001.
    const auto tolerance = 1.0e-6 * juce::jmax (1.0, std::abs ((double) range.end - (double) range.start));

    // Values just outside the range by less than the tolerance still pass and are pulled in by the
    // clamp below.
    if (plain < (double) range.start - tolerance || plain > (double) range.end + tolerance)
        refuse (entry, juce::String (plain) + " lies outside the range " + juce::String (range.start) + " ... "
                           + juce::String (range.end) + " of " + parameter.getParameterID());

    // Clamped before snapping so a value within tolerance of an end snaps from inside the range.
    const auto limited = juce::jlimit (range.start, range.end, (float) plain);

    // Snapping applies the range's interval; with range 0 ... 10 and interval 1, a plain 2.5 snaps
    // to 3, which differs by 0.5, far more than the tolerance, so it is refused.
    if (std::abs ((double) range.snapToLegalValue (limited) - plain) > tolerance)
        refuse (entry, juce::String (plain) + " is not a value that " + parameter.getParameterID() + " takes");

    // Converts the clamped value, so the result honours the range's skew and always lies in 0 ...
    // 1.
    return range.convertTo0to1 (limited);
}

// The text after the last "/", or the whole id when it has none; "a/b/gain" gives "gain".
juce::String lastPart (const juce::String& parameterId)
{
    return parameterId.fromLastOccurrenceOf ("/", false, false);
}

// Pairs a source entry with the node built from it; entry points into the source, which therefore
// has to outlive the builder.
struct BuiltModule
{
    // Non-owning; set by buildModule before the node is made.
    const ModuleEntry* entry = nullptr;
    std::unique_ptr<CppFxModuleProcessor> node;
};

/** A row's own parameters, "rowEnabled" and "rowMix", on a processor of their own. */
struct BuiltRow
{
    const RowEntry* entry = nullptr;
    // Owns the row's two parameters once they are added to it.
    std::unique_ptr<ToolProcessor> processor;
    // Non-owning pointers into processor, kept so findTarget and writeRow reach the parameters
    // without searching.
    juce::RangedAudioParameter* enabled = nullptr;
    juce::RangedAudioParameter* mix = nullptr;
};

class Builder
{
public:
    // Keeps references only, so source and product must stay alive until build returns.
    Builder (const CreatorRackSource& sourceToUse, const Garrowin::Product& productToUse)
        : source (sourceToUse)
        , product (productToUse)
    {
    }

    // Each stage reads what earlier ones made: assignments need the rows, modules and macros,
    // buildOversampling counts its macro as used before checkEveryMacroIsUsed looks, and writeTree
    // reads every built object.
    juce::ValueTree build()
    {
        buildModules();
        buildMacros();
        buildAssignments();
        buildOversampling();
        checkEveryMacroIsUsed();
        applyInitialValues();
        return writeTree();
    }

private:
    //==============================================================================
    void buildModules()
    {
        // Rows are built in source order and each row's modules are appended straight after it, so
        // modules lists them row by row; writeTree slices modules by that order.
        for (const auto& row : source.rows)
        {
            BuiltRow built;
            built.entry = &row;
            built.processor = std::make_unique<ToolProcessor>();
            // Made as unique pointers and released only into addParameter, so each parameter has
            // exactly one owner once added while the raw pointers stay valid.
            auto enabled = std::make_unique<FxRack::RowEnabledParameter>();
            auto mix = std::make_unique<FxRack::RowMixParameter>();
            built.enabled = enabled.get();
            built.mix = mix.get();
            built.processor->addParameter (enabled.release());
            built.processor->addParameter (mix.release());
            rows.push_back (std::move (built));

            for (const auto& entry : row.modules)
                modules.push_back (buildModule (entry));
        }

        // Runs once every row is built, and only for modules naming a side-chain source.
        for (const auto& built : modules)
            if (built.entry->sidechainSource.isNotEmpty())
                checkSidechainSource (*built.entry, *built.node);
    }

    BuiltModule buildModule (const ModuleEntry& entry)
    {
        const auto typeId = modulePrefix + entry.type;

        // An unknown type is refused before any node is constructed.
        if (CppFx::findModuleEntry (typeId.toRawUTF8()) == nullptr)
            refuse (entry.describe(), "unknown module type \"" + entry.type + "\"");

        BuiltModule built;
        built.entry = &entry;
        // The node stands alone: no rack pointers and empty host callbacks.
        built.node = std::make_unique<CppFxModuleProcessor> (typeId, nullptr, nullptr,
                                                             FxRack::FxModuleProcessor::ModuleHostCallbacks{});
        auto& node = *built.node;
        // The identity depends only on row and slot, so the same position always yields the same
        // uuid.
        node.setUuid (moduleUuid (entry.row, entry.slot));

        for (const auto& value : entry.values)
        {
            // findByLastPart refuses unknown and ambiguous names, so parameter is never null here.
            auto* parameter = findByLastPart (node, value.name, entry);
            const auto where = entry.describe() + " value \"" + value.name + "\"";
            // The value is given as a plain value and converted through normalise, which refuses
            // it when out of range or between steps.
            parameter->setValueNotifyingHost (normalise (*parameter, value.value, where));
        }

        // Both mismatches are refused: send settings on a module with no send, and a send module
        // without settings.
        if (entry.hasSend != (node.getSend() != nullptr))
            refuse (entry.describe(),
                    entry.hasSend ? "only a send module takes send settings" : "a send module needs its send settings");

        if (auto* send = node.getSend())
        {
            // The send's state is built as a tree, serialised to bytes and handed to the send's
            // own state reader.
            juce::ValueTree sendState ("extdsp_Send");
            sendState.setProperty ("sendName", entry.sendName, nullptr);
            // Suffix 2 marks the send's identity; writeModule derives a reader's
            // currentSidechainInput the same way, so both refer to the same uuid.
            sendState.setProperty (ids().uuid, moduleUuid (entry.row, entry.slot, 2).toString(), nullptr);
            juce::MemoryOutputStream stream;
            sendState.writeToStream (stream);
            send->setStateInformation (stream.getData(), (int) stream.getDataSize());
        }

        if (entry.sidechainSource.isNotEmpty() && node.getSidechainInput() == nullptr)
            refuse (entry.describe(), "the module has no side-chain input");

        // The filter type goes through the node's own state reader, as a restore would.
        if (node.getOversamplingParameter() != nullptr)
        {
            auto state = node.writeState();
            // The property goes into the properties child, created when the written state lacks
            // it.
            state.getOrCreateChildWithName (ids().properties, nullptr)
                .setProperty ("oversamplingFilterType", source.oversamplingFilterType, nullptr);
            node.readState (state);
        }

        return built;
    }

    // Matches a short name against the part after the last "/" of each preset parameter's id;
    // parameters that are not preset parameters or not ranged are ignored.
    juce::RangedAudioParameter* findByLastPart (CppFxModuleProcessor& node, const juce::String& name,
                                                const ModuleEntry& entry)
    {
        juce::RangedAudioParameter* found = nullptr;

        for (auto* parameter : node.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || !node.isPresetParameter (ranged->getParameterID())
                || lastPart (ranged->getParameterID()) != name)
                continue;

            // Two preset parameters whose ids both end in "/gain" make the name "gain" ambiguous,
            // so it is refused rather than picking one.
            if (found != nullptr)
                refuse (entry.describe(), "\"" + name + "\" names more than one parameter");

            found = ranged;
        }

        if (found == nullptr)
            refuse (entry.describe(), "unknown parameter \"" + name + "\"");

        return found;
    }

    // Reads only the source, not the built node; the second argument is unused.
    void checkSidechainSource (const ModuleEntry& reader, CppFxModuleProcessor&)
    {
        const auto* sourceModule = source.findModule (reader.sidechainSource);

        if (sourceModule == nullptr || !sourceModule->hasSend)
            refuse (reader.describe(), "the side-chain source \"" + reader.sidechainSource + "\" is not a send");

        // A reader in the send's own stage would race the send; it has to come in a later row.
        if (sourceModule->row >= reader.row)
            refuse (reader.describe(),
                    "the side-chain source \"" + reader.sidechainSource + "\" must stand in an earlier row");
    }

    //==============================================================================
    void buildMacros()
    {
        // One macro parameter is built for every macro number, whether or not the source defines
        // it; numbers the source lacks stay unconfigured.
        for (int number = 0; number < FxRack::ParameterManager::numMacros; ++number)
        {
            auto macro = std::make_unique<MacroParameter> (front, macroRack, number,
                                                           juce::ParameterID{FxRack::getMacroParameterId (number), 1});
            macro->setUuid (macroUuid (number));

            if (const auto* entry = source.findMacro (number))
                configure (*macro, *entry);

            // macroRack keeps a non-owning pointer; ownership stays in macros.
            macroRack.macros.add (macro.get());
            macros.push_back (std::move (macro));
        }
    }

    static void configureKnob (MacroParameter& macro, const KnobEntry& knob)
    {
        // Without a mid point the skew is 1; with one, the skew comes from the parameter's own
        // formula.
        const auto skew =
            knob.mid.has_value() ? MacroParameter::skewForMidPoint (knob.min, knob.max, knob.step, *knob.mid) : 1.0;
        macro.setKnobRange (knob.min, knob.max, knob.step, skew);
        // Without a mid point the midpoint of the range is used; min 0 and max 10 give 5.
        macro.setKnobValueAtMidPoint (knob.mid.value_or ((knob.min + knob.max) / 2.0));
        macro.setUnit (knob.unit);
        macro.setNumDecimals (knob.decimals);
        macro.setInitialKnobValue (knob.initial);
    }

    static void configure (MacroParameter& macro, const MacroEntry& entry)
    {
        macro.setName (juce::StringArray (entry.name));
        macro.setType (entry.type);

        switch (entry.type)
        {
            case MacroEntry::knobType:
                configureKnob (macro, entry.knob);
                break;
            case MacroEntry::listType:
                macro.setListItems (entry.items);
                macro.setInitialListItemIndex (entry.initialItem);
                break;
            case MacroEntry::buttonType:
                // Button macros always get the texts "On" and "Off" and act as toggles rather than
                // hold-only.
                macro.setButtonTexts ("On", "Off");
                macro.setInitialButtonValue (entry.initiallyOn);
                macro.setButtonHoldOnly (false);
                break;
        }
    }

    //==============================================================================
    void buildAssignments()
    {
        for (const auto& entry : source.assignments)
        {
            auto [target, owner] = findTarget (entry);
            assign (entry.macro, *target, owner, entry.describe());
            configureAssignment (entry, *target);
        }
    }

    // An empty module name means one of a row's parameters, matched by its full parameter ID;
    // otherwise the first module whose id matches must have the parameter as a preset parameter,
    // or the entry is refused.
    std::pair<juce::RangedAudioParameter*, juce::AudioProcessor*> findTarget (const AssignmentEntry& entry)
    {
        if (entry.module.isEmpty())
        {
            // Row numbers run from 0 to one less than the number of rows.
            if (entry.row < 0 || entry.row >= (int) rows.size())
                refuse (entry.describe(), "there is no row " + juce::String (entry.row));

            auto& row = rows[(size_t) entry.row];

            for (auto* parameter : {row.enabled, row.mix})
                if (parameter->getParameterID() == entry.parameter)
                    return {parameter, row.processor.get()};

            refuse (entry.describe(), "a row has no parameter \"" + entry.parameter + "\"");
        }

        for (auto& built : modules)
        {
            if (built.entry->id != entry.module)
                continue;

            if (auto* parameter =
                    dynamic_cast<juce::RangedAudioParameter*> (built.node->getParameterById (entry.parameter));
                parameter != nullptr && built.node->isPresetParameter (entry.parameter))
                return {parameter, built.node.get()};

            refuse (entry.describe(), "unknown parameter \"" + entry.parameter + "\" of " + built.entry->describe());
        }

        refuse (entry.describe(), "there is no module \"" + entry.module + "\"");
    }

    // Checks the macro number and that the source defines it, then refuses a parameter already
    // assigned by any macro, so each parameter has at most one assignment.
    MacroAssignableParameter* assign (int number, juce::RangedAudioParameter& target, juce::AudioProcessor* owner,
                                      const juce::String& where)
    {
        if (number < 0 || number >= (int) macros.size())
            refuse (where, "macro number " + juce::String (number) + " lies outside 0 ... 63");

        if (source.findMacro (number) == nullptr)
            refuse (where, "macro " + juce::String (number) + " is not one of the source's macros");

        if (const auto previous = assignedBy.find (&target); previous != assignedBy.end())
            refuse (where, "the parameter is already assigned by " + previous->second);

        // Recorded by the parameter's address together with the entry's description, which later
        // refusals quote.
        assignedBy[&target] = where;
        auto* assignment = macros[(size_t) number]->addAssignedParameter (&target, owner);

        if (assignment == nullptr)
            refuse (where, "the macro refuses the assignment");

        // Feeds checkEveryMacroIsUsed.
        usedMacros.insert (number);
        return assignment;
    }

    void configureAssignment (const AssignmentEntry& entry, juce::RangedAudioParameter& target)
    {
        // assign has already refused macros the source lacks, so the dereference holds.
        const auto& macroEntry = *source.findMacro (entry.macro);
        auto* assignment = macros[(size_t) entry.macro]->getAssignment (&target);
        const auto where = entry.describe();

        // A range applies only to knob macros; list and button macros take a map instead.
        if (entry.range.has_value())
        {
            if (macroEntry.type != MacroEntry::knobType)
                refuse (where, "a list or button macro needs a map, not a range");

            // Both ends are checked against the target's range and steps, but the results are
            // discarded: setRange takes the plain values.
            normalise (target, entry.range->first, where);
            normalise (target, entry.range->second, where);
            assignment->setRange ((float) entry.range->first, (float) entry.range->second);
            assignment->setDirectMapping (entry.direct);
            assignment->getCurve().getFirst().setType ((float) entry.curveType);
            assignment->getCurve().getFirst().setSlope ((float) entry.curveSlope);
            // Only the curve's first point is set: its type and slope come from the entry, its
            // mirror is always 0.
            assignment->getCurve().getFirst().setMirror (0.0f);
            return;
        }

        if (macroEntry.type == MacroEntry::knobType)
            refuse (where, "a knob macro needs a range, not a map");

        setListMap (*assignment, target, macroEntry, entry.map, where);
        assignment->setDirectMapping (false);
    }

    static void setListMap (MacroAssignableParameter& assignment, const juce::RangedAudioParameter& target,
                            const MacroEntry& macro, const std::vector<double>& plainMap, const juce::String& where)
    {
        // A list macro needs one entry per item, a button two: off, then on. A list of three items
        // therefore needs a map of three values.
        const auto expected = macro.type == MacroEntry::listType ? (size_t) macro.items.size() : (size_t) 2;

        if (plainMap.size() != expected)
            refuse (where, "the map needs " + juce::String ((int) expected) + " entries, one per "
                               + (macro.type == MacroEntry::listType ? "list item" : "button state (off, on)"));

        std::vector<float> entries;

        // Each plain value is normalised against the target, so an out-of-range or off-step entry
        // is refused.
        for (const auto plain : plainMap)
            entries.push_back (normalise (target, plain, where));

        assignment.setListMap (entries);
    }

    //==============================================================================
    void buildOversampling()
    {
        // The manager works over the tool's rack and the parameter over the manager, so the
        // manager is made first.
        oversamplingManager = std::make_unique<FxRack::OversamplingManager> (rack);
        oversampling = std::make_unique<FxRack::OversamplingParameter> (*oversamplingManager);
        const auto where = juce::String ("oversampling");
        const auto& entry = source.oversampling;
        // The chosen value is set before assignment, so the tree records it.
        oversampling->setValueNotifyingHost (normalise (*oversampling, entry.value, where));

        // The owner is null: the oversampling parameter belongs to no processor here.
        auto* assignment = assign (entry.macro, *oversampling, nullptr, where);
        // Not null, since assign has refused a macro the source lacks.
        const auto* macro = source.findMacro (entry.macro);

        if (macro->type == MacroEntry::knobType)
            refuse (where, "the oversampling choice is driven by a list or button macro");

        setListMap (*assignment, *oversampling, *macro, entry.map, where);
        assignment->setDirectMapping (false);
    }

    void checkEveryMacroIsUsed() const
    {
        // Only macros the source defines are checked; unconfigured numbers need no assignment.
        for (const auto& macro : source.macros)
            if (usedMacros.count (macro.number) == 0)
                refuse (macro.describe(), "a used macro needs at least one assignment");
    }

    void applyInitialValues()
    {
        // Every macro, configured or not, is set to its default value once all assignments exist.
        for (auto& macro : macros)
            macro->setValueNotifyingHost (macro->getDefaultValue());
    }

    //==============================================================================
    juce::ValueTree writeTree()
    {
        // Properties are written first, then the product properties, rows, macros, canvas, gain
        // macros, exclusions and creator information, in that order of children.
        const auto& id = ids();
        juce::ValueTree root (id.root);
        auto fxRack = root.getOrCreateChildWithName (id.fxRack, nullptr);
        auto macroSettings = root.getOrCreateChildWithName (id.macroSettings, nullptr);
        auto properties = root.getOrCreateChildWithName (id.properties, nullptr);

        writePresetSelection (properties);
        root.appendChild (writeProductProperties(), nullptr);

        // Index of the row's first module within modules; rows holding 2 and 3 modules start at 0
        // and 2.
        size_t first = 0;

        for (const auto& row : rows)
        {
            fxRack.appendChild (writeRow (row, first), nullptr);
            first += row.entry->modules.size();
        }

        writeMacros (macroSettings);
        root.appendChild (writeCanvasState(), nullptr);
        root.appendChild (writeGainMacros(), nullptr);
        root.appendChild (writeExclusions(), nullptr);

        juce::ValueTree creator (id.creatorPresets);
        juce::ValueTree info (id.info);
        info.setProperty (id.creator, source.creator, nullptr);
        info.setProperty (id.product, source.product, nullptr);
        creator.appendChild (info, nullptr);
        root.appendChild (creator, nullptr);
        return root;
    }

    void writePresetSelection (juce::ValueTree& properties)
    {
        const auto& id = ids();
        // A freshly built rack has no selected preset and nothing modified.
        properties.setProperty (id.selectedPreset, juce::String(), nullptr);
        properties.setProperty (id.selectedPresetModified, false, nullptr);

        auto node = properties.getOrCreateChildWithName (id.oversampling, nullptr);
        auto uses = false;

        // Oversampling counts as used when any module has an enable parameter that is enabled;
        // modules without one are skipped.
        for (const auto& built : modules)
            if (auto* enable = built.node->getOversamplingEnableParameter())
                uses = uses || enable->isEnabled();

        node.setProperty (id.usesOversampling, uses, nullptr);
        // Stores the normalised value set in buildOversampling.
        node.setProperty (id.oversampling, (double) oversampling->getValue(), nullptr);
        node.setProperty (id.mappedToMacro, source.oversampling.macro, nullptr);

        juce::ValueTree assigned (id.assignedState);
        // The assignment exists, since buildOversampling made it on this macro.
        macros[(size_t) source.oversampling.macro]->getAssignment (oversampling.get())->writeToTree (assigned);
        node.appendChild (assigned, nullptr);
    }

    juce::ValueTree writeRow (const BuiltRow& row, size_t firstModule)
    {
        const auto& id = ids();
        juce::ValueTree rackNode (id.rackNode);
        juce::ValueTree fxNodes (id.fxNodes);
        fxNodes.setProperty (id.connectionFlow, row.entry->flow, nullptr);
        // The row's enable and mix are stored as normalised values, as set by any initial values
        // applied to them.
        fxNodes.setProperty (id.nodeEnabled, (double) row.enabled->getValue(), nullptr);
        fxNodes.setProperty (id.nodeMix, (double) row.mix->getValue(), nullptr);
        // Always true for every row written here.
        fxNodes.setProperty (id.zeroMixDisabled, true, nullptr);

        if (row.entry->name.isNotEmpty())
            fxNodes.setProperty (id.nodeName, row.entry->name, nullptr);

        // Reads exactly as many modules as the row's entry lists, starting at firstModule.
        for (size_t i = 0; i < row.entry->modules.size(); ++i)
            fxNodes.appendChild (writeModule (modules[firstModule + i]), nullptr);

        rackNode.appendChild (fxNodes, nullptr);

        juce::ValueTree nonModule (id.nonModuleParams);
        // Holds the macro mapping state of the row's own parameters.
        writeParameterMappingState (nonModule, *row.processor, macroRack.macros);
        rackNode.appendChild (nonModule, nullptr);
        return rackNode;
    }

    juce::ValueTree writeModule (const BuiltModule& built)
    {
        const auto& id = ids();
        juce::ValueTree fxNode (id.fxNode);
        fxNode.setProperty (id.fxNodeType, built.node->getTypeId(), nullptr);

        juce::MemoryBlock state;
        // The node's state bytes are parsed back into a tree and copied into the FxNodeParams
        // child, so the saved params are what the node itself wrote.
        built.node->getStateInformation (state);
        juce::ValueTree params (id.fxNodeParams);
        params.copyPropertiesAndChildrenFrom (juce::ValueTree::readFromData (state.getData(), state.getSize()),
                                              nullptr);

        // With no rack around it the node lists no sources: its selection is the send's identity.
        if (const auto& sourceId = built.entry->sidechainSource; sourceId.isNotEmpty())
        {
            // Not null, since checkSidechainSource refused any missing source; suffix 2 matches
            // the uuid given to the send's state in buildModule.
            const auto* sender = source.findModule (sourceId);
            params.getOrCreateChildWithName (id.sidechainInput, nullptr)
                .setProperty (id.currentSidechainInput, moduleUuid (sender->row, sender->slot, 2).toString(), nullptr);
        }

        writeParameterMappingState (params, *built.node, macroRack.macros);
        fxNode.appendChild (params, nullptr);
        return fxNode;
    }

    void writeMacros (juce::ValueTree& macroSettings)
    {
        const auto& id = ids();

        // One child per macro, named by its parameter ID, for every macro built.
        for (auto& macro : macros)
        {
            auto node = macroSettings.getOrCreateChildWithName (macro->getParameterID(), nullptr);
            macro->writeToTree (node);
        }

        auto uiState = macroSettings.getOrCreateChildWithName (id.uiState, nullptr);
        uiState.setProperty (id.expandedView, source.uiExpandedView, nullptr);
        uiState.setProperty (id.currentPage, source.uiCurrentPage, nullptr);
        uiState.setProperty (id.numKnobs, source.uiNumKnobs, nullptr);
    }

    juce::ValueTree writeProductProperties()
    {
        namespace CatIds = Garrowin::CatalogueIds;
        // Starts from the default properties, then overwrites the fixed fields from the product.
        Garrowin::ProductProperties properties;
        properties.resetToDefaults();
        auto& tree = properties.tree;

        tree.setProperty (CatIds::id, product.id, nullptr);
        tree.setProperty (CatIds::name, product.name, nullptr);
        tree.setProperty (CatIds::description, product.description, nullptr);
        tree.setProperty (CatIds::tagline, product.tagline, nullptr);
        tree.setProperty (CatIds::creatorId, product.creatorId, nullptr);
        properties.setIconUrl (product.iconUrl);
        properties.setPluginFormatCategories (product.pluginFormatCategories);

        // The optional properties a source may give, each with its kind: text, a boolean, or
        // neither, which means an integer.
        const struct
        {
            const juce::Identifier& name;
            bool isText, isBool;
        } allowed[] = {
            {CatIds::newProduct, false, true},
            {CatIds::selected, false, true},
            {CatIds::website, true, false},
            {CatIds::manageUrl, true, false},
            {CatIds::creatorName, true, false},
            {CatIds::nextVersion, true, false},
            {CatIds::nextVersionIncrementPart, false, false},
            {CatIds::localPresetPath, true, false},
            {CatIds::usesExternalSidechainInput, false, true},
            {CatIds::usesCreatorPresetMenu, false, true},
        };

        for (const auto& given : source.productProperties)
        {
            const auto where = "productProperties." + given.name.toString();
            bool known = false;

            for (const auto& property : allowed)
            {
                if (property.name != given.name)
                    continue;

                known = true;
                const auto& value = given.value;

                // A text property needs a string, a boolean property a bool, and any other
                // property an integer; nextVersionIncrementPart given as "2" in quotes is refused.
                if ((property.isText && !value.isString()) || (property.isBool && !value.isBool())
                    || (!property.isText && !property.isBool && !value.isInt()))
                    refuse (where, "not of the property's kind");

                tree.setProperty (property.name, value, nullptr);
            }

            // A name outside the list is refused rather than silently dropped.
            if (!known)
                refuse (where, "not a product property the rack carries");
        }

        return properties.tree;
    }

    juce::ValueTree writeCanvasState()
    {
        // The canvas is made on the front processor with a callback that returns 0; only its
        // design state is kept.
        Pellomir::CanvasState canvas (front, [] { return std::uint64_t{0}; });
        juce::ValueTree node (ids().canvasState);
        node.copyPropertiesAndChildrenFrom (canvas.createDesignState(), nullptr);
        return node;
    }

    juce::ValueTree writeGainMacros()
    {
        juce::ValueTree node (ids().inOutGain);
        node.setProperty (ids().linked, source.gainLinked, nullptr);
        // Both gain macros share this one Value, so they read the same linked setting as the
        // tree's Linked property.
        juce::Value linked (source.gainLinked);
        FxRack::InputGainMacroParameter input (front, macroRack, linked);
        FxRack::OutputGainMacroParameter output (front, macroRack, linked);

        // Each gain macro gets a fixed number for its uuid, distinct from the other's, so both
        // identities are the same on every run.
        for (auto [macro, entry, number] :
             {std::make_tuple<FxRack::GainMacroParameter*> (&input, &source.inputGain, 0x4947),
              std::make_tuple<FxRack::GainMacroParameter*> (&output, &source.outputGain, 0x4f47)})
        {
            macro->setName (juce::StringArray (entry->name));
            configureKnob (*macro, entry->knob);
            macro->setUuid (macroUuid (number));
            // Marked as not added to the plug-in before its state is written.
            macro->getAddedToPluginValue().setValue (false);
            macro->setValue (entry->value);
            writeMacroParameterState (node, macro);
        }

        return node;
    }

    // Each listed module must exist in the source and report gain reduction; its entry stores the
    // same uuid buildModule gave the node.
    juce::ValueTree writeExclusions()
    {
        juce::ValueTree manager (ids().gainReductionManager);
        juce::ValueTree excluded (ids().excluded);

        for (const auto& moduleId : source.excludedFromAggregation)
        {
            const auto where = "excludedFromAggregation \"" + moduleId + "\"";
            const auto* entry = source.findModule (moduleId);

            if (entry == nullptr)
                refuse (where, "there is no such module");

            // Compares entry pointers, so the check applies to the module built from this very
            // entry.
            for (const auto& built : modules)
                if (built.entry == entry && built.node->getGainReductionParameter() == nullptr)
                    refuse (where, "the module reports no gain reduction");

            juce::ValueTree module (ids().module);
            module.setProperty (ids().uuid, moduleUuid (entry->row, entry->slot).toString(), nullptr);
            excluded.appendChild (module, nullptr);
        }

        manager.appendChild (excluded, nullptr);
        return manager;
    }

    //==============================================================================
    const CreatorRackSource& source;
    const Garrowin::Product& product;
    // The processor the macros, gain macros and canvas are made on.
    ToolProcessor front;
    DetachedMacroRack macroRack{front};
    // Gives the oversampling manager its rack.
    ToolRack rack;

    // Targets outlive the macros that hold assignments to them.
    std::vector<BuiltRow> rows;
    std::vector<BuiltModule> modules;
    std::unique_ptr<FxRack::OversamplingManager> oversamplingManager;
    std::unique_ptr<FxRack::OversamplingParameter> oversampling;
    // Declared after every owner of assignment targets, so it is destroyed before them.
    std::vector<std::unique_ptr<MacroParameter>> macros;
    // Keyed by the target's address, one entry per assigned parameter.
    std::map<juce::RangedAudioParameter*, juce::String> assignedBy;
    std::set<int> usedMacros;
};
} // namespace

// A fixed hex prefix, then zeros, two hex digits of row, two of slot and four of suffix; row 1,
// slot 3, suffix 2 end in "0103" then "0002".
juce::Uuid moduleUuid (int row, int slot, int suffix)
{
    return juce::Uuid ("6b65737472614c548000" + juce::String ("0000") + hex (row, 2) + hex (slot, 2) + hex (suffix, 4));
}

juce::Uuid macroUuid (int number)
{
    // A fixed prefix, zeros, then the number in four hex digits; macro 10 ends in "000a".
    return juce::Uuid ("6b65737472614c544d41" + juce::String ("00000000") + hex (number, 4));
}

juce::ValueTree buildRackTree (const CreatorRackSource& source, const Garrowin::Product& product)
{
    // Uses a fresh Builder for each call and drops it after; a refused source leaves through
    // SourceError instead of returning a tree.
    return Builder (source, product).build();
}
} // namespace Tessavon::CreatorRack
