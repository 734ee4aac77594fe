/*
 * Prints whole lines to stdout under one static mutex, flushing after each line.
 */
#include "installer/Console.h"

#include <cstdio>
#include <mutex>

namespace ZibWorks
{
void Console::printLine (const juce::String& text)
{
    static std::mutex mutex;
    const std::scoped_lock lock (mutex);
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the trailing null, so that byte is left out.
    std::fwrite (utf8.getAddress(), 1, utf8.sizeInBytes() - 1, stdout);
    std::fputc ('\n', stdout);
    std::fflush (stdout);
}
} // namespace ZibWorks
