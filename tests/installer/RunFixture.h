#pragma once

#include "InstallerFixture.h"
#include "PayloadFixture.h"
#include "installer/Deinstallation.h"
#include "installer/Installation.h"

namespace KestraTest
{
/** An installation whose errors the test reads, and which can be told to stop when a condition
    first holds at one of its stop checks. */
class ObservedInstallation : public ZibWorks::Installation
{
public:
    ObservedInstallation (ZibWorks::AppInstaller& owner, const ZibWorks::ResourceTable& resources,
                          std::function<bool()> stopWhen);
    ~ObservedInstallation() override;

    using InstallerProcess::errors;

protected:
    bool stopRequested() override;

private:
    std::function<bool()> stopWhen;
};

class ObservedDeinstallation : public ZibWorks::Deinstallation
{
public:
    explicit ObservedDeinstallation (ZibWorks::AppInstaller& owner);
    ~ObservedDeinstallation() override;

    using InstallerProcess::errors;
};

/** Real runs in process, in a folder of the test's own: the application over the fake platform,
    runs without pauses, the payload from a table of the test's own. The shipped manifest's VST3
    folder lies at vst3Folder. */
class RunFixture : public InstallerFixture
{
protected:
    RunFixture();
    ~RunFixture() override;

    /** The working manifest: the shipped root with these objects (XML of "Object" elements). */
    void setObjects (const juce::String& objectsXml);

    /** The working manifest as a whole document. */
    void setManifest (const juce::String& manifestXml);

    /** A manifest document with the shipped root and the objects. */
    static juce::String makeManifest (const juce::String& objectsXml);

    struct Outcome
    {
        juce::StringArray lines;  // logged, in order
        juce::StringArray errors; // recorded for the user
        bool ended = false;       // the end handling ran
    };

    /** Runs an installation (mode 0) or uninstallation (mode 2) until its thread ends. */
    Outcome runOperation (int mode = 0);

    /** Everything below the folder that is not the application's own data. */
    std::map<juce::String, juce::MemoryBlock> machineState() const;

    MemoryResourceTable resources;
    std::function<bool()> stopWhen;
    std::unique_ptr<ZibWorks::AppInstaller> app;
    const juce::File vst3Folder;
};

/** The shipped manifest's product and VST3 object. */
inline const juce::String productUuid{"4589f4b2049141d59eb91b9ff1357a95"};
inline const juce::String bundleName{"Brenmoor - KESTRA LT.vst3"};
inline const juce::String bundleArchive{"Brenmoor - KESTRA LT.vst3.zip"};

/** An "Object" element of the given attributes. */
juce::String object (const juce::String& attributes);

/** The shipped manifest's VST3 object, in the given folder. */
juce::String vst3Object (const juce::String& destination = "C:/Program Files/Common Files/VST3");
} // namespace KestraTest
