/*
 * Checks a manifest tree in a fixed order and returns the first fault as words for an error
 * message. The order is the root type, AppName and AppVersion, AppUuid, and then, for each object,
 * its required names, its archive path and its destination. The destination test is passed in, so
 * the running installer can ask the platform while checkWrittenDestination judges a manifest's
 * text alone.
 */
#include "installer/ManifestCheck.h"

#include "installer/InstallPaths.h"
#include "installer/InstallerVocabulary.h"

namespace ZibWorks
{
namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

bool isUuid (const juce::String& text)
{
    // Exactly 32 hex digits in either case. A dashed 36-character form fails the length test.
    return text.length() == 32 && text.containsOnly ("0123456789abcdefABCDEF");
}
} // namespace

bool ManifestCheck::isPlainRelativePath (const juce::String& path)
{
    // The colon test rules out drive forms such as "C:x" as well as absolute drive paths.
    if (path.isEmpty() || path.containsChar (':'))
        return false;

    // Both kinds of slash separate parts. An empty part comes from a leading, trailing or doubled
    // separator, so "/a", "a/" and "a//b" all fail.
    for (const auto& part : juce::StringArray::fromTokens (path, "/\\", ""))
        if (part.isEmpty() || part == "." || part == "..")
            return false;

    return true;
}

ManifestCheck::DestinationState ManifestCheck::checkWrittenDestination (const juce::String& path)
{
    // A placeholder passes alone or followed by "/" and a subfolder. The placeholder followed
    // directly by more letters does not match here.
    for (const auto* placeholder : {InstallPaths::userAppDataPlaceholder, InstallPaths::commonAppDataPlaceholder})
        if (path == placeholder || path.startsWith (juce::String (placeholder) + "/"))
            return DestinationState::usable;

    // "C:\\Apps" and "d:/x" pass as drive paths. "C:" is too short and "C:x" has no separator
    // after the colon, so both fall through to the POSIX test and fail.
    const auto isDrivePath = path.length() >= 3 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':'
                             && (path[2] == '/' || path[2] == '\\');
    return isDrivePath || path.startsWithChar ('/') ? DestinationState::usable : DestinationState::unusable;
}

juce::String ManifestCheck::findFirstFault (const juce::ValueTree& manifest, const DestinationCheck& checkDestination)
{
    if (!manifest.hasType (Ids::Manifest))
        return "there is no " + quoted (Ids::Manifest.toString()) + " document";

    for (const auto& name : {Ids::AppName, Ids::AppVersion})
        if (manifest[name].toString().isEmpty())
            return quoted (name.toString()) + " is missing";

    if (!isUuid (manifest[Ids::AppUuid].toString()))
        return quoted (Ids::AppUuid.toString()) + " is not 32 hexadecimal digits";

    // Counting from 1 lets an unnamed object be labelled by its position, such as "object 3".
    int index = 0;

    for (const auto& object : manifest.getChildWithName (Ids::Objects))
    {
        ++index;
        const auto name = object[Ids::objectName].toString();
        const auto label = name.isEmpty() ? "object " + juce::String (index) : "object " + quoted (name);

        // Checked before the path tests, so an empty archive name or destination is reported as
        // missing rather than as malformed.
        for (const auto& required : {Ids::objectName, Ids::objectPath, Ids::defaultInstallPath})
            if (object[required].toString().isEmpty())
                return label + " has no " + quoted (required.toString());

        const auto path = object[Ids::objectPath].toString();

        if (!isPlainRelativePath (path))
            return label + ": the archive name " + quoted (path) + " is not a plain relative path";

        const auto destination = object[Ids::defaultInstallPath].toString();

        // Only unusable is a fault; an unavailable destination passes the check.
        if (checkDestination (destination) == DestinationState::unusable)
            return label + ": the destination " + quoted (destination) + " is not an absolute folder";
    }

    return {};
}
} // namespace ZibWorks
