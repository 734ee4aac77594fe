/*
 * Fans each curve setting out to both records, converting type and mirror to the floats they
 * store.
 */
#include "parameters/CurvePair.h"

#include <algorithm>

namespace Tessavon
{
void CurvePair::setType (int newType)
{
    // Clamps to 0..3: -2 stores 0, and 7 stores 3.
    const auto limited = (float) (newType < 0 ? 0 : std::min (3, newType));
    first.setType (limited);
    second.setType (limited);
}

void CurvePair::setSlope (float newSlope)
{
    first.setSlope (newSlope);
    second.setSlope (newSlope);
}

void CurvePair::setMirror (bool shouldMirror)
{
    const auto stored = shouldMirror ? 1.0f : 0.0f;
    first.setMirror (stored);
    second.setMirror (stored);
}
} // namespace Tessavon
