/*
 * Checks how StoredValue reads a juce::var as double, float, int or int64, either by value or
 * through a pointer. Missing, non-finite, unreadable or non-numeric values give the fallback, and
 * everything else is clamped to the target type before it is converted. It also checks that
 * withFiniteNumbersOnly returns a tree whose properties, at any depth and inside lists, hold only
 * finite numbers, and that the source tree is left unchanged.
 */
#include "common/StoredValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace StoredValueCases
{
namespace StoredValue = Tessavon::StoredValue;
using int64 = juce::int64;

// The fallbacks differ from every expected converted value, so a fallback cannot pass for a real
// reading.
constexpr double doubleFallback = 7.5;
constexpr float floatFallback = 2.5f;
constexpr int intFallback = 7;
constexpr int64 int64Fallback = 9;

constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();
constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto int64Max = std::numeric_limits<int64>::max();
constexpr auto int64Min = std::numeric_limits<int64>::min();
constexpr auto floatMax = std::numeric_limits<float>::max();
} // namespace StoredValueCases

using namespace StoredValueCases;

// What a stored value reads as for each type: missing, not finite and not a number read as the
// fallback; the rest is clamped to the type before it is converted.
TEST (StoredValue, ReadsMissingAndNonFiniteAsTheFallbackAndClampsTheRest)
{
    struct Case
    {
        const char* what;
        juce::var stored;
        double asDouble;
        float asFloat;
        int asInt;
        int64 asInt64;
    };

    // Each missing() row copies this row and changes only its label and stored value, so all four
    // conversions expect their fallback.
    const auto fallback = Case{"", {}, doubleFallback, floatFallback, intFallback, int64Fallback};
    const auto missing = [&] (const char* what, juce::var stored)
    {
        auto c = fallback;
        c.what = what;
        c.stored = std::move (stored);
        return c;
    };

    // Some traced values: 1e39 is beyond float range and clamps to floatMax, intMax and int64Max.
    // 2147483647.9 clamps to intMax as an int but truncates to 2147483647 as an int64. -0.75
    // truncates toward zero to 0. The text "12.5" gives 12.5 and 12. 2^63 does not fit in int64
    // and clamps to int64Max. The text "1e999" overflows to infinity and falls back.
    const Case cases[]{
        missing ("void", {}),
        missing ("NaN", notANumber),
        missing ("infinity", infinity),
        missing ("minus infinity", -infinity),
        missing ("NaN as text", "nan"),
        missing ("minus infinity as text", "-inf"),
        missing ("an overflowing text", "1e999"),
        missing ("an array", juce::Array<juce::var>{1, 2}),
        missing ("a blob", juce::MemoryBlock (4, true)),
        {"1e39", 1.0e39, 1.0e39, floatMax, intMax, int64Max},
        {"-3e38", -3.0e38, -3.0e38, -3.0e38f, intMin, int64Min},
        {"1e308", 1.0e308, 1.0e308, floatMax, intMax, int64Max},
        {"-1e308", -1.0e308, -1.0e308, -floatMax, intMin, int64Min},
        {"1e39 as text", "1e39", 1.0e39, floatMax, intMax, int64Max},
        {"just below 2^31", 2147483647.9, 2147483647.9, 2147483647.9f, intMax, 2147483647},
        {"just below -2^31", -2147483648.5, -2147483648.5, -2147483648.5f, intMin, -2147483648LL},
        {"2^63", 9223372036854775808.0, 9223372036854775808.0, 9223372036854775808.0f, intMax, int64Max},
        {"a 64-bit whole number", (int64) 1 << 40, 1099511627776.0, 1099511627776.0f, intMax, (int64) 1 << 40},
        {"a whole number", -42, -42.0, -42.0f, -42, -42},
        {"a fraction", -0.75, -0.75, -0.75f, 0, 0},
        {"true", true, 1.0, 1.0f, 1, 1},
        {"a number as text", "12.5", 12.5, 12.5f, 12, 12},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (StoredValue::toDouble (c.stored, doubleFallback), c.asDouble);
        EXPECT_EQ (StoredValue::toFloat (c.stored, floatFallback), c.asFloat);
        EXPECT_EQ (StoredValue::toInt (c.stored, intFallback), c.asInt);
        EXPECT_EQ (StoredValue::toInt64 (c.stored, int64Fallback), c.asInt64);

        // The pointer overload must give the same results as the by-value one, and a null pointer
        // gives the fallback.
        EXPECT_EQ (StoredValue::toInt (&c.stored, intFallback), c.asInt);
    }

    EXPECT_EQ (StoredValue::toDouble (nullptr, doubleFallback), doubleFallback);
    EXPECT_EQ (StoredValue::toInt (nullptr, intFallback), intFallback);
}

// A tree on its way into a state loses exactly the properties holding a number that is not
// finite, at any depth and inside lists; a tree without one is written as it is.
TEST (StoredValue, TreesAreWrittenWithFiniteNumbersOnly)
{
    // The text "nan" is a string, not a number, so it stays. The value -1e308 is finite, and lists
    // of finite numbers stay too.
    const juce::ValueTree clean ("State", {{"gain", 0.5}, {"name", "nan"}, {"list", juce::Array<juce::var>{1.0, 2}}},
                                 {juce::ValueTree ("Child", {{"value", -1.0e308}})});
    // ValueTree equality compares identity, so a tree with nothing to remove comes back as the
    // very same tree.
    EXPECT_EQ (StoredValue::withFiniteNumbersOnly (clean), clean);

    auto tree = clean.createCopy();
    tree.setProperty ("bad", infinity, nullptr);
    tree.getChild (0).setProperty ("value", notANumber, nullptr);
    tree.getChild (0).appendChild (juce::ValueTree ("Grandchild", {{"page", -infinity}, {"keep", 3}}), nullptr);
    // The NaN nested inside the inner list removes the whole list property, as the expected tree
    // shows.
    tree.setProperty ("list", juce::Array<juce::var>{1.0, juce::Array<juce::var>{notANumber}}, nullptr);

    const auto written = StoredValue::withFiniteNumbersOnly (tree);
    const juce::ValueTree expected ("State", {{"gain", 0.5}, {"name", "nan"}},
                                    {juce::ValueTree ("Child", {}, {juce::ValueTree ("Grandchild", {{"keep", 3}})})});
    // isEquivalentTo compares content because the result is a new tree. Its XML is printed on
    // failure.
    EXPECT_TRUE (written.isEquivalentTo (expected)) << written.toXmlString();
    EXPECT_TRUE (tree.hasProperty ("bad")) << "the tree itself is left as it is";
}
