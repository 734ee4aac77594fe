#include "ModuleBench.h"

namespace ToneBench
{
// Filter, Channel EQ, Clipper and Saturator Mk2 on a 512-sample stereo block at 48 kHz, steady and
// while parameters ramp.

namespace
{
using KestraBench::registerModuleBenchmark;

// Channel EQ: 0 high-pass switch, 1 high-pass, 3 low shelf gain, 5 low-mid gain, 6 high-mid Hz,
// 7 high-mid gain, 9 high shelf gain.
const std::vector<std::pair<int, float>> channelEqSettings{{0, 1.0f},  {1, 80.0f}, {3, 3.0f},
                                                           {5, -4.0f}, {7, 5.0f},  {9, 2.0f}};

// Filter: 0 slope, 1 shape, 2 frequency, 3 resonance, 4 gain.
// Clipper: 0 mix, 1 ceiling, 2 shape, 3 push.
// Saturator: 8 circuit, 10 drive, 14 low shelf gain, 19 focus amount.
const std::vector<std::pair<int, float>> saturatorSettings{{8, 8.0f}, {10, 12.0f}, {14, 3.0f}, {19, 40.0f}};

const bool registered[] = {
    registerModuleBenchmark ("ChannelEq/steady", "vx_cppfx_channelEq", channelEqSettings),
    registerModuleBenchmark ("ChannelEq/ramping", "vx_cppfx_channelEq", channelEqSettings,
                             {{5, -4.0f, 6.0f}, {6, 2000.0f, 3000.0f}}),
    registerModuleBenchmark ("Filter/lowpass12/steady", "vx_cppfx_filter", {{1, 0.0f}, {3, 30.0f}}),
    registerModuleBenchmark ("Filter/lowpass6/steady", "vx_cppfx_filter", {{0, 0.0f}, {1, 0.0f}}),
    registerModuleBenchmark ("Filter/peak/gliding", "vx_cppfx_filter", {{1, 2.0f}, {4, 6.0f}},
                             {{2, 1000.0f, 2000.0f}, {4, 6.0f, -6.0f}}),
    registerModuleBenchmark ("Clipper/steady", "vx_cppfx_clipper", {{3, 12.0f}}),
    registerModuleBenchmark ("Clipper/ramping", "vx_cppfx_clipper", {}, {{3, 6.0f, 12.0f}}),
    registerModuleBenchmark ("SaturatorMk2/warmth/steady", "vx_cppfx_saturatorMk2", {{10, 12.0f}}),
    registerModuleBenchmark ("SaturatorMk2/steady", "vx_cppfx_saturatorMk2", saturatorSettings),
    registerModuleBenchmark ("SaturatorMk2/ramping", "vx_cppfx_saturatorMk2", saturatorSettings,
                             {{10, 12.0f, 6.0f}, {14, 3.0f, -3.0f}}),
};
} // namespace
} // namespace ToneBench
