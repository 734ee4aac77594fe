/*
 * Implements the pointer waits. Each pumps messages until a condition on the main mouse source
 * holds, then flushes what was posted meanwhile; either step timing out returns false.
 */
#include "tests/canvas/window/PointerWaits.h"

#include "support/MessagePump.h"

namespace KestraTest
{
namespace
{
// Applies separately to each of the two phases, so one wait can take up to 20 seconds.
constexpr int timeoutMs = 10000;

juce::MouseInputSource mainMouse()
{
    return juce::Desktop::getInstance().getMainMouseSource();
}
} // namespace

bool waitForPointerAt (juce::Point<int> screenPosition)
{
    // The source reports a float position, so it is rounded before being compared with the integer
    // target.
    return pumpMessagesUntil (
               [screenPosition] { return mainMouse().getScreenPosition().roundToInt() == screenPosition; }, timeoutMs)
           && flushMessages (timeoutMs);
}

bool waitForPressAndRelease (juce::Time lastPressBefore)
{
    return pumpMessagesUntil (
               [lastPressBefore] {
                   // A newer press alone is not enough; no button may still be down, so the
                   // release has been handled too.
                   return lastPressTime() > lastPressBefore
                          && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
               },
               timeoutMs)
           && flushMessages (timeoutMs);
}

juce::Time lastPressTime()
{
    return mainMouse().getLastMouseDownTime();
}
} // namespace KestraTest
