#pragma once

#include "installer/platform/Platform.h"

namespace ZibWorks
{
/** The registry of a system without one: one file per key below a root folder.

    The key "A\B\C" is the file "A/B/C.key" (its sub-keys lie in the folder "A/B/C"); the file holds
    the key's string values as XML and is replaced whole through a temporary sibling on every change.
    A key path with an empty, "." or ".." part, or a part holding "/", is refused. What is read from
    the files is checked before it is parsed. Writes of one store are serialised. Deleting a key
    also removes the temporary siblings that a stopped write left, and the folders it empties up to
    the root folder, which goes too when nothing else is left in it.
*/
class RegistryFileStore
{
public:
    explicit RegistryFileStore (const juce::File& rootFolder);

    bool createKey (const juce::String& keyPath);
    bool setValue (const juce::String& keyPath, const juce::String& name, const juce::String& text);
    Platform::RegistryValue readValue (const juce::String& keyPath, const juce::String& name) const;
    bool deleteKey (const juce::String& keyPath);

    /** The folder of the key's sub-keys; an empty path when the key path is refused. */
    juce::File getKeyFolder (const juce::String& keyPath) const;

    /** Error codes that readValue gives, as the system's registry gives them. */
    static constexpr int fileNotFound = 2;
    static constexpr int invalidData = 13;

private:
    /** The key's file, or an empty path when the key path is refused. */
    juce::File keyFile (const juce::String& keyPath) const;
    std::unique_ptr<juce::XmlElement> readKey (const juce::File& file) const;
    bool writeKey (const juce::File& file, const juce::XmlElement& key);

    juce::File root;
    juce::CriticalSection writeLock;
};
} // namespace ZibWorks
