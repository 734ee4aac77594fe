#pragma once

#include <array>

namespace Tessavon::CppFx
{
/** Root mean square over the last 1000 squared samples, whatever the sample rate.

    Until 1000 squares have arrived the mean is taken over those that have. */
class RmsWindow
{
public:
    static constexpr int windowLength = 1000;

    /** Empties the window. */
    void reset() noexcept;

    /** Adds one squared sample and returns the level of the window. */
    double pushSquare (double square) noexcept;

    /** As pushSquare, but returns the mean square (never below 0) without its root, for callers that
        take the roots of a block at once. */
    double pushSquareMean (double square) noexcept;

    int getCount() const noexcept { return count; }

    /** False once a square that is not finite has entered: the running sum never recovers from it. */
    bool isFinite() const noexcept;

private:
    std::array<double, windowLength + 1> squares{};
    double sum = 0.0;
    int writeIndex = 0, count = 0;
};
} // namespace Tessavon::CppFx
