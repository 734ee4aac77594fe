// Highway helpers shared by the vectorised passes. Included once per instruction set from a file
// that includes <hwy/foreach_target.h>, hence the toggled guard in place of #pragma once.
#if defined(TESSAVON_CPPFX_VECTORMATH_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef TESSAVON_CPPFX_VECTORMATH_INL_H_
#undef TESSAVON_CPPFX_VECTORMATH_INL_H_
#else
#define TESSAVON_CPPFX_VECTORMATH_INL_H_
#endif

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace Tessavon::CppFx::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

/** Highway's exp, widened to libm's range: beyond its valid inputs it would not overflow to
    infinity, so large arguments go through exp (x - 5) e^5, and NaN passes through. */
template <class D, class V>
HWY_INLINE V SafeExp (D d, V x)
{
    const auto big = hn::Gt (x, hn::Set (d, 700.0));
    const auto reduced = hn::Min (hn::IfThenElse (big, hn::Sub (x, hn::Set (d, 5.0)), x), hn::Set (d, 706.0));
    auto result = hn::Exp (d, reduced);
    result = hn::IfThenElse (big, hn::Mul (result, hn::Set (d, 148.4131591025766)), result);
    result = hn::IfThenElse (hn::Gt (x, hn::Set (d, 709.782712893384)), hn::Set (d, HUGE_VAL), result);
    return hn::IfThenElse (hn::IsNaN (x), x, result);
}

/** Highway's log10, with libm's answers for infinity and NaN. */
template <class D, class V>
HWY_INLINE V SafeLog10 (D d, V x)
{
    const auto special = hn::Or (hn::IsNaN (x), hn::IsInf (x));
    return hn::IfThenElse (special, x, hn::Log10 (d, hn::IfThenElse (special, hn::Set (d, 1.0), x)));
}

/** 20 log10 (value), as VectorMath::decibels gives it. */
template <class D, class V>
HWY_INLINE V Decibels (D d, V value)
{
    return hn::Mul (hn::Set (d, 20.0), SafeLog10 (d, value));
}
} // namespace Tessavon::CppFx::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
