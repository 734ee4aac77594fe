/*
 * Sets environment variables and restores them later. The constructor records whether each
 * variable existed and its old value before setting it, and the destructor writes those values
 * back through the same set, which unsets on an empty string.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <vector>

namespace KestraTest
{
/** Sets environment variables for the scope (an empty value unsets one) and restores them. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::initializer_list<std::pair<const char*, juce::String>> values)
    {
        for (const auto& [name, value] : values)
        {
            const auto* old = std::getenv (name);
            // The old value is copied now, because the following setenv may replace the memory
            // that getenv pointed to.
            saved.push_back ({name, old != nullptr, old != nullptr ? juce::String (old) : juce::String()});
            set (name, value);
        }
    }

    ~ScopedEnvironment()
    {
        for (const auto& entry : saved)
            set (entry.name, entry.existed ? entry.value : juce::String());
    }

private:
    // An empty value unsets the variable instead of setting it to the empty string.
    static void set (const char* name, const juce::String& value)
    {
        if (value.isEmpty())
            ::unsetenv (name);
        else
            ::setenv (name, value.toRawUTF8(), 1);
    }

    struct Saved
    {
        const char* name;
        bool existed;
        juce::String value;
    };

    std::vector<Saved> saved;
};
} // namespace KestraTest
