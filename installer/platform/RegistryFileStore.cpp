/*
 * Keeps registry keys as small XML files below a root folder, so systems without a registry can
 * hold uninstall entries. getKeyFolder turns a backslash key path into a folder, and keyFile names
 * the ".key" file beside it. Every change reads the whole file with readKey, edits it and writes
 * it back with writeKey through a temporary sibling, all under writeLock. Reads take no lock,
 * since a file is only ever replaced whole.
 */
#include "installer/platform/RegistryFileStore.h"

#include "common/RegularFile.h"
#include "common/XmlPresetGuard.h"

namespace ZibWorks
{
namespace
{
const juce::String keyTag{"Key"};
const juce::String valueTag{"Value"};
const juce::String nameAttribute{"name"};
const juce::String textAttribute{"text"};
// The byte bound given to RegularFile::read for one key file.
constexpr size_t maxKeyFileBytes = 1024 * 1024;
} // namespace

RegistryFileStore::RegistryFileStore (const juce::File& rootFolder)
    : root (rootFolder)
{
}

juce::File RegistryFileStore::getKeyFolder (const juce::String& keyPath) const
{
    // An empty root means the store has no place, so every key path is refused.
    if (root == juce::File())
        return {};

    const auto parts = juce::StringArray::fromTokens (keyPath, "\\", "");

    // An empty key path has no parts and is refused rather than naming the root.
    if (parts.isEmpty())
        return {};

    auto file = root;

    for (const auto& part : parts)
    {
        // One bad part refuses the whole path. "/" would open extra folder levels, "." and ".."
        // would stay in or climb out of the tree, and a NUL would cut the path short at the system
        // level.
        if (part.isEmpty() || part == "." || part == ".." || part.containsChar ('/') || part.containsChar (0))
            return {};

        file = file.getChildFile (part);
    }

    return file;
}

juce::File RegistryFileStore::keyFile (const juce::String& keyPath) const
{
    const auto folder = getKeyFolder (keyPath);
    // "Uninstall\abc" gives <root>/Uninstall/abc.key, beside the folder abc that holds its
    // sub-keys.
    return folder == juce::File() ? juce::File() : folder.getSiblingFile (folder.getFileName() + ".key");
}

std::unique_ptr<juce::XmlElement> RegistryFileStore::readKey (const juce::File& file) const
{
    const auto bytes = Tessavon::RegularFile::read (file, maxKeyFileBytes);

    if (!bytes.has_value())
        return nullptr;

    auto xml = Tessavon::XmlPresetGuard::parse (bytes->getData(), bytes->getSize());

    // A file that parses but whose root element is not Key is treated as unreadable, just like a
    // failed read.
    if (xml == nullptr || !xml->hasTagName (keyTag))
        return nullptr;

    return xml;
}

bool RegistryFileStore::writeKey (const juce::File& file, const juce::XmlElement& key)
{
    // createDirectory() makes any missing parent folders, so a first key creates its path.
    if (!file.getParentDirectory().createDirectory())
        return false;

    // The text goes to a hidden sibling and then replaces the target, so a reader sees either the
    // old file or the new one, never half a file.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    if (!temporary.getFile().replaceWithText (key.toString()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool RegistryFileStore::createKey (const juce::String& keyPath)
{
    const auto file = keyFile (keyPath);

    if (file == juce::File())
        return false;

    // The existence test runs under the lock, so two creators cannot both write, and an existing
    // key keeps its values.
    const juce::ScopedLock sl (writeLock);

    if (file.existsAsFile())
        return true;

    return writeKey (file, juce::XmlElement (keyTag));
}

bool RegistryFileStore::setValue (const juce::String& keyPath, const juce::String& name, const juce::String& text)
{
    const auto file = keyFile (keyPath);

    if (file == juce::File())
        return false;

    const juce::ScopedLock sl (writeLock);
    // The read-modify-write happens under the lock, so two concurrent setValue calls cannot lose
    // each other's value. A key that was never created, or cannot be read, makes this fail rather
    // than being made here.
    auto key = readKey (file);

    if (key == nullptr)
        return false;

    auto* value = key->getChildByAttribute (nameAttribute, name);

    // A child whose name attribute matches but which is not a Value element is left alone, and a
    // new Value is added. When names repeat, the first match is the one updated.
    if (value == nullptr || !value->hasTagName (valueTag))
    {
        value = key->createNewChildElement (valueTag);
        value->setAttribute (nameAttribute, name);
    }

    value->setAttribute (textAttribute, text);
    return writeKey (file, *key);
}

Platform::RegistryValue RegistryFileStore::readValue (const juce::String& keyPath, const juce::String& name) const
{
    Platform::RegistryValue result;
    const auto file = keyFile (keyPath);

    // A refused path and a missing file both report fileNotFound; a file that exists but cannot be
    // read or parsed reports invalidData.
    if (file == juce::File() || !file.existsAsFile())
    {
        result.errorCode = fileNotFound;
        return result;
    }

    const auto key = readKey (file);

    if (key == nullptr)
    {
        result.errorCode = invalidData;
        return result;
    }

    for (const auto* value : key->getChildWithTagNameIterator (valueTag))
    {
        if (value->getStringAttribute (nameAttribute) == name)
        {
            result.found = true;
            result.text = value->getStringAttribute (textAttribute);
            return result;
        }
    }

    // A key that exists but lacks the named value also reports fileNotFound.
    result.errorCode = fileNotFound;
    return result;
}

bool RegistryFileStore::deleteKey (const juce::String& keyPath)
{
    const auto subKeys = getKeyFolder (keyPath);

    if (subKeys == juce::File())
        return false;

    const juce::ScopedLock sl (writeLock);

    // The sub-key folder goes first, and deleteRecursively (false) does not follow symbolic links
    // inside it.
    if (subKeys.isDirectory() && !subKeys.deleteRecursively (false))
        return false;

    const auto file = keyFile (keyPath);

    // JUCE's deleteFile also returns true when the file never existed, so a missing key still
    // counts as deleted.
    if (!file.deleteFile())
        return false;

    // The temporary siblings that writes through juce::TemporaryFile leave when they are stopped.
    if (const auto folder = file.getParentDirectory(); folder.isDirectory())
        for (const auto& stray :
             folder.findChildFiles (juce::File::findFiles, false,
                                    "*." + file.getFileNameWithoutExtension() + "_temp*" + file.getFileExtension()))
            stray.deleteFile();

    // Walks up from the key's folder, removing each empty folder, root included. It stops at the
    // first folder that has entries or cannot be removed, and always stops at root's parent, which
    // is not a child of root. A stopped walk does not make the delete fail.
    for (auto folder = file.getParentDirectory(); folder == root || folder.isAChildOf (root);
         folder = folder.getParentDirectory())
        if (!folder.isDirectory() || folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0
            || !folder.deleteFile())
            break;

    return true;
}
} // namespace ZibWorks
