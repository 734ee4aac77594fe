#include "common/RegularFile.h"

#if JUCE_WINDOWS
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Tessavon
{
#if JUCE_WINDOWS
// Windows has no named pipes or devices among ordinary paths: the file API is enough.
bool RegularFile::isRegular (const juce::File& file)
{
    return file.existsAsFile();
}

std::optional<juce::MemoryBlock> RegularFile::read (const juce::File& file, size_t maxBytes)
{
    if (!isRegular (file) || file.getSize() < 0 || (juce::uint64) file.getSize() > (juce::uint64) maxBytes)
        return std::nullopt;

    juce::FileInputStream stream (file);
    juce::MemoryBlock data;

    if (!stream.openedOk() || stream.readIntoMemoryBlock (data, (juce::int64) maxBytes + 1) > maxBytes
        || stream.getStatus().failed())
        return std::nullopt;

    return data;
}
#else
namespace
{
/** An open file descriptor, closed when it goes. */
class Descriptor
{
public:
    explicit Descriptor (int fd) noexcept
        : handle (fd)
    {
    }

    ~Descriptor()
    {
        if (handle >= 0)
            ::close (handle);
    }

    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int get() const noexcept { return handle; }

private:
    const int handle;
};
} // namespace

bool RegularFile::isRegular (const juce::File& file)
{
    struct stat info;
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::optional<juce::MemoryBlock> RegularFile::read (const juce::File& file, size_t maxBytes)
{
    if (file == juce::File())
        return std::nullopt;

    // Without blocking: opening a pipe for reading would otherwise wait for a writer.
    const Descriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info;

    if (fd.get() < 0 || ::fstat (fd.get(), &info) != 0 || !S_ISREG (info.st_mode) || info.st_size < 0
        || (juce::uint64) info.st_size > (juce::uint64) maxBytes)
        return std::nullopt;

    // Read to the end, but never more than the limit: the file may have grown since fstat.
    juce::MemoryBlock data ((size_t) info.st_size + 1);
    size_t total = 0;

    for (;;)
    {
        if (total == data.getSize())
        {
            if (total > maxBytes)
                return std::nullopt;

            data.setSize (juce::jmin (total * 2 + 1, maxBytes + 1));
        }

        const auto got = ::read (fd.get(), static_cast<char*> (data.getData()) + total, data.getSize() - total);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return std::nullopt;

        if (got == 0)
            break;

        total += (size_t) got;
    }

    if (total > maxBytes)
        return std::nullopt;

    data.setSize (total);
    return data;
}
#endif
} // namespace Tessavon
