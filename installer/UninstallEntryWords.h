#pragma once

#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** What the runs say about the uninstall entry and about failures, in the words of the platform's
    store: the registry's where the entries lie in it, plain words about the entry and the file
    system's causes where they lie in a file store. Any thread; constant. */
struct UninstallEntryWords
{
    juce::String lookingFor;   // "%app%" and "%uuid%" stand for the product's name and identifier
    juce::String entryHeading; // above the entry's name and identifier
    juce::String notFound;     // "%app%"
    juce::String removing;     // before the entry is removed
    juce::String removed;      // after it was
    juce::String notRemoved;   // after it could not be
    juce::String writing;      // before the installation writes it
    juce::String writeFailed;  // logged when writing failed
    juce::String writeError;   // the error recorded then
    juce::String createFailed; // the writer's message when the key cannot be made
    juce::String valueFailed;  // the writer's message when a value cannot be set: "%value%"
    juce::String installHint;  // between "Error installing <folder>." and the system's message

    /** The words of the platform's store. */
    static const UninstallEntryWords& of (const Platform& platform);

    /** The text with its "%app%" and "%uuid%" filled in. */
    static juce::String fill (const juce::String& text, const juce::String& appName, const juce::String& appUuid = {});
};
} // namespace ZibWorks
