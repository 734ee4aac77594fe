// The installer program's entry.

#include "installer/ManifestProperties.h"
#include "installer/platform/DisplayProbe.h"
#include "installer/platform/StopSignals.h"
#include "installer/program/CommandLineOptions.h"
#include "installer/program/InstallerApplication.h"

#include <csignal>
#include <iostream>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wmissing-prototypes")

JUCE_CREATE_APPLICATION_DEFINE (ZibWorks::InstallerApplication)

namespace
{
/** What the options ask before the application starts: help, a refusal or a missing display end
    the program with its exit code. */
int checkArguments (const juce::StringArray& arguments)
{
    const ZibWorks::CommandLineOptions options (arguments);
    const auto appName = ManifestProperties (true).getAppName();

    if (options.wantsHelp())
    {
        std::cout << ZibWorks::CommandLineOptions::getHelpText (appName) << std::flush;
        return 0;
    }

    if (options.getRefused().isNotEmpty())
    {
        std::cerr << "Unknown option: " << options.getRefused() << " (--help lists the options)" << std::endl;
        return 2;
    }

    if (!options.isHeadless())
    {
        if (const auto problem = ZibWorks::DisplayProbe::findProblem(); problem.isNotEmpty())
        {
            std::cerr << appName << " Installer needs a display to open its window, and none is reachable (" << problem
                      << "); start it with --headless to install from a terminal." << std::endl;
            return 9;
        }
    }

    return -1;
}
} // namespace

extern "C" JUCE_MAIN_FUNCTION
{
    // Held until the application listens for them, so that a stop asked at once is not lost.
    ZibWorks::StopSignals::hold();

#if JUCE_WINDOWS
    const auto arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
#else
    // A write past the file-size limit then fails like one on a full disk, and the run reports it,
    // instead of the signal ending the program with a half-written staging folder.
    std::signal (SIGXFSZ, SIG_IGN);

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
#endif

    if (const auto exitCode = checkArguments (arguments); exitCode >= 0)
        return exitCode;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
