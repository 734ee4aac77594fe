#pragma once

#include "modules/dsp/CppModuleProcessor.h"

#include <vector>

namespace KestraTest
{
/** White noise in [-1, 1), the same for the same seed. */
std::vector<double> noise (int numSamples, int seed);

/** Runs the two channels through the module in place, in blocks of the given size. */
void processStereo (Tessavon::CppModuleProcessor& module, std::vector<double>& left, std::vector<double>& right,
                    int blockSize = 512);

/** Runs a signal through the module on channels 0 and 1 in one block and returns channel 0. */
std::vector<double> runOnBothChannels (Tessavon::CppModuleProcessor& module, std::vector<double> left);
} // namespace KestraTest
