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

double RmsWindow::pushSquareMean (double square) noexcept
{
    constexpr int ringSize = windowLength + 1;
    const auto nextIndex = writeIndex + 1 == ringSize ? 0 : writeIndex + 1;

    sum += square;
    squares[(size_t) writeIndex] = square;

    // In a ring one longer than the window, the square from a window ago sits one slot ahead.
    if (count < windowLength)
        ++count;
    else
        sum -= squares[(size_t) nextIndex];

    writeIndex = nextIndex;

    // A full window divides by its constant length, as a product.
    constexpr double reciprocalLength = 1.0 / windowLength;
    return std::max (0.0, count == windowLength ? sum * reciprocalLength : sum / std::max (1, count));
}
} // namespace Tessavon::CppFx
