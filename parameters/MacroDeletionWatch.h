#pragma once

#include "parameters/MacroParameter.h"

#include <functional>

namespace Tessavon
{
/** Follows the macro that something is bound to and calls back as that macro is about to be
    deleted, while it still works, so that attachments and listeners on it can be dropped first.
    A parameter that is no macro is not followed. The watch stops following before its callback
    runs, so the callback may destroy the watch. Message thread only. */
class MacroDeletionWatch : private MacroParameter::TypeListener
{
public:
    explicit MacroDeletionWatch (std::function<void()> onMacroAboutToBeDeleted);

    /** Stops following. */
    ~MacroDeletionWatch() override;

    /** Follows the parameter when it is a macro, else nothing; stops following the one before. */
    void follow (juce::AudioProcessorParameter* parameter);

    void stop();

    MacroParameter* getMacro() const noexcept { return macro.get(); }

private:
    void macroAboutToBeDeleted (MacroParameter* deleted) override;

    const std::function<void()> onAboutToBeDeleted;
    juce::WeakReference<MacroParameter> macro;

    JUCE_DECLARE_NON_COPYABLE (MacroDeletionWatch)
};
} // namespace Tessavon
