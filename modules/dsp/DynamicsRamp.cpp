/*
 * Out-of-line parts of DynamicsRamp: returning to rest, placing the ramp on a state with no steps
 * left, and checking its values' range.
 */
#include "modules/dsp/DynamicsRamp.h"

#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>

namespace Tessavon::CppFx
{
void DynamicsRamp::reset (double value) noexcept
{
    setState (value, value);
}

void DynamicsRamp::setState (double newCurrent, double newLastTarget) noexcept
{
    current = newCurrent;
    lastTarget = newLastTarget;
    // With no steps left, the next call to next moves straight onto its target unless that target
    // starts a new ramp.
    step = 0.0;
    remaining = 0;
}

bool DynamicsRamp::isInRange() const noexcept
{
    return areInAudioRange (current, lastTarget, step);
}
} // namespace Tessavon::CppFx
