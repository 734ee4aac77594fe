/*
 * Defines the high-shelf module through one identity record: type id, name, description text,
 * filter name, parameter ids and settings that select the high-shelf kind. The constructor hands
 * the record to ShelfProcessor, and create builds the module's description from the same record.
 */
#include "modules/dsp/EqHighShelfProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"

namespace Tessavon::CppFx::EqHighShelf
{
namespace
{
constexpr EqKit::ShelfProcessor::Identity moduleIdentity{
    .typeId = ModuleTypes::eqHighShelfTypeId,
    .name = "Eq High Shelf",
    .description = "The EQ High Shelf module is a classic filter for high frequencies, offering versatile gain and Q "
                   "controls to precisely sculpt your tone.",
    .filterName = "high-shelf",
    .ids = {"eqHighShelf/frequency", "eqHighShelf/gain", "eqHighShelf/gainB", "eqHighShelf/gainC", "eqHighShelf/qC",
            "eqHighShelf/qB", "eqHighShelf/q", "eqHighShelf/shelfType"},
    .settings = {EqKit::ShelfEqualiser::Kind::highShelf, 2000.0, 0.02, true}};
} // namespace

Processor::Processor()
    : ShelfProcessor (moduleIdentity)
{
}

CppModuleProcessor* create()
{
    // Built on the first call as a function-local static, then reused for every module created
    // afterwards.
    static const auto description = EqKit::ShelfProcessor::makeDescription (moduleIdentity);
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqHighShelf
