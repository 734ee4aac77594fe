/*
 * Supplies the low-shelf identity (type id, texts, parameter ids and equaliser settings) to the
 * shared shelf module.
 */
#include "modules/dsp/EqLowShelfProcessor.h"

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/ModuleRegistry.h"

namespace Tessavon::CppFx::EqLowShelf
{
namespace
{
// Static storage lasts the whole program, meeting ShelfProcessor's rule that the identity outlive
// the module; the plain "gain" and "q" ids fill the A slots.
constexpr EqKit::ShelfProcessor::Identity moduleIdentity{
    .typeId = ModuleTypes::eqLowShelfTypeId,
    .name = "Eq Low Shelf",
    .description = "The EQ Low Shelf module is a classic filter for shaping low frequencies, offering versatile "
                   "control over cutoff, gain, Q, and shelf type.",
    .filterName = "low-shelf",
    .ids = {"eqLowShelf/frequency", "eqLowShelf/gain", "eqLowShelf/gainB", "eqLowShelf/gainC", "eqLowShelf/qC",
            "eqLowShelf/qB", "eqLowShelf/q", "eqLowShelf/shelfType"},
    .settings = {EqKit::ShelfEqualiser::Kind::lowShelf, 250.0, 0.01, false}};
} // namespace

Processor::Processor()
    : ShelfProcessor (moduleIdentity)
{
}

CppModuleProcessor* create()
{
    // Built once on the first call and shared by every module created after.
    static const auto description = EqKit::ShelfProcessor::makeDescription (moduleIdentity);
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::EqLowShelf
