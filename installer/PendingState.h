#pragma once

#include "installer/platform/Platform.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ZibWorks
{
/** The pending state file as the elevated run meets it: outside input, since any process that can
    write the user's folders can write it.

    A run resumes from it only when its argument "--resume=<token>" repeats the one-time token that
    the run without rights wrote into it before the relaunch. Even then only the user's choices are
    taken, each checked against the embedded manifest: the mode (install or uninstall), the objects
    kept, the folders chosen for objects that allow one (absolute folders that exist) and the
    selected uninstall components. Any thread.
*/
class PendingState
{
public:
    /** A one-time token: 32 hexadecimal digits from the system's random source. */
    static juce::String makeToken();

    /** The token the command line passes, or an empty string. */
    static juce::String findToken (const juce::String& commandLine);

    /** Whether a run resumes: the stored token is not empty and the command line repeats it. */
    static bool tokenMatches (const juce::String& commandLine, const juce::String& storedToken);

    /** Modes a resumed run may take. */
    static bool isResumableMode (int mode);

    /** The working manifest: a copy of the embedded one that keeps only the objects the stored
        working copy keeps, with the stored folders and uninstall components that pass the checks.
        An invalid stored copy gives an invalid tree (no choices were recorded). */
    static juce::ValueTree rebuildManifest (const juce::ValueTree& embedded, const juce::ValueTree& stored,
                                            const Platform& platform);
};
} // namespace ZibWorks
