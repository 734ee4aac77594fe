#include "ModuleBench.h"

namespace ModulesCoreBench
{
// Gain, Sample Delay and Send on a 512-sample stereo block at 48 kHz, steady and ramping.

namespace
{
using KestraBench::registerModuleBenchmark;

const bool registered[] = {
    registerModuleBenchmark ("Gain/steady", "vx_cppfx_gain", {{0, -6.0f}}),
    registerModuleBenchmark ("Gain/ramping", "vx_cppfx_gain", {}, {{0, -6.0f, 3.0f}}),
    registerModuleBenchmark ("SampleDelay/steady", "vx_cppfx_sampleDelay", {{0, 100.0f}}),
    registerModuleBenchmark ("SampleDelay/crossfading", "vx_cppfx_sampleDelay", {}, {{0, 100.0f, 200.0f}}),
    registerModuleBenchmark ("Send/steady", "vx_cppfx_send", {{1, -6.0f}}),
    registerModuleBenchmark ("Send/ramping", "vx_cppfx_send", {}, {{1, -6.0f, 3.0f}}),
};
} // namespace
} // namespace ModulesCoreBench
