/*
 * Checks and rebuilds what a resumed elevated run takes from the pending state. makeToken creates
 * the one-time token, and findToken and tokenMatches compare it with the command line.
 * rebuildManifest builds the working manifest from a fresh copy of the embedded one, taking from
 * the stored copy only the set of objects, the checked folders and the known uninstall options.
 */
#include "installer/PendingState.h"

#include "installer/InstallerVocabulary.h"
#include "installer/ManifestProperties.h"

#include <random>

namespace ZibWorks
{
juce::String PendingState::makeToken()
{
    // Each call yields an unsigned int. Padded to eight hex digits, 0x1a2b becomes "00001a2b", and
    // four rounds make the 32 digits.
    std::random_device source;
    juce::String token;

    for (int i = 0; i < 4; ++i)
        token << juce::String::toHexString ((juce::int64) source()).paddedLeft ('0', 8).getLastCharacters (8);

    return token;
}

juce::String PendingState::findToken (const juce::String& commandLine)
{
    if (!commandLine.contains (Texts::resumeSwitch))
        return {};

    // The token runs from just after the first occurrence of the switch to the next space, with
    // surrounding quotes removed.
    return commandLine.fromFirstOccurrenceOf (Texts::resumeSwitch, false, false)
        .upToFirstOccurrenceOf (" ", false, false)
        .unquoted();
}

bool PendingState::tokenMatches (const juce::String& commandLine, const juce::String& storedToken)
{
    // The length check means an empty or shortened stored token never matches, even when the
    // command line also carries an empty token.
    return storedToken.length() == 32 && findToken (commandLine) == storedToken;
}

bool PendingState::isResumableMode (int mode)
{
    return mode == 0 || mode == 2;
}

juce::ValueTree PendingState::rebuildManifest (const juce::ValueTree& embedded, const juce::ValueTree& stored,
                                               const Platform& platform)
{
    if (!stored.isValid() || !embedded.isValid())
        return {};

    // Objects and their attributes come from the embedded copy. The stored copy only decides which
    // objects stay and which folder an object gets.
    auto manifest = embedded.createCopy();
    auto objects = manifest.getChildWithName (Ids::Objects);
    const auto storedObjects = stored.getChildWithName (Ids::Objects);

    // The loop runs backwards, so removing child i leaves the indices still to visit unchanged.
    for (int i = objects.getNumChildren(); --i >= 0;)
    {
        auto object = objects.getChild (i);
        const auto path = object[Ids::objectPath].toString();
        // Objects are matched by exact objectPath. An object the stored copy lacks is dropped from
        // the working manifest.
        const auto kept = storedObjects.getChildWithProperty (Ids::objectPath, path);

        if (!kept.isValid())
        {
            objects.removeChild (i, nullptr);
            continue;
        }

        // Objects that allow no user folder keep the embedded default, whatever was stored for
        // them.
        if (!ManifestProperties::readFlag (object[Ids::allowUserPath]))
            continue;

        const auto chosen = kept[Ids::defaultInstallPath].toString();
        const auto destination = platform.mapManifestPath (chosen);

        // The stored folder is taken only when it is absolute, the platform maps it, and it exists
        // as a folder. Otherwise the embedded default stays.
        if (juce::File::isAbsolutePath (chosen) && destination.kind == Platform::Destination::mapped
            && destination.file.isDirectory())
            object.setProperty (Ids::defaultInstallPath, chosen, nullptr);
    }

    if (stored.hasProperty (Ids::SelectedUninstallOptions))
    {
        juce::StringArray known;

        // Only ids that the embedded objects declare are accepted, so any stored id the embedded
        // manifest doesn't know is dropped.
        for (const auto& object : embedded.getChildWithName (Ids::Objects))
            known.addIfNotAlreadyThere (object[Ids::uninstallOptionId].toString());

        known.removeEmptyStrings();
        juce::StringArray selected;

        // Stored order is kept and duplicates are removed. For example, a stored "a,b,a,x" with a
        // and b known gives "a,b".
        for (const auto& id : ManifestProperties::readList (stored[Ids::SelectedUninstallOptions]))
            if (known.contains (id))
                selected.addIfNotAlreadyThere (id);

        manifest.setProperty (Ids::SelectedUninstallOptions, selected.joinIntoString (","), nullptr);
    }

    return manifest;
}
} // namespace ZibWorks
