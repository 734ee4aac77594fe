/*
 * Runs a property's optional edit function around the inspector's own step, either directly or
 * posted to the message thread.
 */
#include "design/CustomValueFunction.h"

#include <juce_events/juce_events.h>

namespace Mavrel
{
void CustomValueFunction::process (const juce::var& value, const std::function<void()>& done) const
{
    const auto runDone = [&done]
    {
        if (done)
            done();
    };

    if (!function)
    {
        runDone();
        return;
    }

    // With both flags set the step runs twice, and with neither it runs not at all.
    if (callBefore)
        runDone();

    if (async)
        juce::MessageManager::callAsync ([call = function, value] { call (value); });
    else
        function (value);

    if (callAfter)
        runDone();
}
} // namespace Mavrel
