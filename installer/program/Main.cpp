// The installer program's entry.

#include "installer/program/InstallerApplication.h"

#include <csignal>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wmissing-prototypes")

JUCE_CREATE_APPLICATION_DEFINE (ZibWorks::InstallerApplication)

extern "C" JUCE_MAIN_FUNCTION
{
#if !JUCE_WINDOWS
    // A write past the file-size limit then fails like one on a full disk, and the run reports it,
    // instead of the signal ending the program with a half-written staging folder.
    std::signal (SIGXFSZ, SIG_IGN);
#endif

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
