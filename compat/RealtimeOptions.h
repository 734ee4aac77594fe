#pragma once

// Stands in for JUCE 8's juce::Thread::RealtimeOptions (juce_Thread.h); JUCE 7.0.5 has only a
// plain record with a priority and a work duration.

#include <juce_core/juce_core.h>

#include <optional>

namespace compat
{
class RealtimeOptions
{
public:
    /** Priority from 0 to 10, 10 the highest. */
    RealtimeOptions withPriority (int newPriority) const
    {
        return with (&RealtimeOptions::priority, juce::jlimit (0, 10, newPriority));
    }

    RealtimeOptions withProcessingTimeMs (double ms) const
    {
        return with (&RealtimeOptions::processingTimeMs, std::optional<double> (ms));
    }

    RealtimeOptions withMaximumProcessingTimeMs (double ms) const
    {
        return with (&RealtimeOptions::maximumProcessingTimeMs, std::optional<double> (ms));
    }

    /** The maximum processing time of one audio block of the given size. */
    RealtimeOptions withApproximateAudioProcessingTime (int samplesPerFrame, double sampleRate) const
    {
        return withMaximumProcessingTimeMs ((double) samplesPerFrame / sampleRate * 1000.0);
    }

    RealtimeOptions withPeriodMs (double ms) const
    {
        return with (&RealtimeOptions::periodMs, std::optional<double> (ms));
    }

    int getPriority() const noexcept { return priority; }
    std::optional<double> getProcessingTimeMs() const noexcept { return processingTimeMs; }
    std::optional<double> getMaximumProcessingTimeMs() const noexcept { return maximumProcessingTimeMs; }
    std::optional<double> getPeriodMs() const noexcept { return periodMs; }

    /** The options as JUCE 7.0.5 takes them. */
    juce::Thread::RealtimeOptions toJuce() const
    {
        juce::Thread::RealtimeOptions options;
        options.priority = priority;
        options.workDurationMs = (uint32_t) juce::jmax (0.0, maximumProcessingTimeMs.value_or (0.0));
        return options;
    }

private:
    template <typename Member, typename Value>
    RealtimeOptions with (Member member, Value value) const
    {
        auto copy = *this;
        copy.*member = value;
        return copy;
    }

    int priority = 5;
    std::optional<double> processingTimeMs, maximumProcessingTimeMs, periodMs;
};
} // namespace compat
