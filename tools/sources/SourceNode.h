#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Tessavon::Tools
{
/** A source the generators cannot turn into product data; the message names the entry. */
class SourceError : public std::runtime_error
{
public:
    explicit SourceError (const juce::String& message)
        : std::runtime_error (message.toStdString())
    {
    }
};

/** A value of a generator's JSON source with its path there ("source.rows[2].name"), read only
    through checks: every reading of the wrong kind, or of a number that is not finite or out of
    range, throws a SourceError naming the path. */
class SourceNode
{
public:
    SourceNode (juce::var value, juce::String path);

    [[noreturn]] void fail (const juce::String& message) const;

    bool has (const char* name) const;

    /** The member; fails when this is no object or has no such member. */
    SourceNode member (const char* name) const;

    /** Refuses members other than the given ones, so that a misspelt name is not ignored. */
    void allowOnly (std::initializer_list<const char*> names) const;

    /** The members of an object with their names, in their order; fails for anything else. */
    std::vector<std::pair<juce::String, SourceNode>> members() const;

    double number() const;

    /** A whole number, stored as one, within -1,000,000 ... 1,000,000. */
    int integer() const;

    /** A whole number within the given range. */
    int integer (int lowest, int highest) const;

    bool boolean() const;
    juce::String text() const;
    std::vector<SourceNode> items() const;
    std::vector<double> numbers() const;

    juce::var value;
    juce::String path;
};
} // namespace Tessavon::Tools
