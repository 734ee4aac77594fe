#include "support/UniqueFolder.h"

#include <cstdlib>
#include <vector>

namespace KestraTest
{
juce::File makeUniqueFolder (const juce::String& prefix)
{
    // The name is picked and the folder made in one step: checking for a free name first and
    // creating it afterwards lets two processes take the same one.
    const auto pattern =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-XXXXXX").getFullPathName();
    std::vector<char> path (pattern.toRawUTF8(), pattern.toRawUTF8() + pattern.getNumBytesAsUTF8() + 1);

    if (::mkdtemp (path.data()) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (path.data()));
}
} // namespace KestraTest
