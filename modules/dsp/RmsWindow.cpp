#include "modules/dsp/RmsWindow.h"

#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx
{
void RmsWindow::reset() noexcept
{
    squares.fill (0.0);
    sum = 0.0;
    writeIndex = 0;
    count = 0;
}

bool RmsWindow::isFinite() const noexcept
{
    return isFiniteValue (sum);
}

double RmsWindow::pushSquare (double square) noexcept
{
    return std::sqrt (pushSquareMean (square));
}

double RmsWindow::push (Cursor& cursor, double* ring, double square) noexcept
{
    constexpr int ringSize = windowLength + 1;
    const auto nextIndex = cursor.writeIndex + 1 == ringSize ? 0 : cursor.writeIndex + 1;

    cursor.sum += square;
    ring[cursor.writeIndex] = square;

    // In a ring one longer than the window, the square from a window ago sits one slot ahead.
    if (cursor.count < windowLength)
        ++cursor.count;
    else
        cursor.sum -= ring[nextIndex];

    cursor.writeIndex = nextIndex;

    // A full window divides by its constant length, as a product.
    constexpr double reciprocalLength = 1.0 / windowLength;
    return std::max (0.0, cursor.count == windowLength ? cursor.sum * reciprocalLength
                                                       : cursor.sum / std::max (1, cursor.count));
}

double RmsWindow::pushSquareMean (double square) noexcept
{
    Cursor cursor{sum, writeIndex, count};
    const auto mean = push (cursor, squares.data(), square);
    sum = cursor.sum;
    writeIndex = cursor.writeIndex;
    count = cursor.count;
    return mean;
}

void RmsWindow::pushSquareMeans (RmsWindow& first, RmsWindow& second, const double* firstSquares,
                                 const double* secondSquares, double* firstMeans, double* secondMeans,
                                 int numSamples) noexcept
{
    // Local cursors keep both sums in registers: the outputs could otherwise alias the windows.
    Cursor a{first.sum, first.writeIndex, first.count}, b{second.sum, second.writeIndex, second.count};
    auto* const ringA = first.squares.data();
    auto* const ringB = second.squares.data();

    constexpr int ringSize = windowLength + 1;
    constexpr double reciprocalLength = 1.0 / windowLength;

    for (int i = 0; i < numSamples;)
    {
        // Full windows away from the ring's end (the usual case): push's steps with no count to
        // keep and no wrap, in runs.
        const auto run = a.count == windowLength && b.count == windowLength
                             ? std::min ({numSamples - i, ringSize - 1 - a.writeIndex, ringSize - 1 - b.writeIndex})
                             : 0;

        if (run > 0)
        {
            auto sumA = a.sum, sumB = b.sum;
            auto* const slotsA = ringA + a.writeIndex;
            auto* const slotsB = ringB + b.writeIndex;

            for (int k = 0; k < run; ++k)
            {
                const auto squareA = firstSquares[i + k], squareB = secondSquares[i + k];
                sumA += squareA;
                sumB += squareB;
                slotsA[k] = squareA;
                slotsB[k] = squareB;
                sumA -= slotsA[k + 1];
                sumB -= slotsB[k + 1];
                firstMeans[i + k] = std::max (0.0, sumA * reciprocalLength);
                secondMeans[i + k] = std::max (0.0, sumB * reciprocalLength);
            }

            a.sum = sumA;
            b.sum = sumB;
            a.writeIndex += run;
            b.writeIndex += run;
            i += run;
            continue;
        }

        const auto meanA = push (a, ringA, firstSquares[i]);
        const auto meanB = push (b, ringB, secondSquares[i]);
        firstMeans[i] = meanA;
        secondMeans[i] = meanB;
        ++i;
    }

    first.sum = a.sum;
    first.writeIndex = a.writeIndex;
    first.count = a.count;
    second.sum = b.sum;
    second.writeIndex = b.writeIndex;
    second.count = b.count;
}
} // namespace Tessavon::CppFx
