/*
 * Wraps the manifest tree and turns its string properties into typed object records. Every read
 * and edit of the objects list happens under one static lock shared by all instances. The
 * constructor can fill the tree from the compiled-in Manifest_xml text. Static helpers read loose
 * text as flags, numbers, comma lists and dotted versions.
 */
#include "installer/ManifestProperties.h"

#include "installer/BinaryData.h"
#include "installer/InstallerVocabulary.h"

namespace Ids = ZibWorks::Ids;

ManifestProperties::ManifestProperties (bool loadResource)
    : ValueTreeWrapper (Ids::Manifest)
{
    // The lock covers the parse and setValueTree, so no reader holding it sees the tree half set.
    const juce::ScopedLock sl (getLock());

    if (!loadResource)
        return;

    const auto text = getEmbeddedText();

    const auto xml = juce::parseXML (text);
    // Text that does not parse gives an invalid tree, which findFirstFault reports as having no
    // Manifest document.
    setValueTree (xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree(), false);
}

ManifestProperties::~ManifestProperties() = default;

juce::CriticalSection& ManifestProperties::getLock()
{
    // One lock for every instance, made on first use.
    static juce::CriticalSection lock;
    return lock;
}

juce::String ManifestProperties::getEmbeddedText()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("Manifest_xml", size);
    // A missing resource gives an empty string rather than a failure.
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

bool ManifestProperties::readFlag (const juce::var& value)
{
    const auto text = value.toString().trim();
    // "1", " 2 ", "TRUE" and "Yes" read as set. "0", "no", "false" and empty read as clear, since
    // getIntValue of text without digits is 0.
    return text.getIntValue() != 0 || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
}

int ManifestProperties::readNumber (const juce::var& value, int whenAbsent)
{
    // Only an absent property gives the default; present text that is not a number reads as 0.
    return value.isVoid() ? whenAbsent : value.toString().getIntValue();
}

juce::StringArray ManifestProperties::readList (const juce::var& value)
{
    // "a, b;;c" gives a, b and c: the pieces are trimmed and empty ones dropped.
    auto pieces = juce::StringArray::fromTokens (value.toString(), ",;", "");
    pieces.trim();
    pieces.removeEmptyStrings();
    return pieces;
}

ManifestProperties::ObjectInfo ManifestProperties::readObject (const juce::ValueTree& object)
{
    const auto text = [&object] (const juce::Identifier& name) { return object[name].toString(); };
    const auto flag = [&object] (const juce::Identifier& name) { return readFlag (object[name]); };

    ObjectInfo info;
    info.objectName = text (Ids::objectName);
    info.objectPath = text (Ids::objectPath);
    info.isMainApplication = flag (Ids::isMainApplication);
    info.isUninstaller = flag (Ids::isUninstaller);
    info.visible = flag (Ids::visible);
    info.allowUserPath = flag (Ids::allowUserPath);
    info.installationOptional = flag (Ids::installationOptional);
    info.defaultSelection = flag (Ids::defaultSelection);
    info.defaultInstallPath = text (Ids::defaultInstallPath);
    info.runPostInstall = flag (Ids::runPostInstall);
    info.postInstallArgs = text (Ids::postInstallArgs);
    info.preventUninstall = flag (Ids::preventUninstall);
    info.createUninstallBatScript = flag (Ids::createUninstallBatScript);
    info.uninstallOptionId = text (Ids::uninstallOptionId);
    info.uninstallOptionLabel = text (Ids::uninstallOptionLabel);
    info.uninstallOptionDefaultSelection = flag (Ids::uninstallOptionDefaultSelection);
    info.uninstallOptionRequires = readList (object[Ids::uninstallOptionRequires]);
    info.uninstallOrder = readNumber (object[Ids::uninstallOrder], ObjectInfo::defaultUninstallOrder);
    info.runPreUninstall = flag (Ids::runPreUninstall);
    info.preUninstallArgs = text (Ids::preUninstallArgs);
    return info;
}

juce::Array<ManifestProperties::ObjectInfo> ManifestProperties::getObjects() const
{
    const juce::ScopedLock sl (getLock());
    juce::Array<ObjectInfo> objects;

    // Objects come out in tree order, with absent properties read as empty text or clear flags.
    for (const auto& object : tree.getChildWithName (Ids::Objects))
        objects.add (readObject (object));

    return objects;
}

void ManifestProperties::setObjectInstallPath (const juce::String& objectPath, const juce::String& path)
{
    const juce::ScopedLock sl (getLock());

    // The loop copies each ValueTree by value, and a copy refers to the same node, so setProperty
    // changes the manifest itself. Only the first object with the path is changed, and an unknown
    // path changes nothing.
    for (auto object : tree.getChildWithName (Ids::Objects))
    {
        if (object[Ids::objectPath].toString() == objectPath)
        {
            object.setProperty (Ids::defaultInstallPath, path, nullptr);
            return;
        }
    }
}

void ManifestProperties::removeObject (const juce::String& objectPath)
{
    const juce::ScopedLock sl (getLock());
    auto objects = tree.getChildWithName (Ids::Objects);

    // Only the first match is removed and the loop stops there, so its index never runs past a
    // removed child.
    for (int i = 0; i < objects.getNumChildren(); ++i)
    {
        if (objects.getChild (i)[Ids::objectPath].toString() == objectPath)
        {
            objects.removeChild (i, nullptr);
            return;
        }
    }
}

juce::String ManifestProperties::getAppName() const
{
    return getStringProperty (Ids::AppName);
}

juce::String ManifestProperties::getAppVersion() const
{
    return getStringProperty (Ids::AppVersion);
}

juce::String ManifestProperties::getCompanyName() const
{
    return getStringProperty (Ids::CompanyName);
}

// "1.2.3" gives 1, 2 and 3. Commas also separate parts, and empty parts are dropped.
juce::StringArray ManifestProperties::splitVersionString (const juce::String& version)
{
    auto parts = juce::StringArray::fromTokens (version, ",.", "");
    parts.trim();
    parts.removeEmptyStrings();
    return parts;
}

int ManifestProperties::getAppVersionNumber() const
{
    const auto parts = splitVersionString (getAppVersion());
    const auto part = [&parts] (int index) { return (juce::uint32) parts[index].getIntValue(); };

    auto number = part (0) * 65536u + part (1) * 256u + part (2);

    if (parts.size() > 3)
        number = number * 256u + part (3);

    return (int) number;
}

bool ManifestProperties::hasOpenGLOption() const
{
    return readFlag (findDescendantOfType (tree, Ids::HasOpenGLOption)[Ids::value]);
}

bool ManifestProperties::getOpenGLOptionDefault() const
{
    // Reads the same node's defaultValue property, with the same flag rules.
    return readFlag (findDescendantOfType (tree, Ids::HasOpenGLOption)[Ids::defaultValue]);
}
