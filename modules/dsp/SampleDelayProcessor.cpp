/*
 * Delays two channels by a whole number of samples through power-of-two ring lines indexed with a
 * mask. setParameter rounds and clamps the delay and starts a mix ramp. prepare sizes the lines
 * for the current delay and clears all motion state. reserve, under the same mutex as prepare and
 * release, offers longer lines, which process takes over at the start of its next block. process
 * uses processSteady when the delay is settled and no ramp runs. Otherwise a per-sample loop
 * crossfades between the old and new delay and ramps between the dry and delayed signal. The lines
 * are written only while the delay is non-zero.
 */
#include "modules/dsp/SampleDelayProcessor.h"

#include "modules/dsp/ModuleMath.h"
#include "modules/dsp/ModuleRegistry.h"
#include "modules/dsp/ParameterSpec.h"

#include <algorithm>
#include <cmath>

namespace Tessavon::CppFx::SampleDelay
{
namespace
{
constexpr std::string_view description = R"({
  "moduleName": "Sample Delay",
  "category": "System",
  "description": "The DelaySamples module is an internal component used to apply precise sample delays for latency compensation.",
  "tooltips": [
    { "paramId": "delaySamples", "displayName": "Delay Samples", "description": "Delays the given signal by a given amount of samples." },
    { "paramId": "device/enabled", "displayName": "Enabled", "description": "Enables or disables the entire plugin device." }
  ]
})";

// The range 0..999999 in steps of 1 matches maximumDelay, so the host sends whole sample counts.
constexpr ParameterSpec delayParameter{.id = "delaySamples",
                                       .name = "Delay Samples",
                                       .unit = "",
                                       .minimum = 0.0f,
                                       .maximum = 999999.0f,
                                       .defaultValue = 0.0f,
                                       .step = 1.0f,
                                       .uiPosition = -1,
                                       .widgetType = "slider",
                                       .widgetStyle = "valueBox",
                                       .latencyUnit = 2,
                                       .hiddenInPanel = true};
} // namespace

const char* Processor::getTypeId() const
{
    return ModuleTypes::sampleDelayTypeId;
}

bool Processor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (&delayParameter, 1, index, out);
}

// The loop doubles until the length exceeds the delay, or exceeds maximumDelay. A delay of 0 keeps
// 65536, a delay of 70000 gives 131072, and 999999 gives 1048576. Because the result is a power of
// two, length - 1 works as the index mask.
int Processor::lineLengthFor (int delay) noexcept
{
    // A power of two above the delay, so that indices wrap with a mask.
    auto length = minimumLineLength;

    while (length <= delay && length <= maximumDelay)
        length *= 2;

    return length;
}

void Processor::prepare (double sampleRate, int)
{
    // prepare holds the same lock as reserve and release, so a reserve never runs while the lines
    // and reservedLength are being rebuilt here.
    const std::lock_guard<std::mutex> lock (reserveMutex);
    reservedLines.clear();

    const auto rate = std::max (sampleRate, 1.0);
    // The crossfade is 50 ms and the mix ramp 20 ms: at 48000 Hz that is 2400 and 960 samples.
    // Both are at least 1 because they are used as divisors.
    crossfadeLength = std::max (1, (int) ((50.0 * rate) * 0.001));
    mixRampLength = std::max (1, (int) ((rate * 20.0) * 0.001));

    reservedLength = lineLengthFor (delaySamples);
    indexMask = reservedLength - 1;
    // Capping at indexMask keeps every read inside the line; a delay of indexMask reads the oldest
    // sample held.
    maxDelay = std::min (maximumDelay, indexMask);
    leftLine.assign ((size_t) reservedLength, 0.0);
    rightLine.assign ((size_t) reservedLength, 0.0);

    // -1 marks that no delay has been taken up yet, so the first non-zero target is adopted
    // without a crossfade.
    delayInUse = -1;
    previousDelay = 0;
    crossfadeRemaining = 0;
    mixRemaining = 0;
    writeIndex = 0;
    // The mix starts settled at its target, so no fade follows a prepare.
    mixCurrent = mixTarget = (delaySamples != 0 ? 1.0 : 0.0);
    mixIncrement = 0.0;
    prepared = true;
}

void Processor::release()
{
    const std::lock_guard<std::mutex> lock (reserveMutex);
    // Once this is false, process returns at once and reserve offers nothing.
    prepared = false;
}

void Processor::setParameter (int index, float value)
{
    if (index != 0 || !isUsableParameterValue (value))
        return;

    // Negative values go to 0 and values above the limit go to maximumDelay before rounding; half
    // values round away from zero, so 2.5 becomes 3.
    const auto x = value < 0.0f ? 0.0 : std::min ((double) value, (double) maximumDelay);
    const auto rounded = roundHalfAwayFromZero (x);
    delaySamples = rounded <= 0.0 ? 0 : (rounded >= maximumDelay ? maximumDelay : (int) rounded);

    mixTarget = delaySamples != 0 ? 1.0 : 0.0;
    // Every call restarts the ramp, even when the target is unchanged; the increment is then 0.
    // Going from 0 to 1 at 48 kHz steps by 1/960 per sample.
    mixRemaining = mixRampLength;
    mixIncrement = (mixTarget - mixCurrent) / (double) mixRampLength;
}

void Processor::reserve (int samples)
{
    const std::lock_guard<std::mutex> lock (reserveMutex);
    // Requests are clamped first, so 2,000,000 samples asks for 1048576.
    const auto length = lineLengthFor (std::clamp (samples, 0, maximumDelay));

    // Lines only ever grow, and nothing is offered before prepare. Because reservedLength records
    // the longest length offered, repeating a request allocates only once.
    if (!prepared || length <= reservedLength)
        return;

    auto lines = std::make_unique<Lines>();
    lines->left.assign ((size_t) length, 0.0);
    lines->right.assign ((size_t) length, 0.0);
    reservedLines.offer (std::move (lines));
    reservedLength = length;
}

void Processor::takeOverReservedLines() noexcept
{
    // This runs at the top of every block: when lines are waiting, the lambda copies the held
    // audio into them and swaps them in.
    reservedLines.take (
        [this] (Lines& lines)
        {
            // The held audio moves over oldest first, so that the write position continues after it.
            const auto oldLength = (int) leftLine.size();

            // Starting at writeIndex, the oldest sample, the old ring is unrolled into slots
            // 0..oldLength-1, with the newest landing at oldLength - 1. Take old length 65536 and
            // writeIndex 100: slot 0 gets old[100] and slot 65535 gets old[99]. A delay d then
            // reads slot 65536 - d, which is the same sample it read before. Slots from oldLength
            // upwards stay 0, so a longer delay reads silence until they fill.
            for (int j = 0; j < oldLength; ++j)
            {
                // This must still use the old mask; it is replaced only after the copy.
                const auto from = (size_t) ((writeIndex + j) & indexMask);
                lines.left[(size_t) j] = leftLine[from];
                lines.right[(size_t) j] = rightLine[from];
            }

            // After the swaps, lines holds the old buffers, so they are handed back rather than
            // freed on this thread.
            std::swap (leftLine, lines.left);
            std::swap (rightLine, lines.right);
            indexMask = (int) leftLine.size() - 1;
            // Writing continues just after the newest sample copied over; the mask wraps the case
            // where the lengths are equal.
            writeIndex = oldLength & indexMask;
            maxDelay = std::min (maximumDelay, indexMask);
        });
}

double Processor::readLine (const std::vector<double>& line, int delay) const noexcept
{
    // The mask also wraps a negative difference: with writeIndex 3, delay 5 and mask 65535, the
    // read lands on slot 65534.
    delay = std::clamp (delay, 0, maxDelay);
    return line[(size_t) ((writeIndex - delay) & indexMask)];
}

void Processor::process (double** channels, int numChannels, int numSamples)
{
    // An empty, null or unprepared call leaves the buffers as they are.
    if (numSamples < 1 || numChannels < 1 || channels == nullptr || channels[0] == nullptr || !prepared)
        return;

    // Lines are taken over before the target is clamped against maxDelay, so a delay reserved in
    // time is not cut short.
    takeOverReservedLines();

    auto* left = channels[0];
    auto* right = numChannels >= 2 ? channels[1] : nullptr;
    const auto target = std::clamp (delaySamples, 0, maxDelay);

    // The fast path needs a non-zero delay that is already in use, no crossfade in progress and a
    // settled mix.
    if (target != 0 && target == delayInUse && crossfadeRemaining == 0 && mixRemaining == 0)
    {
        processSteady (left, right, numSamples, target);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inLeft = left[i];
        const auto inRight = right != nullptr ? right[i] : 0.0;

        // The mix is read before the ramp advances, so the first sample of a ramp still uses the
        // old value.
        const auto mix = mixCurrent;

        if (mixRemaining > 0)
        {
            mixCurrent += mixIncrement;

            if (--mixRemaining == 0)
            {
                // At the ramp's end the mix snaps to its target, so summed increments leave no
                // drift.
                mixCurrent = mixTarget;
                mixIncrement = 0.0;
            }
        }

        auto delayedLeft = 0.0, delayedRight = 0.0;

        // With a zero target the delayed values stay 0, so the output is the input times (1 -
        // mix): it fades from silence to dry as the mix ramps down to 0.
        if (target != 0)
        {
            if (delayInUse < 0)
                delayInUse = target;

            if (crossfadeRemaining > 0)
            {
                // Take crossfadeLength 4: the switching sample reads only the old delay, the next
                // three weight it 0.75, 0.5 and 0.25, and then only the new delay is read. A
                // target that changes during a crossfade waits until the crossfade ends, then
                // fades from the delay just reached.
                const auto a = (double) crossfadeRemaining / (double) crossfadeLength;
                delayedLeft = readLine (leftLine, previousDelay) * a + readLine (leftLine, delayInUse) * (1.0 - a);
                delayedRight = readLine (rightLine, previousDelay) * a + readLine (rightLine, delayInUse) * (1.0 - a);
                --crossfadeRemaining;
            }
            else if (delayInUse != target)
            {
                previousDelay = delayInUse;
                delayInUse = target;
                delayedLeft = readLine (leftLine, previousDelay);
                delayedRight = readLine (rightLine, previousDelay);
                crossfadeRemaining = crossfadeLength - 1;
            }
            else
            {
                delayedLeft = readLine (leftLine, target);
                delayedRight = readLine (rightLine, target);
            }
        }

        left[i] = inLeft + (delayedLeft - inLeft) * mix;

        if (right != nullptr)
            right[i] = inRight + (delayedRight - inRight) * mix;

        if (target != 0)
        {
            // Each sample is written after it is read, so a delay of d returns the input from d
            // samples earlier. With a zero target the lines and writeIndex stay frozen.
            leftLine[(size_t) writeIndex] = inLeft;
            rightLine[(size_t) writeIndex] = inRight;
            writeIndex = (writeIndex + 1) & indexMask;
        }
    }
}

void Processor::processSteady (double* left, double* right, int numSamples, int delay) noexcept
{
    // Same arithmetic as the general loop, without ramps or crossfades to check.
    const auto mix = mixCurrent;
    auto* leftData = leftLine.data();
    auto* rightData = rightLine.data();

    for (int i = 0; i < numSamples; ++i)
    {
        // The read happens before the write, as in the general loop; mix is constant because this
        // path runs only when mixRemaining is 0.
        const auto readIndex = (writeIndex - delay) & indexMask;
        const auto inLeft = left[i];
        const auto inRight = right != nullptr ? right[i] : 0.0;

        left[i] = inLeft + (leftData[readIndex] - inLeft) * mix;

        if (right != nullptr)
            right[i] = inRight + (rightData[readIndex] - inRight) * mix;

        // Both lines are written even without a right channel, with 0 on the right, as in the
        // general loop.
        leftData[writeIndex] = inLeft;
        rightData[writeIndex] = inRight;
        writeIndex = (writeIndex + 1) & indexMask;
    }
}

CppModuleProcessor* create()
{
    return createModule<Processor> (description);
}
} // namespace Tessavon::CppFx::SampleDelay
