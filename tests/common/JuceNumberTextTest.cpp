#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <limits>

// JUCE's reading of a number's text (SVG coordinates, numbers in states and XML): an exponent of
// any length reads as the value it gives, without overflowing the int that holds its digits.
TEST (JuceNumberText, AnExponentOfAnyLengthReadsAsTheValueItGives)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"2.5e3", 2500.0},
        {"1e308", 1e308},
        {"1e-300", 1e-300},
        {"1e000000000000000002", 100.0},
        {"1e999999999", infinity},
        {"1e4294967297", infinity},
        {"-1e6666666666", -infinity},
        {"1e-4294967297", 0.0},
        {"1e99999999999999999999999999999", infinity},
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::String (c.text).getDoubleValue(), c.value) << c.text;
}
