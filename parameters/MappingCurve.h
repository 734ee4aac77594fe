#pragma once

namespace Tessavon
{
/** The response curves that carry a macro's position onto an assigned parameter. */
struct MappingCurve
{
    enum Type
    {
        bend = 0,
        symmetricS = 1,
        step = 2,
        squaredWindow = 3
    };

    /** The stored type truncated toward zero and limited to 0 ... 3; not-a-number gives 0. */
    static int limitType (float storedType) noexcept;

    /** The stored slope limited to -100 ... 100 and rounded half up; not-a-number gives 0. */
    static int limitSlope (float storedSlope) noexcept;

    /** Maps a macro position (clamped to 0 ... 1) through the curve; the result is in 0 ... 1. */
    static float apply (float position, float storedType, float storedSlope, float storedMirror) noexcept;
};
} // namespace Tessavon
