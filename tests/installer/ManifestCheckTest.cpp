/*
 * Checks that the build's resource tool and the check inside a run agree on manifest faults. Each
 * Fault edits one thing in the shipped manifest. Where it is marked for the build, the tool must
 * exit with 1 and name the fault. An install run and an uninstall run must each store a single
 * error that begins with their mode's prefix and names the same fault. Each run uses a fresh
 * application whose workers only do the check.
 */
#include "InstallerFixture.h"
#include "installer/InstallerVocabulary.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace ManifestCheckTest
{
namespace Ids = ZibWorks::Ids;

/** The shipped manifest with one change, and the words that name the fault it makes. */
struct Fault
{
    const char* name;
    std::function<void (juce::ValueTree&)> edit;
    // Text that both the tool's output and the stored run error must contain.
    const char* named;
    // False only for the placeholder case, which the test provokes in runs alone by taking away
    // the fake platform's user app-data folder; the tool is not run for it.
    bool refusedByTheBuild;
};

juce::ValueTree shippedManifest()
{
    // Parses the embedded text on every call, so each fault starts from an unedited tree.
    return juce::ValueTree::fromXml (*juce::parseXML (ManifestProperties::getEmbeddedText()));
}

juce::ValueTree firstObject (juce::ValueTree& manifest)
{
    return manifest.getChildWithName (Ids::Objects).getChild (0);
}

std::function<void (juce::ValueTree&)> setRoot (const juce::Identifier& name, const juce::String& value)
{
    return [name, value] (juce::ValueTree& m) { m.setProperty (name, value, nullptr); };
}

std::function<void (juce::ValueTree&)> setObject (const juce::Identifier& name, const juce::String& value)
{
    return [name, value] (juce::ValueTree& m) { firstObject (m).setProperty (name, value, nullptr); };
}

// Archive paths are refused when absolute, climbing with "..", holding an empty or "." part, or
// starting with a drive; destinations are refused when relative or when their placeholder names a
// folder the platform lacks.
const Fault faults[] = {
    {"no name", setRoot (Ids::AppName, ""), "\"AppName\" is missing", true},
    {"no version", [] (juce::ValueTree& m) { m.removeProperty (Ids::AppVersion, nullptr); },
     "\"AppVersion\" is missing", true},
    {"short uuid", setRoot (Ids::AppUuid, "4589f4b2049141d59eb91b9ff1357a9"), "\"AppUuid\" is not 32", true},
    {"uuid with braces", setRoot (Ids::AppUuid, "{4589f4b2049141d59eb91b9ff1357a}"), "\"AppUuid\" is not 32", true},
    {"object without name", setObject (Ids::objectName, ""), "object 1 has no \"objectName\"", true},
    {"object without archive", setObject (Ids::objectPath, ""), "has no \"objectPath\"", true},
    {"object without destination", setObject (Ids::defaultInstallPath, ""), "has no \"defaultInstallPath\"", true},
    {"absolute archive", setObject (Ids::objectPath, "/etc/x.zip"), "\"/etc/x.zip\" is not a plain relative path",
     true},
    {"archive climbing up", setObject (Ids::objectPath, "..\\x.zip"), "is not a plain relative path", true},
    {"archive with an empty part", setObject (Ids::objectPath, "a//x.zip"), "is not a plain relative path", true},
    {"archive with a dot part", setObject (Ids::objectPath, "./x.zip"), "is not a plain relative path", true},
    {"archive on a drive", setObject (Ids::objectPath, "C:x.zip"), "is not a plain relative path", true},
    {"relative destination", setObject (Ids::defaultInstallPath, "Plug-Ins"), "\"Plug-Ins\" is not an absolute folder",
     true},
    {"placeholder of an unknown folder", setObject (Ids::defaultInstallPath, "C:/__userAppDataDir__/Plug-Ins"),
     "is not an absolute folder", false},
};

struct ToolResult
{
    int exitCode;
    juce::String output;
};

ToolResult runTheBuildCheck (const juce::ValueTree& manifest, const juce::File& folder)
{
    const auto file = folder.getChildFile ("Manifest.xml");
    file.replaceWithText (manifest.toXmlString());
    juce::ChildProcess tool;

    // The tool's path comes from the KESTRA_INSTALLER_RESOURCES_TOOL definition; a failed start is
    // reported as exit code -1 with that text as output.
    if (!tool.start (juce::StringArray{KESTRA_INSTALLER_RESOURCES_TOOL, "check-manifest", file.getFullPathName()}))
        return {-1, "the tool did not start"};

    // Reads the output to its end before waiting, so a tool that fills the pipe cannot block while
    // this waits on it.
    const auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000);
    return {(int) tool.getExitCode(), output};
}
} // namespace ManifestCheckTest

using namespace ManifestCheckTest;

class ManifestCheck : public KestraTest::InstallerFixture
{
protected:
    /** Runs a worker whose run starts with the check over the working manifest; the errors it posts. */
    juce::String errorsOfARun (const juce::ValueTree& working, int mode)
    {
        // The body ends the run only when the check passes; a refusing check has to bring about
        // the page change itself, because the wait below needs one either way.
        auto app = makeApp (workersRunning (
            [] (KestraTest::TestWorker& worker)
            {
                if (!worker.refuseIncompleteManifest())
                    worker.endInstallerProcess();
            }));

        app->getAppProperties().setIntPropertyAlwaysNotify (mode, Ids::OperationMode);
        // Appends a copy because a ValueTree can have only one parent, and the caller's manifest
        // is reused for both modes.
        app->getAppTree().appendChild (working.createCopy(), nullptr);
        int pages = 0;
        RuntimeProperties pageListener;
        pageListener.setValueTree (app->getRuntimeTree());
        pageListener.startListening();
        pageListener.onPageChangeRequested = [&pages] { ++pages; };

        app->startInstallerProcess();
        // The page request marks the end of the run; only after it is the stored error text final.
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&pages] { return pages > 0; }));
        return app->getRuntimeProperties().getStringProperty (Ids::InstallationErrors);
    }
};

TEST_F (ManifestCheck, TheShippedManifestPassesTheBuildAndARun)
{
    const auto result = runTheBuildCheck (shippedManifest(), folder);
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_EQ (errorsOfARun (shippedManifest(), 0), "");
}

TEST_F (ManifestCheck, FaultsAreRefusedByTheBuildAndByARun)
{
    for (const auto& fault : faults)
    {
        SCOPED_TRACE (fault.name);
        auto manifest = shippedManifest();
        fault.edit (manifest);

        if (fault.refusedByTheBuild)
        {
            const auto result = runTheBuildCheck (manifest, folder);
            EXPECT_EQ (result.exitCode, 1);
            EXPECT_TRUE (result.output.contains (fault.named)) << result.output;
        }

        const auto userAppData = platform.userAppData;
        // For the placeholder fault, the fake platform gets no user app-data folder, so the
        // placeholder has nothing to stand for; the folder is restored after both modes.
        platform.userAppData = juce::String (fault.name).startsWith ("placeholder") ? juce::File() : userAppData;

        for (const auto mode : {0, 2})
        {
            const auto errors = errorsOfARun (manifest, mode);
            const auto prefix = mode == 2 ? "Uninstallation failed: the installer manifest is incomplete: "
                                          : "Installation failed: the installer manifest is incomplete: ";
            EXPECT_TRUE (errors.startsWith (prefix)) << errors;
            EXPECT_TRUE (errors.contains (fault.named)) << errors;
            // Stored errors are joined with ";", so no ";" means the fault produced exactly one
            // error.
            EXPECT_FALSE (errors.contains (";")) << errors;
        }

        platform.userAppData = userAppData;
    }
}
