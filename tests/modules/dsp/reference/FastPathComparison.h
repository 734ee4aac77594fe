#pragma once

#include "ReferenceModule.h"

#include <functional>
#include <vector>

namespace KestraTest
{
/** What to vary while a module and its reference run side by side. */
struct ComparisonPlan
{
    /** Parameters left out of the random changes (e.g. one whose effect the reference skips). */
    std::vector<int> fixedParameters = {};
    /** Values set once after the defaults, before the first block. */
    std::vector<std::pair<int, float>> initialValues = {};
};

/** Runs the registered module and the reference on the same noise, in blocks of varying length,
    changing one to three random parameters to random values every few blocks so that ramps and
    crossfades run, with silent stretches in between. Every channel the module writes and every
    published gain reduction must agree within 1e-9 relative. Reports failures through gtest. */
void compareWithReference (const char* typeId, ReferenceModule& reference, double sampleRate,
                           const ComparisonPlan& plan = {});
} // namespace KestraTest
