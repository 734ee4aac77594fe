#pragma once

#include "modules/dsp/CppModuleProcessor.h"

namespace KestraTest
{
/** Runs a stereo sine through a prepared module in 512-sample blocks for one second and returns
    the level change in dB, measured as an RMS ratio over the last quarter second. */
double measureSineGainDb (Tessavon::CppModuleProcessor& module, double frequency, double sampleRate,
                          double amplitude = 0.25);
} // namespace KestraTest
