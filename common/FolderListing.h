#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon
{
/** Lists folders from outside (preset folders, folders a user picks) without handing JUCE a
    name that is not well-formed UTF-8.

    JUCE 7.0.5 builds every listed name with `juce::String (CharPointer_UTF8)`, which overruns
    its buffer on overlong or invalid sequences, so one badly named entry anywhere in a folder
    breaks every listing of it. Here each name is checked (see Utf8Text) before a `juce::File` is
    made from it, and an entry whose name fails is passed over: it is neither returned nor
    entered. Otherwise the listing follows JUCE's: entries made only of dots are skipped,
    symbolic links are followed but no folder is entered twice (so link cycles end), a dangling
    link or a pipe counts as a file, and the wildcard is matched as JUCE matches it.
*/
class FolderListing
{
public:
    /** The entries of the folder (of its sub-folders too when recursive) of the kinds asked for
        (`juce::File::findFiles`, `findDirectories`, `findFilesAndDirectories`, optionally with
        `ignoreHiddenFiles`) whose names match the wildcard, in no particular order. Nothing
        when the folder cannot be read. */
    static juce::Array<juce::File> list (const juce::File& folder, int whatToLookFor, bool recursive,
                                         const juce::String& wildcard = "*");
};
} // namespace Tessavon
