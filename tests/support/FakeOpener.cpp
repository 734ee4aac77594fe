/*
 * Puts a shell-script xdg-open into a fresh folder at the front of PATH and reads back what each
 * run of it received. Each run writes its arguments, separated by zero bytes, to run.<pid>.part
 * and then renames the file, so runs sees only complete files. splitAtZeros turns each file back
 * into an argument list. The free functions read /proc for this process's children by name or
 * state, and reapsAnyChild reaps one through waitpid.
 */
#include "support/FakeOpener.h"

#include "support/MessagePump.h"
#include "support/UniqueFolder.h"

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace KestraTest
{
namespace
{
// Each run writes its arguments, each ended by a zero byte, beside itself and moves the file
// into place when complete.
constexpr auto script = "#!/bin/sh\n"
                        "out=\"$(dirname \"$0\")/run.$$\"\n"
                        "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";

// Cuts the data at each zero byte and drops any bytes after the last one, since the script ends
// every argument with a zero byte; "a\0bc\0" gives {"a", "bc"}.
juce::StringArray splitAtZeros (const juce::MemoryBlock& data)
{
    juce::StringArray arguments;
    const auto* bytes = static_cast<const char*> (data.getData());
    size_t start = 0;

    for (size_t i = 0; i < data.getSize(); ++i)
    {
        if (bytes[i] == 0)
        {
            arguments.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
            start = i + 1;
        }
    }

    return arguments;
}
} // namespace

FakeOpener::FakeOpener()
    : folder (makeUniqueFolder ("kestra-fake-opener"))
{
    const auto program = folder.getChildFile ("xdg-open");
    program.replaceWithText (script, false, false, "\n");
    program.setExecutePermission (true);

    const auto* previous = std::getenv ("PATH");
    path = std::make_unique<ScopedEnvironment> (std::initializer_list<std::pair<const char*, juce::String>>{
        {"PATH", folder.getFullPathName() + ":" + juce::String (previous != nullptr ? previous : "/usr/bin:/bin")}});
}

FakeOpener::~FakeOpener()
{
    // PATH is restored before the folder is deleted, so that PATH never names a folder that is
    // gone.
    path.reset();
    folder.deleteRecursively();
}

std::vector<juce::StringArray> FakeOpener::runs() const
{
    std::vector<juce::StringArray> found;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "run.*"))
    {
        // A .part file belongs to a run that is still writing; it shows up as run.<pid> once it is
        // complete.
        if (file.getFileExtension() == ".part")
            continue;

        juce::MemoryBlock data;

        if (file.loadFileAsData (data))
            found.push_back (splitAtZeros (data));
    }

    return found;
}

bool FakeOpener::waitForRuns (int count, int timeoutMs) const
{
    // The folder is listed again on each poll of the message loop.
    return pumpMessagesUntil ([this, count] { return (int) runs().size() >= count; }, timeoutMs);
}

namespace
{
/** This process's children as /proc lists them: id, command name and state letter. */
struct Child
{
    int id;
    juce::String name, state;
};

std::vector<Child> listChildren()
{
    std::vector<Child> children;
    const auto self = (int) ::getpid();

    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        // Only the numeric entries of /proc are processes.
        if (!entry.getFileName().containsOnly ("0123456789"))
            continue;

        // "id (name) state parent ...": the name may hold blanks and parentheses.
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        // For "12 (a b) S 40 ...", fields[0] is the state "S" and fields[1] is the parent id 40,
        // which is compared with this process's id.
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

        if (fields.size() >= 2 && fields[1].getIntValue() == self)
            children.push_back (
                {entry.getFileName().getIntValue(),
                 stat.fromFirstOccurrenceOf ("(", false, false).upToLastOccurrenceOf (")", false, false), fields[0]});
    }

    return children;
}
} // namespace

std::vector<int> zombieChildren()
{
    std::vector<int> zombies;

    for (const auto& child : listChildren())
        if (child.state == "Z")
            zombies.push_back (child.id);

    return zombies;
}

std::vector<int> childrenNamed (const juce::String& name)
{
    std::vector<int> found;

    for (const auto& child : listChildren())
        if (child.name == name)
            found.push_back (child.id);

    return found;
}

bool reapsAnyChild()
{
    int status = 0;
    // waitpid returns the id of a child it reaped, 0 when there are children but none has ended,
    // and -1 when there are none, so only a positive result counts.
    return ::waitpid (-1, &status, WNOHANG) > 0;
}
} // namespace KestraTest
