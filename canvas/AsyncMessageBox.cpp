/*
 * A single process-wide function, held in a function-local static, decides whether a box goes to
 * JUCE's asynchronous alert window or to a replacement.
 */
#include "canvas/AsyncMessageBox.h"

#include <utility>

namespace Tessavon::Pellomir
{
namespace
{
AsyncMessageBox::Function& replacement()
{
    static AsyncMessageBox::Function function;
    return function;
}
} // namespace

void AsyncMessageBox::show (const Request& request)
{
    if (const auto& function = replacement())
    {
        function (request);
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (request.icon, request.title, request.message, request.buttonText);
}

AsyncMessageBox::Function AsyncMessageBox::replaceFunction (Function function)
{
    // Returns the displaced function so that nested ScopedReplacement objects restore each other
    // in reverse order.
    return std::exchange (replacement(), std::move (function));
}
} // namespace Tessavon::Pellomir
