/*
 * Holds a weak reference to at most one followed macro and is registered as its type listener;
 * when that macro announces its deletion, the watch unregisters and forgets it, then runs the
 * stored callback.
 */
#include "parameters/MacroDeletionWatch.h"

namespace Tessavon
{
MacroDeletionWatch::MacroDeletionWatch (std::function<void()> onMacroAboutToBeDeleted)
    : onAboutToBeDeleted (std::move (onMacroAboutToBeDeleted))
{
}

MacroDeletionWatch::~MacroDeletionWatch()
{
    stop();
}

void MacroDeletionWatch::follow (juce::AudioProcessorParameter* parameter)
{
    auto* next = dynamic_cast<MacroParameter*> (parameter);

    // Following the same macro again, or null while none is followed, changes nothing.
    if (next == macro.get())
        return;

    stop();

    if (next != nullptr)
    {
        macro = next;
        next->addTypeListener (this);
    }
}

void MacroDeletionWatch::stop()
{
    if (auto* followed = macro.get())
        followed->removeTypeListener (this);

    macro = nullptr;
}

void MacroDeletionWatch::macroAboutToBeDeleted (MacroParameter* deleted)
{
    if (deleted == nullptr || deleted != macro.get())
        return;

    stop();

    // The callback may destroy this watch: nothing of it is touched afterwards.
    if (auto callback = onAboutToBeDeleted)
        callback();
}
} // namespace Tessavon
