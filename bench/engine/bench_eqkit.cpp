/*
 * Registers Google Benchmark cases for the five EQ kit module types and for all five run in
 * series, through the shared helpers from ModuleBench.h. Each case gets a name, a module type id
 * and fixed settings as {parameter index, value} pairs. Cases that change every block also get
 * {index, from, to} triples: EqPeak/crossfading, for example, keeps index 1 at 6 and moves index 0
 * between 700 and 900.
 */
#include "ModuleBench.h"

#include "common/ModuleTypeVocabulary.h"

namespace EqkitBench
{
// The EQ kit on a 512-sample stereo block at 48 kHz: steady, and with a change at every block so
// that the module crossfades or glides almost throughout.

namespace
{
using KestraBench::registerChainBenchmark;
using KestraBench::registerModuleBenchmark;
namespace Types = Tessavon::ModuleTypes;

// The array is never read. Its initialisers exist so that every registration call runs during
// static initialisation, before the benchmark runner starts. An empty settings list leaves the
// module at its defaults.
const bool registered[] = {
    registerModuleBenchmark ("EqPeak/steady", Types::eqPeakTypeId, {{1, 6.0f}}),
    registerModuleBenchmark ("EqPeak/bypassAt0dB", Types::eqPeakTypeId, {}),
    registerModuleBenchmark ("EqPeak/crossfading", Types::eqPeakTypeId, {{1, 6.0f}}, {{0, 700.0f, 900.0f}}),
    registerModuleBenchmark ("EqLowCut/steady12dB", Types::eqLowCutTypeId, {}),
    registerModuleBenchmark ("EqLowCut/steady6dB", Types::eqLowCutTypeId, {{2, 0.0f}}),
    registerModuleBenchmark ("EqLowCut/crossfading", Types::eqLowCutTypeId, {}, {{0, 200.0f, 300.0f}}),
    registerModuleBenchmark ("EqLowShelf/steady", Types::eqLowShelfTypeId, {{1, 6.0f}}),
    registerModuleBenchmark ("EqLowShelf/gliding", Types::eqLowShelfTypeId, {}, {{1, 6.0f, -6.0f}}),
    registerModuleBenchmark ("EqHighShelf/steady", Types::eqHighShelfTypeId, {{1, 6.0f}}),
    registerModuleBenchmark ("EqHighShelf/gliding", Types::eqHighShelfTypeId, {}, {{0, 2000.0f, 3000.0f}}),
    registerModuleBenchmark ("EqBandPass/steady24dB", Types::eqBandPassTypeId, {}),
    registerModuleBenchmark ("EqBandPass/steady48dB", Types::eqBandPassTypeId, {{2, 3.0f}}),
    registerModuleBenchmark ("EqBandPass/crossfading48dB", Types::eqBandPassTypeId, {{2, 3.0f}}, {{0, 200.0f, 300.0f}}),
    registerChainBenchmark ("EqKit/fiveInSeries", {{Types::eqPeakTypeId, {{1, 6.0f}}},
                                                   {Types::eqLowCutTypeId, {}},
                                                   {Types::eqLowShelfTypeId, {{1, 6.0f}}},
                                                   {Types::eqHighShelfTypeId, {{1, -4.0f}}},
                                                   {Types::eqBandPassTypeId, {{0, 1000.0f}}}}),
};
} // namespace
} // namespace EqkitBench
