/*
 * Turns each message JUCE logs that contains "Assertion" into a failure of the running test and
 * ignores all others.
 */
#include "support/FailingOnAssertions.h"

#include <gtest/gtest.h>

namespace KestraTest
{
void FailingOnAssertions::logMessage (const juce::String& message)
{
    if (message.contains ("Assertion"))
        ADD_FAILURE() << message;
}
} // namespace KestraTest
