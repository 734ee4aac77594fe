#pragma once

#include "TestSignals.h"

#include "modules/dsp/CppModuleProcessor.h"

#include <memory>
#include <utility>
#include <vector>

namespace KestraTest::EqKit
{
/** A module of the type created through the registry, or null when the type is not registered. */
std::unique_ptr<Tessavon::CppModuleProcessor> createModule (const char* typeId);

/** Parameter changes as (index, value) pairs. */
using Settings = std::vector<std::pair<int, float>>;

/** Sets each parameter in turn. */
void apply (Tessavon::CppModuleProcessor& module, const Settings& settings);

/** A module of the type with the settings applied, prepared at the rate for 512-sample blocks. */
std::unique_ptr<Tessavon::CppModuleProcessor> createPrepared (const char* typeId, const Settings& settings,
                                                              double rate);

/** Steady-state gain of a prepared module for a unit sine on both channels, fitted by least squares
    on the left channel after the given settling time. */
double measureGain (Tessavon::CppModuleProcessor& module, double frequency, double sampleRate,
                    double settleSeconds = 1.0);

/** 20 log10 of a gain, floored at -400 dB. */
double toDecibels (double gain);

/** The normalised analog frequency at which a bilinear design prewarped at f0 answers for f. */
double warpedFrequency (double f, double f0, double sampleRate);

using KestraTest::noise;
using KestraTest::processStereo;
} // namespace KestraTest::EqKit
