#include "common/DetachedProcess.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
#endif

namespace Tessavon
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
namespace
{
/** What the spawn needs, made before the fork: the intermediate process only spawns and exits. */
class SpawnSetup
{
public:
    explicit SpawnSetup (const juce::StringArray& arguments)
    {
        for (const auto& argument : arguments)
            storage.push_back (argument.toStdString());

        for (auto& argument : storage)
            argv.push_back (argument.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_init (&actions);
        posix_spawnattr_init (&attributes);

        for (const auto stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen (&actions, stream, "/dev/null",
                                              stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
#endif

        sigset_t none, all;
        sigemptyset (&none);
        sigfillset (&all);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setsigdefault (&attributes, &all);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    ~SpawnSetup()
    {
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }

    /** In the intermediate process: 0 once the program runs, else an error number. */
    int spawn()
    {
        pid_t program = 0;
        return posix_spawnp (&program, argv[0], &actions, &attributes, argv.data(), environ);
    }

private:
    std::vector<std::string> storage;
    std::vector<char*> argv;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    JUCE_DECLARE_NON_COPYABLE (SpawnSetup)
};

/** Blocks every signal of the calling thread for its scope, so that no handler of the host runs
    in the intermediate process between the fork and its exit. */
class ScopedSignalBlock
{
public:
    ScopedSignalBlock()
    {
        sigset_t all;
        sigfillset (&all);
        pthread_sigmask (SIG_SETMASK, &all, &previous);
    }

    ~ScopedSignalBlock() { pthread_sigmask (SIG_SETMASK, &previous, nullptr); }

private:
    sigset_t previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedSignalBlock)
};
} // namespace

bool DetachedProcess::start (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    SpawnSetup setup (arguments);
    pid_t intermediate = -1;

    {
        const ScopedSignalBlock blocked;
        intermediate = ::fork();

        if (intermediate == 0)
            ::_exit (setup.spawn() == 0 ? 0 : 1);
    }

    if (intermediate < 0)
        return false;

    int status = 0;
    pid_t waited = -1;

    do
    {
        waited = ::waitpid (intermediate, &status, 0);
    } while (waited < 0 && errno == EINTR);

    // A host that reaps every child itself (or ignores SIGCHLD) leaves no status to read: the
    // start is taken as made.
    if (waited < 0)
        return errno == ECHILD;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#else
bool DetachedProcess::start (const juce::StringArray& arguments)
{
    // Elsewhere a dropped child leaves nothing behind.
    juce::ChildProcess process;
    return process.start (arguments, 0);
}
#endif

bool DetachedProcess::openWithDesktop (const juce::String& target)
{
    return start (juce::StringArray{"xdg-open", target});
}
} // namespace Tessavon
