#pragma once

#include <juce_core/juce_core.h>

namespace KestraTest
{
/** Fails the running test on any assertion JUCE logs while it is installed. */
class FailingOnAssertions : public juce::Logger
{
public:
    FailingOnAssertions() { juce::Logger::setCurrentLogger (this); }
    ~FailingOnAssertions() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override;
};
} // namespace KestraTest
