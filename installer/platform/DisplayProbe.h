#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** Whether the program can open its window before JUCE tries to: on X11, whether the display that
    DISPLAY names answers. Without DISPLAY there is none to use (JUCE would try ":0.0", which over a
    remote login is another session's screen). Windows always has one. The program's entry.
*/
class DisplayProbe
{
public:
    /** An empty text when a display answers, else why none does ("DISPLAY is not set"). */
    static juce::String findProblem();
};
} // namespace ZibWorks
