#pragma once

#include "modules/dsp/ModuleMath.h"

namespace Tessavon::CppFx::EqKit
{
/** A parameter's range and step in double precision, as its values are conditioned. */
struct ParameterRange
{
    double minimum, maximum, step;

    /** Widens, clamps and snaps a value to the step (halves away from zero). */
    double condition (float value) const noexcept { return snapToStep ((double) value, minimum, maximum, step); }
};
} // namespace Tessavon::CppFx::EqKit
