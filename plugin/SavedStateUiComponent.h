#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Tessavon::FxRack
{
/** An editor value kept on the processing side under its control's name, so that it outlives
    the editor and travels with the plug-in state. Controls attach to it with the editor; until
    then it keeps the value it was given.

    Threads: `setValue` and `readValue` may be called from any thread. */
class SavedStateUiComponent
{
public:
    explicit SavedStateUiComponent (const juce::String& nameToUse)
        : name (nameToUse)
    {
    }

    const juce::String& getName() const noexcept { return name; }
    bool hasStoredValue() const noexcept { return hasValue.load(); }

    void setValue (float newValue) noexcept
    {
        value.store (newValue);
        hasValue.store (true);
    }

    /** The value to save now. */
    float readValue() const noexcept { return value.load(); }

private:
    std::atomic<float> value{0.0f};
    juce::String name;
    std::atomic<bool> hasValue{false};

    JUCE_DECLARE_NON_COPYABLE (SavedStateUiComponent)
};
} // namespace Tessavon::FxRack
