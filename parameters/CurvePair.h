#pragma once

#include "parameters/CurveSettings.h"

namespace Tessavon
{
/** The two identical curve-settings records of an assignment: every change is written to both,
    and the mapping reads the first. */
class CurvePair
{
public:
    /** Stores min (3, type) for a type of 0 or more, 0 for a negative one. */
    void setType (int newType);
    void setSlope (float newSlope);
    void setMirror (bool shouldMirror);

    const CurveSettings& getFirst() const noexcept { return first; }
    const CurveSettings& getSecond() const noexcept { return second; }
    CurveSettings& getFirst() noexcept { return first; }
    CurveSettings& getSecond() noexcept { return second; }

private:
    CurveSettings first, second;
};
} // namespace Tessavon
