#pragma once

#include "support/ScopedEnvironment.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace KestraTest
{
/** A stand-in `xdg-open` first on the PATH for its scope: each run writes its arguments into a
    file of its own in the stand-in's folder, so that a test sees what was opened without a
    desktop. The folder is removed at the end of the scope. */
class FakeOpener
{
public:
    FakeOpener();
    ~FakeOpener();

    /** The argument lists of the runs that have ended, in no particular order. */
    std::vector<juce::StringArray> runs() const;

    /** Runs the message loop until `count` runs have ended or the time-out passes; false then. */
    bool waitForRuns (int count, int timeoutMs = 20000) const;

    const juce::File folder;

private:
    std::unique_ptr<ScopedEnvironment> path;
};

/** The process ids of this process's children that have ended and wait to be reaped, as /proc
    lists them. */
std::vector<int> zombieChildren();

/** The process ids of this process's children, running or ended, whose command has the name
    (a stand-in opener's is "xdg-open"). */
std::vector<int> childrenNamed (const juce::String& name);

/** Whether waitpid finds a child of this process that has ended (and reaps it). */
bool reapsAnyChild();
} // namespace KestraTest
