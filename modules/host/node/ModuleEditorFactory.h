#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** How a module node makes its editor without depending on the library that builds it: that
    library installs its function here, and a node asked for its editor calls it. Until a function
    is installed, nodes have no editor.

    Any thread may install or ask; the function itself runs where the node's editor is asked for
    (the message thread). */
class ModuleEditorFactory
{
public:
    /** Makes the editor of a node; the caller owns it. */
    using Function = juce::AudioProcessorEditor* (*) (FxModuleProcessor& node);

    /** Replaces the installed function; null removes it. */
    static void install (Function function) noexcept;

    static bool isInstalled() noexcept;

    /** A new editor for the node, or null when nothing is installed. */
    static juce::AudioProcessorEditor* create (FxModuleProcessor& node);
};
} // namespace Tessavon::FxRack
