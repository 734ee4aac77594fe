/*
 * Parses the program's arguments once, in the constructor, into three results: whether help was
 * asked, whether the run is headless, and the first argument that matches no known switch.
 * getHelpText only builds the usage text and reads none of that state. The anonymous helper
 * decides which arguments name an operation, so the constructor tests only the help, headless,
 * sandbox and resume switches itself.
 */
#include "installer/program/CommandLineOptions.h"

#include "installer/InstallerVocabulary.h"

namespace ZibWorks
{
namespace
{
bool isOperation (const juce::String& argument)
{
    const auto lower = argument.toLowerCase();

    // Each operation matches in two spellings after lowercasing, so "--Uninstall" and
    // "--MODE=repair" both pass; "--mode=" followed by any other word matches nothing and ends up
    // refused.
    for (const auto* operation : {"install", "repair", "uninstall", "modify"})
        if (lower == juce::String ("--") + operation || lower == juce::String ("--mode=") + operation)
            return true;

    return false;
}
} // namespace

CommandLineOptions::CommandLineOptions (const juce::StringArray& arguments)
{
    for (const auto& argument : arguments)
    {
        // Help is compared case-sensitively, unlike the operations, and the sandbox and resume
        // switches match by prefix only, so whatever follows them is accepted here. Only the first
        // unknown argument is kept, because refused is set only while it is still empty.
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == Texts::headlessSwitch)
            headless = true;
        else if (!isOperation (argument) && !argument.startsWith (Texts::sandboxSwitch)
                 && !argument.startsWith (Texts::resumeSwitch) && refused.isEmpty())
            refused = argument;
    }
}

juce::String CommandLineOptions::getHelpText (const juce::String& appName)
{
    return "Usage: \"" + appName
           + " Installer\" [options]\n"
             "Installs "
           + appName
           + ", or removes it. Without --headless it opens its window.\n"
             "\n"
             "Options:\n"
             "  --headless           run in the terminal without a window and print the log\n"
             "  --install, --repair  install the plug-in, again over the installed one (the default)\n"
             "  --uninstall          remove the installed plug-in\n"
             "  --mode=<operation>   the same as --<operation>: install, repair or uninstall\n"
             "  --sandbox=<folder>   keep every folder the installer uses below the folder (also the\n"
             "                       environment variable "
           + juce::String (Texts::sandboxVariable)
           + "); paths outside it are refused\n"
             "  --help, -h           print this text\n"
             "\n"
             "Exit codes:\n"
             "  0  the operation ended without errors\n"
             "  1  a headless run without administrator rights (on Windows)\n"
             "  2  an unknown option\n"
             "  9  the operation failed or was stopped (SIGINT, SIGTERM, SIGHUP), the window was closed\n"
             "     before it ended, or no display was reachable for the window\n";
}
} // namespace ZibWorks
