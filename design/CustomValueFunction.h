#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Mavrel
{
/** The optional function that a property record carries and that the property inspector runs
    when the property is edited, with the flags that place it around the inspector's own step. */
struct CustomValueFunction
{
    std::function<void (const juce::var&)> function;
    bool callBefore = true;
    bool callAfter = false;
    bool async = false;
};
} // namespace Mavrel
