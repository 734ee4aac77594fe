#pragma once

#include "TestSignals.h"

#include "modules/dsp/CppModuleProcessor.h"

#include <memory>
#include <vector>

namespace KestraTest::EqKit
{
/** A module of the type created through the registry, or null when the type is not registered. */
std::unique_ptr<Tessavon::CppModuleProcessor> createModule (const char* typeId);

/** Runs the two channels through the module in place, in blocks of the given size. */
void processStereo (Tessavon::CppModuleProcessor& module, std::vector<double>& left, std::vector<double>& right,
                    int blockSize = 512);

/** Steady-state gain of a prepared module for a unit sine on both channels, fitted by least squares
    on the left channel after the given settling time. */
double measureGain (Tessavon::CppModuleProcessor& module, double frequency, double sampleRate,
                    double settleSeconds = 1.0);

/** 20 log10 of a gain, floored at -400 dB. */
double toDecibels (double gain);

/** The normalised analog frequency at which a bilinear design prewarped at f0 answers for f. */
double warpedFrequency (double f, double f0, double sampleRate);

using KestraTest::noise;
} // namespace KestraTest::EqKit
