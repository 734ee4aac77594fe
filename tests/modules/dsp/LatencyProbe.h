#pragma once

#include "ModuleTestHost.h"

namespace KestraTest
{
/** Measures a module's delay with an impulse and works out the latency its node would report. */
struct LatencyProbe
{
    /** The latency a node reports for the module: its own latency samples plus the value of any
        latency parameter (milliseconds or samples), rounded half to even. */
    static int reportedLatency (ModuleTestHost& host);

    /** Runs 50 ms of silence so that ramps settle, then an impulse; returns the number of samples
        until the first output sample that is not zero on channel 0, or -1 within 100 ms. */
    static int measuredDelay (ModuleTestHost& host, int blockSize, double impulseHeight = 0.25);
};
} // namespace KestraTest
