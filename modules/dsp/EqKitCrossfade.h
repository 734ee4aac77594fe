#pragma once

namespace Tessavon::CppFx::EqKit
{
/** Counts a linear 10 ms blend from an outgoing filter to the current one. */
class Crossfade
{
public:
    /** Restarts the blend at its full length: ceil(0.01 * rate) samples, at least 1; 441 for a rate of 0 or less. */
    void start (double sampleRate) noexcept;

    void stop() noexcept { counter = length = 0; }

    bool isRunning() const noexcept { return counter > 0 && length > 0; }

    /** True while a started blend has not run a sample yet. */
    bool isAtStart() const noexcept { return length > 0 && counter == length; }

    /** Weight of the current filter for the present sample: 0 at the first sample of the blend. */
    double weight() const noexcept { return 1.0 - (double) counter / (double) length; }

    /** Moves to the next sample; the blend ends when the count reaches 0. */
    void advance() noexcept
    {
        if (--counter <= 0)
            stop();
    }

    int getLength() const noexcept { return length; }

private:
    int counter = 0, length = 0;
};
} // namespace Tessavon::CppFx::EqKit
