#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tessavon::Pellomir
{
/** The canvas' asynchronous message boxes with a single button. They are shown through JUCE's
    alert windows unless a replacement function takes them (tests read their texts that way).
    Message thread only. */
class AsyncMessageBox
{
public:
    struct Request
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title;
        juce::String message;
        juce::String buttonText;
    };

    using Function = std::function<void (const Request&)>;

    /** Shows the box, or hands it to the replacement function when one is set. */
    static void show (const Request& request);

    /** Makes the function take every box from now on; an empty one brings JUCE's boxes back.
        Returns the function it replaced. */
    static Function replaceFunction (Function function);

    /** Sets a replacement for its lifetime and restores the previous one after. */
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (Function function)
            : previous (replaceFunction (std::move (function)))
        {
        }

        ~ScopedReplacement() { replaceFunction (std::move (previous)); }

    private:
        Function previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };
};
} // namespace Tessavon::Pellomir
