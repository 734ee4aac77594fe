#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace KestraTest
{
/** Entries whose names are not well-formed UTF-8, the way a damaged disk, an archive from
    another system or a hostile download can leave them in a folder: for each broken sequence
    (overlong, cut short, invalid lead byte, stray continuation byte) a file with the extension,
    a folder holding a well-named file with the extension, a named pipe and a dangling link.

    They are made by their raw bytes and removed the same way when this object goes, so that
    JUCE's own walks of the folder (which overrun on such names) work again afterwards. */
class BadlyNamedEntries
{
public:
    BadlyNamedEntries (const juce::File& folder, const juce::String& extension);
    ~BadlyNamedEntries();

    /** The names made, as raw bytes. */
    const std::vector<std::string>& getNames() const noexcept { return names; }

private:
    std::string folderPath;
    std::vector<std::string> names;

    JUCE_DECLARE_NON_COPYABLE (BadlyNamedEntries)
};
} // namespace KestraTest
