#include "ModuleBench.h"

#include "common/ModuleTypeVocabulary.h"

namespace RackMixBench
{
// The creator rack's mix of modules, called in series through the registry on 512-frame stereo
// blocks at 48 kHz, every module at an active setting: 20 Gain, 1 Sample Delay, 1 Send, 2 Compressor,
// 2 Limiter V2, 1 Vott, 3 EQ-kit modules, 1 Channel EQ, 1 Filter, 2 Clipper, 2 Saturator Mk2.
// corePercent is the share of one core the chain takes in real time over the mean block
// (fastestCorePercent over the fastest); nodes, rows and graph come on top.

namespace
{
using KestraBench::ModuleSetup;
namespace Types = Tessavon::ModuleTypes;

ModuleSetup gain (float decibels)
{
    return {Types::gainTypeId, {{0, decibels}}};
}

const std::vector<ModuleSetup> rackMix{
    gain (3.0f),
    {Types::eqLowCutTypeId, {{0, 40.0f}}},
    gain (-3.0f),
    gain (-2.0f),
    gain (2.0f),
    {Types::sampleDelayTypeId, {{0, 96.0f}}},
    gain (1.0f),
    {Types::vottTypeId, {{2, 60.0f}}},
    gain (-1.0f),
    gain (-4.0f),
    {Types::channelEqTypeId, {{0, 1.0f}, {1, 30.0f}, {3, 2.0f}, {5, -2.0f}, {7, 3.0f}, {9, 2.0f}}},
    {Types::eqPeakTypeId, {{0, 4500.0f}, {1, 3.0f}}},
    gain (4.0f),
    gain (6.0f),
    {Types::filterTypeId, {{1, 1.0f}, {2, 80.0f}}},
    {Types::eqLowShelfTypeId, {{1, 2.0f}}},
    {Types::sendTypeId, {{1, -3.0f}}},
    gain (-6.0f),
    {Types::compressorTypeId, {{7, -18.0f}, {9, 3.0f}, {6, 10.0f}, {5, 120.0f}}},
    gain (2.0f),
    gain (-2.0f),
    {Types::compressorTypeId, {{0, 1.0f}, {7, -24.0f}, {9, 2.0f}, {6, 5.0f}, {5, 200.0f}}},
    gain (3.0f),
    {Types::saturatorMk2TypeId, {{10, 9.0f}}},
    gain (-3.0f),
    gain (1.0f),
    gain (2.0f),
    {Types::clipperTypeId, {{3, 6.0f}}},
    gain (-2.0f),
    {Types::saturatorMk2TypeId, {{8, 4.0f}, {10, 6.0f}}},
    {Types::clipperTypeId, {{1, -3.0f}, {3, 3.0f}}},
    gain (3.0f),
    {Types::limiterV2TypeId, {{1, 4.0f}}},
    gain (-1.0f),
    {Types::limiterV2TypeId, {{1, 3.0f}, {7, 1.0f}}},
    gain (-1.0f),
};

const bool registered = KestraBench::registerChainBenchmark ("RackMix", rackMix);
} // namespace
} // namespace RackMixBench
