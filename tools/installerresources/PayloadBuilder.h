#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::Tools
{
/** Builds the installer's payload from the plug-in's built VST3 bundle.

    The bundle is copied into a zip under its product name (the bundle folder and its module both
    take it; the module must hold no debug information, and the build's separate debug information
    in ".debug" folders is left out), that zip is stored as the payload's one entry, named like the
    manifest object's archive, and the payload is cut into pieces. The bundle's entries record the
    built files' POSIX modes (the module stays executable) and carry a fixed time, so the same bundle
    gives the same bytes.
*/
class PayloadBuilder
{
public:
    /** The payload, or an empty block with the reason in error. builtModule is the module inside the
        built bundle (<bundle>/Contents/<arch>-linux/<name>.so), stripped as it was built. */
    static juce::MemoryBlock build (const juce::File& builtModule, const juce::String& bundleName,
                                    const juce::String& archiveName, juce::String& error);

    /** The bytes cut into pieces of pieceSize bytes (the last one shorter). */
    static juce::Array<juce::MemoryBlock> split (const juce::MemoryBlock& payload, size_t pieceSize);

    /** True when the bytes are an ELF file that holds no debug sections. */
    static bool isStrippedElf (const juce::MemoryBlock& module);

    /** The entries of the bundle's zip: bundle-relative paths in sorted order, none in a ".debug"
        folder. */
    static juce::StringArray listBundleFiles (const juce::File& bundle);
};
} // namespace Tessavon::Tools
