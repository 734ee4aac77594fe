#pragma once

#include <array>

namespace Tessavon::CppFx
{
/** Root mean square over the last 1000 squared samples, whatever the sample rate.

    Until 1000 squares have arrived the mean is taken over those that have. The mean comes from a
    running sum, which keeps a rounding error of its largest value: when the sum has fallen a
    million-fold below its peak since the last exact count, it is summed again from the squares
    held, so that a loud passage leaves no trace once it has left the window. Blocks of at most
    windowLength squares are pushed, so that every square entered is still held at a block's end. */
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

    /** pushSquareMean for the two windows of a stereo pair over a block, their running sums
        advancing side by side: firstMeans[i] and secondMeans[i] are the means after the i-th squares.
        The means may overwrite the squares. */
    static void pushSquareMeans (RmsWindow& first, RmsWindow& second, const double* firstSquares,
                                 const double* secondSquares, double* firstMeans, double* secondMeans,
                                 int numSamples) noexcept;

    /** pushSquareMeans for N windows side by side, so that their running sums overlap; each
        window's means are what it gives alone. A window's means may overwrite its squares. */
    template <int N>
    static void pushSquareMeansOf (RmsWindow* const (&windows)[N], const double* const (&squares)[N],
                                   double* const (&means)[N], int numSamples) noexcept;

    int getCount() const noexcept { return count; }

    /** False while the window holds a square that is not finite or a mean above the square of the
        audio range: the running sum never recovers from the one and takes seconds over the other. */
    bool isInRange() const noexcept;

private:
    /** The window's running values, held outside the object while a block runs. */
    struct Cursor
    {
        double sum;
        int writeIndex, count;
    };

    static double push (Cursor& cursor, double* ring, double square) noexcept;

    /** At a block's end: sums the squares again when the running sum has fallen far below its peak. */
    void settleSum() noexcept;

    std::array<double, windowLength + 1> squares{};
    double sum = 0.0, peakSum = 0.0;
    int writeIndex = 0, count = 0;
};
} // namespace Tessavon::CppFx
