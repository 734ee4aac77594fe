#include "ModuleBench.h"

namespace DynamicsBench
{
// Compressor, Limiter V2 and Vott on a 512-sample stereo block at 48 kHz, steady and ramping.

namespace
{
using KestraBench::registerModuleBenchmark;

// Compressor: 0 mode, 2 output gain, 3 input gain, 4 lookahead, 5 release, 6 attack, 7 threshold,
// 8 knee, 9 ratio, 11 stereo link.
// Limiter V2: 0 lookahead, 1 input gain, 3 ceiling, 7 mode.
// Vott: 0 frequency low, 2 amount, 11 low input gain.

// Settings a user would pick, well away from the defaults: a soft knee, a slow attack and release.
const std::vector<std::pair<int, float>> compressorSettings{
    {5, 100.0f}, {6, 20.0f}, {7, -30.0f}, {8, 12.0f}, {9, 4.0f}};
const std::vector<std::pair<int, float>> limiterSettings{{0, 1.5f}, {1, 12.0f}, {3, -1.0f}};

std::vector<std::pair<int, float>> with (std::vector<std::pair<int, float>> settings, std::pair<int, float> extra)
{
    settings.push_back (extra);
    return settings;
}

const bool registered[] = {
    registerModuleBenchmark ("Compressor/userPeak", "vx_cppfx_compressor", with (compressorSettings, {0, 0.0f})),
    registerModuleBenchmark ("Compressor/userRms", "vx_cppfx_compressor", with (compressorSettings, {0, 1.0f})),
    registerModuleBenchmark ("LimiterV2/userA", "vx_cppfx_limiterV2", with (limiterSettings, {7, 0.0f})),
    registerModuleBenchmark ("LimiterV2/userB", "vx_cppfx_limiterV2", with (limiterSettings, {7, 1.0f})),
    registerModuleBenchmark ("Compressor/steady", "vx_cppfx_compressor", {{7, -20.0f}, {9, 4.0f}}),
    registerModuleBenchmark ("Compressor/steadyRms", "vx_cppfx_compressor", {{0, 1.0f}, {7, -20.0f}, {9, 4.0f}}),
    registerModuleBenchmark ("Compressor/steadyRmsLookahead", "vx_cppfx_compressor",
                             {{0, 1.0f}, {4, 5.0f}, {7, -20.0f}, {11, 50.0f}}),
    registerModuleBenchmark ("Compressor/ramping", "vx_cppfx_compressor", {{4, 2.0f}},
                             {{7, -20.0f, -30.0f}, {3, 0.0f, 6.0f}, {2, 0.0f, -3.0f}}),
    registerModuleBenchmark ("LimiterV2/steady", "vx_cppfx_limiterV2", {{1, 12.0f}}),
    registerModuleBenchmark ("LimiterV2/steadyModeB", "vx_cppfx_limiterV2", {{1, 12.0f}, {7, 1.0f}}),
    registerModuleBenchmark ("LimiterV2/ramping", "vx_cppfx_limiterV2", {}, {{1, 6.0f, 12.0f}, {3, -1.0f, -3.0f}}),
    registerModuleBenchmark ("Vott/steady", "vx_cppfx_vott", {}),
    registerModuleBenchmark ("Vott/ramping", "vx_cppfx_vott", {},
                             {{2, 50.0f, 100.0f}, {0, 88.0f, 200.0f}, {11, 0.0f, 3.0f}}),
};
} // namespace
} // namespace DynamicsBench
