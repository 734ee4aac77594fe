/*
 * Builds, per module type, a read-only table holding the type's module descriptor and one row per
 * parameter descriptor, and hands out one shared table per registered type. forType maps a type id
 * to its position in the registry, builds that position's table once under a once flag, and
 * returns a reference that lives for the rest of the process. Every unknown id gets the same
 * table, built from an empty id. The constructor fills the descriptor through the registry and the
 * rows through ModuleHostParameters::forEachDescriptor, converting each row with makeRow.
 */
#include "modules/host/state/ModuleTypeTable.h"

#include "modules/dsp/ModuleRegistry.h"
#include "modules/host/state/ModuleHostParameters.h"
#include "modules/host/state/RecordText.h"

#include <memory>
#include <mutex>

namespace Tessavon::FxRack
{
bool ModuleTypeTable::Row::operator== (const Row& other) const
{
    // Every field is compared, skewCentre included even when hasSkewCentre is false, so two rows
    // that differ only in an unused centre are unequal.
    return index == other.index && id == other.id && name == other.name && unit == other.unit
           && widgetType == other.widgetType && defaultValue == other.defaultValue && minimum == other.minimum
           && maximum == other.maximum && step == other.step && skewCentre == other.skewCentre
           && hasSkewCentre == other.hasSkewCentre && uiPosition == other.uiPosition && latencyUnit == other.latencyUnit
           && isTrigger == other.isTrigger;
}

ModuleTypeTable::ModuleTypeTable (const juce::String& typeId)
    : descriptor (std::make_unique<CppFx::ModuleDescriptor>())
{
    // make_unique value-initialises the descriptor, so it is zeroed and non-null even when the
    // registry cannot describe the type; getDescriptor can therefore always dereference it.
    described = CppFx::getModuleDescriptor (typeId, descriptor.get());
    // Rows are appended in the order forEachDescriptor reports them, and each keeps the index it
    // was given.
    ModuleHostParameters::forEachDescriptor (typeId, [this] (int index, const CppFx::ParameterInfo& info)
                                             { rows.push_back (makeRow (index, info)); });
}

const ModuleTypeTable& ModuleTypeTable::forType (const juce::String& typeId)
{
    struct Slot
    {
        std::once_flag read;
        std::unique_ptr<ModuleTypeTable> table;
    };

    // One slot per registry row, so that only registered types are ever kept.
    static const auto numEntries = []
    {
        size_t n = 0;

        // Counts registry entries up to the terminating entry whose typeId is null; the static
        // initialiser runs this only once.
        for (const auto* entry = CppFx::getModuleEntries(); entry->typeId != nullptr; ++entry)
            ++n;

        return n;
    }();
    static const std::unique_ptr<Slot[]> slots (new Slot[numEntries]);
    static const ModuleTypeTable none{juce::String()};

    const auto* entry = CppFx::findModuleEntry (typeId.toRawUTF8());

    if (entry == nullptr)
        return none;

    // The entry's offset from the start of the registry picks its slot; for example, the third
    // entry uses slots[2].
    auto& slot = slots[(size_t) (entry - CppFx::getModuleEntries())];
    // When threads race, call_once builds the table exactly once; the other threads wait and then
    // read the same pointer.
    std::call_once (slot.read, [&] { slot.table.reset (new ModuleTypeTable (typeId)); });
    return *slot.table;
}

ModuleTypeTable::Row ModuleTypeTable::makeRow (int index, const CppFx::ParameterInfo& descriptor)
{
    Row row;
    row.index = index;
    row.id = readRecordText (descriptor.id);
    row.name = readRecordText (descriptor.name);
    row.unit = readRecordText (descriptor.unit);
    row.widgetType = readRecordText (descriptor.widgetType);
    row.defaultValue = descriptor.defaultValue;
    row.minimum = descriptor.minimum;
    row.maximum = descriptor.maximum;
    row.step = descriptor.step;
    row.skewCentre = descriptor.skewCentre;
    // The descriptor's flags are integers, and any nonzero value counts as true.
    row.hasSkewCentre = descriptor.hasSkewCentre != 0;
    row.uiPosition = descriptor.uiPosition;
    row.latencyUnit = descriptor.latencyUnit;
    row.isTrigger = descriptor.panelFlag != 0;
    return row;
}
} // namespace Tessavon::FxRack
