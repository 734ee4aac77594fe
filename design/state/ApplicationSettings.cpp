/*
 * Keeps one settings tree per process and mirrors it to an XML file. Every property or child
 * change calls save, which writes through a temporary file under an inter-process lock and
 * remembers the MD5 of the written file. load, also run by the timer, re-reads the file only when
 * its hash differs from the remembered one, then broadcasts a change.
 */
#include "design/state/ApplicationSettings.h"

#include <juce_cryptography/juce_cryptography.h>

namespace Mavrel
{
namespace
{
// save and load give up silently when the lock stays taken longer than this.
constexpr int lockTimeoutMs = 1000;

juce::String hashOfFile (const juce::File& file)
{
    return juce::MD5 (file).toHexString();
}
} // namespace

ApplicationSettings::ApplicationSettings()
{
    settings.addListener (this);
}

ApplicationSettings::~ApplicationSettings()
{
    stopTimer();
    settings.removeListener (this);
}

std::shared_ptr<ApplicationSettings> ApplicationSettings::getSharedInstance()
{
    static juce::SpinLock lock;
    // The weak pointer does not keep the instance alive: after the last holder releases it, the
    // next call creates a new, empty tree. The spin lock makes concurrent first calls share one
    // instance.
    static std::weak_ptr<ApplicationSettings> instance;

    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto live = instance.lock())
        return live;

    auto created = std::make_shared<ApplicationSettings>();
    instance = created;
    return created;
}

void ApplicationSettings::setSettingsFile (const juce::File& file)
{
    settingsFile = file;
    // An empty hash never equals an MD5 text, so the next load reads the new file.
    lastHash.clear();
}

juce::String ApplicationSettings::lockName() const
{
    return settingsFile.getFullPathName() + ".lock";
}

void ApplicationSettings::save()
{
    if (settingsFile == juce::File())
        return;

    juce::InterProcessLock fileLock (lockName());

    if (!fileLock.enter (lockTimeoutMs))
        return;

    if (!settingsFile.getParentDirectory().createDirectory())
    {
        fileLock.exit();
        return;
    }

    const auto xml = settings.toXmlString();
    // The target is replaced only after the temporary file is fully written, so a failed write
    // leaves the old file intact.
    const juce::TemporaryFile temporary (settingsFile);
    bool written = false;

    if (juce::FileOutputStream out (temporary.getFile(), 32768); out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        written = out.writeString (xml);
        out.flush();
        written = written && out.getStatus().wasOk();
    }

    if (written && temporary.overwriteTargetFileWithTemporary())
        lastHash = hashOfFile (settingsFile);

    fileLock.exit();
}

void ApplicationSettings::load()
{
    if (settingsFile == juce::File())
        return;

    juce::InterProcessLock fileLock (lockName());

    if (!fileLock.enter (lockTimeoutMs))
        return;

    const auto hash = hashOfFile (settingsFile);

    // An equal hash means the file still holds what this instance last wrote or read.
    if (hash != lastHash && settingsFile.existsAsFile())
    {
        if (const auto parsed = juce::ValueTree::fromXml (settingsFile.loadFileAsString()); parsed.isValid())
        {
            settings.copyPropertiesAndChildrenFrom (parsed, nullptr);
            lastHash = hash;

            sendChangeMessage();
        }
    }

    fileLock.exit();
}

void ApplicationSettings::timerCallback()
{
    load();
}

void ApplicationSettings::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    save();
}

void ApplicationSettings::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    save();
}

void ApplicationSettings::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    save();
}
} // namespace Mavrel
