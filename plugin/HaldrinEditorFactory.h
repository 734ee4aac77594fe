#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon
{
class HaldrinProcessor;

/** How the plug-in's processor makes its editor without depending on the library that builds it:
    that library installs its function here, and the processor asked for its editor calls it.
    Until a function is installed, the processor has no editor.

    Any thread may install or ask; the function itself runs where the editor is asked for (the
    message thread). */
class HaldrinEditorFactory
{
public:
    /** Makes the editor of a processor that has a rack; the caller owns it. */
    using Function = juce::AudioProcessorEditor* (*) (HaldrinProcessor& processor);

    /** Replaces the installed function; null removes it. */
    static void install (Function function) noexcept;

    static bool isInstalled() noexcept;

    /** A new editor for the processor, or null when nothing is installed. */
    static juce::AudioProcessorEditor* create (HaldrinProcessor& processor);
};
} // namespace Tessavon
