/*
 * Keeps a running sum of the newest squares in a ring one slot longer than the window, so the
 * square leaving the window can still be read after the new one is written. Single pushes copy
 * sum, writeIndex and count into a Cursor, step it with push, copy it back and call settleSum.
 * Block pushes hold N cursors locally, step them side by side, write them back and settle each
 * window once at the block's end. Both paths return the mean square; only pushSquare takes the
 * root.
 */
#include "modules/dsp/RmsWindow.h"

#include "modules/dsp/NonFiniteAudio.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx
{
void RmsWindow::reset() noexcept
{
    squares.fill (0.0);
    sum = peakSum = 0.0;
    writeIndex = 0;
    count = 0;
}

bool RmsWindow::isInRange() const noexcept
{
    // A NaN or infinite square makes the sum non-finite, which fails the first test; the bound is
    // the largest mean allowed, times the window length.
    return isFiniteValue (sum) && sum <= windowLength * largestAudioLevel * largestAudioLevel;
}

void RmsWindow::settleSum() noexcept
{
    // Below a sum of 1 (an RMS of -30 dBFS) the error left is far below any level that matters.
    constexpr double fall = 1.0e-6, smallestPeak = 1.0;

    // peakSum is the highest sum seen since the last exact recount.
    peakSum = std::max (peakSum, sum);

    // The sum is recounted only after a fall below a millionth of a peak above 1. For example, a
    // peak of 500 triggers a recount once the sum is under 0.0005. A non-finite sum is left alone
    // so that isInRange still reports it.
    if (peakSum > smallestPeak && sum < peakSum * fall && isFiniteValue (sum))
    {
        sum = 0.0;

        // The newest square sits one slot behind writeIndex, so i = 0 reads (writeIndex + 1000) %
        // 1001, which is writeIndex - 1 wrapped; with writeIndex 0 that is slot 1000. Stepping i
        // back over count slots visits exactly the squares in the window.
        for (int i = 0; i < count; ++i)
            sum += squares[(size_t) ((writeIndex + windowLength - i) % (windowLength + 1))];

        // Resetting the peak to the exact sum means the next recount needs a fresh millionfold
        // fall measured from here.
        peakSum = sum;
    }
}

double RmsWindow::pushSquare (double square) noexcept
{
    return std::sqrt (pushSquareMean (square));
}

double RmsWindow::push (Cursor& cursor, double* ring, double square) noexcept
{
    constexpr int ringSize = windowLength + 1;
    // The ring has windowLength + 1 slots, so 1000 steps to 0.
    const auto nextIndex = cursor.writeIndex + 1 == ringSize ? 0 : cursor.writeIndex + 1;

    // The new square is added and stored before the oldest one is taken away, the same order the
    // block loop keeps.
    cursor.sum += square;
    ring[cursor.writeIndex] = square;

    // In a ring one longer than the window, the square from a window ago sits one slot ahead.
    if (cursor.count < windowLength)
        ++cursor.count;
    else
        cursor.sum -= ring[nextIndex];

    // writeIndex always points at the slot that holds the square leaving the window on the next
    // push.
    cursor.writeIndex = nextIndex;

    // A full window divides by its constant length, as a product.
    constexpr double reciprocalLength = 1.0 / windowLength;
    // The clamp at 0 hides a running sum that rounding has left slightly negative. A partial
    // window divides by its count: squares 4, 9 and 1 give 14 / 3. count is at least 1 here
    // because it was raised just above.
    return std::max (0.0, cursor.count == windowLength ? cursor.sum * reciprocalLength
                                                       : cursor.sum / std::max (1, cursor.count));
}

double RmsWindow::pushSquareMean (double square) noexcept
{
    // The single push shares push with the block path by going through a Cursor.
    Cursor cursor{sum, writeIndex, count};
    const auto mean = push (cursor, squares.data(), square);
    sum = cursor.sum;
    writeIndex = cursor.writeIndex;
    count = cursor.count;
    // A single push settles after every sample; the block path settles once per block.
    settleSum();
    return mean;
}

void RmsWindow::pushSquareMeans (RmsWindow& first, RmsWindow& second, const double* firstSquares,
                                 const double* secondSquares, double* firstMeans, double* secondMeans,
                                 int numSamples) noexcept
{
    // The stereo case is the N = 2 instance of the general loop.
    pushSquareMeansOf<2> ({&first, &second}, {firstSquares, secondSquares}, {firstMeans, secondMeans}, numSamples);
}

template <int N>
void RmsWindow::pushSquareMeansOf (RmsWindow* const (&windows)[N], const double* const (&squares)[N],
                                   double* const (&means)[N], int numSamples) noexcept
{
    // Local cursors keep the sums in registers: the outputs could otherwise alias the windows.
    Cursor cursors[N];
    double* rings[N];

    for (int w = 0; w < N; ++w)
    {
        // Cursors are loaded once per block and stored back at the end; nothing in between touches
        // the window objects.
        cursors[w] = {windows[w]->sum, windows[w]->writeIndex, windows[w]->count};
        rings[w] = windows[w]->squares.data();
    }

    constexpr int ringSize = windowLength + 1;
    constexpr double reciprocalLength = 1.0 / windowLength;

    for (int i = 0; i < numSamples;)
    {
        // Full windows away from the ring's end (the usual case): push's steps with no count to
        // keep and no wrap, in runs.
        auto run = numSamples - i;

        // A run may only cover windows that are full, and writes stop at slot ringSize - 2 so the
        // slot read one ahead never wraps. With writeIndex 995 the run is at most 5: it writes
        // 995..999 and reads 996..1000. Any window that is not full makes the run 0, so that
        // sample goes through push, which also handles the wrap at slot 1000.
        for (int w = 0; w < N; ++w)
            run = cursors[w].count == windowLength ? std::min (run, ringSize - 1 - cursors[w].writeIndex) : 0;

        if (run > 0)
        {
            double sums[N];
            double* slots[N];

            for (int w = 0; w < N; ++w)
            {
                sums[w] = cursors[w].sum;
                slots[w] = rings[w] + cursors[w].writeIndex;
            }

            for (int k = 0; k < run; ++k)
            {
#pragma GCC unroll 8
                // The unroll hint interleaves the N independent sums, so their additions can
                // overlap.
                for (int w = 0; w < N; ++w)
                {
                    // Each square is read before the same window's mean is written at the same
                    // index, which is what lets a window's means overwrite its own squares.
                    const auto square = squares[w][i + k];
                    sums[w] += square;
                    slots[w][k] = square;
                    // Slot k + 1 holds the square from a full window ago, the same slot push
                    // subtracts as nextIndex.
                    sums[w] -= slots[w][k + 1];
                    means[w][i + k] = std::max (0.0, sums[w] * reciprocalLength);
                }
            }

            for (int w = 0; w < N; ++w)
            {
                cursors[w].sum = sums[w];
                // The run was capped so writeIndex + run is at most ringSize - 1, so no wrap is
                // needed here.
                cursors[w].writeIndex += run;
            }

            i += run;
            continue;
        }

        for (int w = 0; w < N; ++w)
            means[w][i] = push (cursors[w], rings[w], squares[w][i]);

        ++i;
    }

    for (int w = 0; w < N; ++w)
    {
        windows[w]->sum = cursors[w].sum;
        windows[w]->writeIndex = cursors[w].writeIndex;
        windows[w]->count = cursors[w].count;
        // Settling waits until every square of the block is in the ring, so a recount sums exactly
        // what the window holds.
        windows[w]->settleSum();
    }
}

// The template body lives only in this file, so only the counts instantiated here, 2 and 6, can be
// called from elsewhere.
template void RmsWindow::pushSquareMeansOf<2> (RmsWindow* const (&)[2], const double* const (&)[2],
                                               double* const (&)[2], int) noexcept;
template void RmsWindow::pushSquareMeansOf<6> (RmsWindow* const (&)[6], const double* const (&)[6],
                                               double* const (&)[6], int) noexcept;
} // namespace Tessavon::CppFx
