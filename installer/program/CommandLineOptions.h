#pragma once

#include <juce_core/juce_core.h>

namespace ZibWorks
{
/** The program's arguments, checked before the application starts.

    Known are "--help" (or "-h"), "--headless", the operations "--install", "--repair",
    "--uninstall", "--modify" and "--mode=" followed by one of them (in any letter case),
    "--sandbox=<folder>" and the elevated relaunch's "--resume=<token>". Any other argument is
    refused. Pure.
*/
class CommandLineOptions
{
public:
    explicit CommandLineOptions (const juce::StringArray& arguments);

    bool wantsHelp() const noexcept { return help; }
    bool isHeadless() const noexcept { return headless; }

    /** The first argument refused, or an empty text. */
    const juce::String& getRefused() const noexcept { return refused; }

    /** What "--help" prints for the product: the options and the exit codes. */
    static juce::String getHelpText (const juce::String& appName);

private:
    bool help = false, headless = false;
    juce::String refused;
};
} // namespace ZibWorks
