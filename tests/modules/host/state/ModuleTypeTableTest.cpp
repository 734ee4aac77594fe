/*
 * Checks that per-type parameter tables are built once, shared across threads, and hold exactly
 * what a module reports when each parameter is read from a fresh instance. forType hands out one
 * table per registered type and one common empty table for every unknown id. getRows must equal
 * what rowsReadAfresh collects, and getDescriptor must match the registry's descriptor byte for
 * byte. makeRow is checked field by field against a hand-filled record.
 */
#include "modules/host/state/ModuleTypeTable.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace ModuleTypeTableTest
{
using Tessavon::FxRack::ModuleTypeTable;

/** The rows of a type read the long way: a fresh module for every descriptor. */
std::vector<ModuleTypeTable::Row> rowsReadAfresh (const juce::String& typeId)
{
    // One module, counter, only supplies the parameter count; each index is then read from its own
    // new instance, so no state left by an earlier read can reach the next.
    std::vector<ModuleTypeTable::Row> rows;
    const auto* entry = Tessavon::CppFx::findModuleEntry (typeId.toRawUTF8());
    const std::unique_ptr<Tessavon::CppModuleProcessor> counter (entry->create());
    auto record = std::make_unique<Tessavon::CppFx::ParameterInfo>();

    for (int i = 0; i < counter->getNumParameters(); ++i)
    {
        // The record is cleared before each read so text from the previous parameter cannot
        // linger. An index whose read fails produces no row, so there may be fewer rows than the
        // count.
        Tessavon::CppFx::zeroRecord (*record);
        const std::unique_ptr<Tessavon::CppModuleProcessor> reader (entry->create());

        if (reader->getParameterInfo (i, record.get()))
            rows.push_back (ModuleTypeTable::makeRow (i, *record));
    }

    return rows;
}

// Compares the raw bytes of the whole descriptor rather than field by field.
bool sameBytes (const Tessavon::CppFx::ModuleDescriptor& a, const Tessavon::CppFx::ModuleDescriptor& b)
{
    return std::memcmp (&a, &b, sizeof (a)) == 0;
}
} // namespace ModuleTypeTableTest

using namespace ModuleTypeTableTest;

TEST (ModuleTypeTable, EveryTypeSharesOneTableThatEqualsItsDescriptorsReadAfresh)
{
    // Asked from several threads at once, as hosts start instances in parallel.
    std::vector<std::thread> threads;
    // One list of table addresses per thread, filled in moduleTypeIds order, so entry t of every
    // list belongs to type t in the loop below.
    std::vector<std::vector<const ModuleTypeTable*>> seen (4);

    for (auto& tables : seen)
        threads.emplace_back (
            [&tables]
            {
                for (const auto& typeId : Tessavon::ModuleTypes::moduleTypeIds())
                    tables.push_back (&ModuleTypeTable::forType (typeId));
            });

    for (auto& thread : threads)
        thread.join();

    const auto typeIds = Tessavon::ModuleTypes::moduleTypeIds();

    // The comparison by index relies on moduleTypeIds returning the same order here as inside the
    // threads.
    for (int t = 0; t < typeIds.size(); ++t)
    {
        SCOPED_TRACE (typeIds[t]);
        const auto& shared = ModuleTypeTable::forType (typeIds[t]);

        for (const auto& tables : seen)
            EXPECT_EQ (tables[(size_t) t], &shared);

        const auto fresh = rowsReadAfresh (typeIds[t]);
        EXPECT_FALSE (fresh.empty());
        EXPECT_EQ (shared.getRows(), fresh);
        // A table built directly, outside the shared cache, must give the same rows.
        EXPECT_EQ (ModuleTypeTable (typeIds[t]).getRows(), fresh);

        auto descriptor = std::make_unique<Tessavon::CppFx::ModuleDescriptor>();
        ASSERT_TRUE (Tessavon::CppFx::getModuleDescriptor (typeIds[t], descriptor.get()));
        EXPECT_TRUE (shared.isDescribed());
        EXPECT_TRUE (sameBytes (shared.getDescriptor(), *descriptor));
    }
}

TEST (ModuleTypeTable, AnUnknownTypeHasAnEmptyTableSharedByEveryUnknownType)
{
    // An id the registry does not know gives no rows, is not described, and its descriptor is all
    // zero bytes.
    const auto& unknown = ModuleTypeTable::forType ("vx_cppfx_nothing");
    EXPECT_TRUE (unknown.getRows().empty());
    EXPECT_FALSE (unknown.isDescribed());

    auto zeroed = std::make_unique<Tessavon::CppFx::ModuleDescriptor>();
    Tessavon::CppFx::zeroRecord (*zeroed);
    EXPECT_TRUE (sameBytes (unknown.getDescriptor(), *zeroed));
    // A second unknown id gets the very same object, not another empty table.
    EXPECT_EQ (&ModuleTypeTable::forType ("vx_cppfx_other"), &unknown);
}

TEST (ModuleTypeTable, ARowCarriesTheRecordsNumbersAndTexts)
{
    auto info = std::make_unique<Tessavon::CppFx::ParameterInfo>();
    Tessavon::CppFx::zeroRecord (*info);
    Tessavon::CppFx::copyRecordText (info->id, "band/threshold");
    Tessavon::CppFx::copyRecordText (info->name, "Thr\xe9shold");
    Tessavon::CppFx::copyRecordText (info->unit, "dB");
    Tessavon::CppFx::copyRecordText (info->widgetType, "knob");
    info->defaultValue = -12.0f;
    info->minimum = -60.0f;
    info->maximum = 0.0f;
    info->step = 0.5f;
    info->skewCentre = -18.0f;
    info->hasSkewCentre = 1;
    info->uiPosition = 7;
    info->latencyUnit = 1;
    info->panelFlag = 1;

    // The index is stored as given, and texts are converted from the record's byte arrays. The
    // single non-ASCII byte in the name comes out as the two-byte UTF-8 sequence checked below,
    // and panelFlag comes out as isTrigger.
    const auto row = ModuleTypeTable::makeRow (3, *info);
    EXPECT_EQ (row.index, 3);
    EXPECT_EQ (row.id, "band/threshold");
    EXPECT_EQ (row.name, juce::String (juce::CharPointer_UTF8 ("Thr\xc3\xa9shold")));
    EXPECT_EQ (row.unit, "dB");
    EXPECT_EQ (row.widgetType, "knob");
    EXPECT_EQ (row.defaultValue, -12.0f);
    EXPECT_EQ (row.minimum, -60.0f);
    EXPECT_EQ (row.maximum, 0.0f);
    EXPECT_EQ (row.step, 0.5f);
    EXPECT_EQ (row.skewCentre, -18.0f);
    EXPECT_TRUE (row.hasSkewCentre);
    EXPECT_EQ (row.uiPosition, 7);
    EXPECT_EQ (row.latencyUnit, 1);
    EXPECT_TRUE (row.isTrigger);
}
