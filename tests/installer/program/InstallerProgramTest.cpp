#include "installer/Payload.h"
#include "installer/PayloadFixture.h"
#include "plugin/hosted/HostedPlugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace InstallerProgramTest
{
const juce::String bundleName{"Brenmoor - KESTRA LT.vst3"};

struct ProgramRun
{
    int exitCode = -1;
    juce::String output;
};

/** A machine folder's place in the sandbox. */
juce::File inSandbox (const juce::File& sandbox, const juce::File& machineFolder)
{
    return sandbox.getChildFile (machineFolder.getFullPathName().trimCharactersAtStart ("/"));
}

/** The bundle the payload holds, as files and folders relative to the VST3 folder. */
std::map<juce::String, juce::MemoryBlock> payloadBundle()
{
    const auto payload = ZibWorks::Payload::assemble (ZibWorks::ResourceTable::getCompiledIn());
    juce::MemoryInputStream payloadStream (payload, false);
    juce::ZipFile outer (payloadStream);
    std::unique_ptr<juce::InputStream> innerStream (outer.createStreamForEntry (0));
    juce::ZipFile inner (*innerStream);
    std::map<juce::String, juce::MemoryBlock> files;

    for (int i = 0; i < inner.getNumEntries(); ++i)
    {
        const auto name = inner.getEntry (i)->filename;
        std::unique_ptr<juce::InputStream> entry (inner.createStreamForEntry (i));
        entry->readIntoMemoryBlock (files[name]);

        for (auto folder = name; folder.containsChar ('/');)
        {
            folder = folder.upToLastOccurrenceOf ("/", false, false);
            files[folder + "/"] = {};
        }
    }

    return files;
}

int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;

    for (auto index = text.indexOf (part); index >= 0; index = text.indexOf (index + 1, part))
        ++count;

    return count;
}
} // namespace InstallerProgramTest

using namespace InstallerProgramTest;

/** The built program, run headless in a sandbox without a display, as the user or root running the
    tests: it installs for that user, or for the system. */
class InstallerProgram : public ::testing::Test
{
protected:
    InstallerProgram()
        : sandbox (juce::File::createTempFile ("installer-sandbox"))
        , home (juce::File::getSpecialLocation (juce::File::userHomeDirectory))
        , vst3Folder (::geteuid() == 0 ? inSandbox (sandbox, juce::File ("/usr/local/lib/vst3"))
                                       : inSandbox (sandbox, home.getChildFile (".vst3")))
        , installerData (inSandbox (sandbox, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                                 .getChildFile ("Brenmoor/KESTRA LT Installer")))
    {
        sandbox.createDirectory();
    }

    ~InstallerProgram() override { sandbox.deleteRecursively(); }

    /** Runs the program headless in the sandbox, under a file-size limit when one is given. */
    ProgramRun runInstaller (const juce::StringArray& arguments, juce::int64 fileSizeLimit = 0) const
    {
        juce::StringArray command{"env", "-u", "DISPLAY"};

        if (fileSizeLimit > 0)
            command.addArray ({"prlimit", "--fsize=" + juce::String (fileSizeLimit), "--"});

        command.addArray ({KESTRA_INSTALLER_PROGRAM, "--headless", "--sandbox=" + sandbox.getFullPathName()});
        command.addArray (arguments);

        juce::ChildProcess process;
        ProgramRun run;

        if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            ADD_FAILURE() << "the installer did not start";
            return run;
        }

        run.output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    /** Everything in the sandbox but the installer's own folder. */
    std::map<juce::String, juce::MemoryBlock> sandboxState() const
    {
        return KestraTest::snapshot (sandbox, {installerData.getRelativePathFrom (sandbox)});
    }

    void install() const
    {
        const auto run = runInstaller ({});
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const juce::File sandbox, home, vst3Folder, installerData;
};

TEST_F (InstallerProgram, InstallsTheBundleWhereHostsLookAndItLoadsLikeTheBuiltOne)
{
    const auto run = runInstaller ({});
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("\nSkipping Brenmoor - KESTRA LT.aaxplugin: not available on this platform\n"));
    EXPECT_TRUE (run.output.endsWith ("Installation finished successfully.\nExiting...\n")) << run.output;
    EXPECT_EQ (KestraTest::snapshot (vst3Folder), payloadBundle());

    // The format's own search path, moved into the sandbox, finds the bundle.
    juce::VST3PluginFormat format;
    const auto defaults = format.getDefaultLocationsToSearch();
    juce::FileSearchPath sandboxed;

    for (int i = 0; i < defaults.getNumPaths(); ++i)
        sandboxed.add (inSandbox (sandbox, defaults[i]));

    const auto installed = vst3Folder.getChildFile (bundleName);
    EXPECT_EQ (format.searchPathsForPlugins (sandboxed, true, false),
               juce::StringArray ({installed.getFullPathName()}));

    const auto built = KestraTest::HostedPlugin::load();
    const auto hosted = KestraTest::HostedPlugin::load (installed);
    ASSERT_NE (built, nullptr);
    ASSERT_NE (hosted, nullptr);
    EXPECT_FALSE (KestraTest::HostedPlugin::describeParameters (*built).isEmpty());
    EXPECT_EQ (KestraTest::HostedPlugin::describeParameters (*hosted),
               KestraTest::HostedPlugin::describeParameters (*built));
    EXPECT_EQ (hosted->getName(), built->getName());
}

TEST_F (InstallerProgram, RepairRestoresExactlyThePayload)
{
    install();
    const auto bundle = vst3Folder.getChildFile (bundleName);
    const auto module = bundle.getChildFile ("Contents/x86_64-linux/Brenmoor - KESTRA LT.so");
    ASSERT_TRUE (module.deleteFile());
    ASSERT_TRUE (bundle.getChildFile ("Contents/stray.txt").replaceWithText ("stray"));

    const auto run = runInstaller ({"--repair"});
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Operation mode source: explicit command line"));
    EXPECT_EQ (KestraTest::snapshot (vst3Folder), payloadBundle());
}

TEST_F (InstallerProgram, UninstallRemovesOnlyTheBundleAndASecondOneFindsNothing)
{
    // Another maker's plug-in, the user's files and the plug-in's own settings beside the installer's folder.
    const auto other = vst3Folder.getChildFile ("Other.vst3/Contents/x86_64-linux/Other.so");
    const auto song = inSandbox (sandbox, home).getChildFile ("Music/song.txt");
    const auto settings = installerData.getSiblingFile ("KESTRA LT").getChildFile ("WindowSettings");

    for (const auto& file : {other, song, settings})
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (file.getFileName()));
    }

    const auto before = sandboxState();

    install();
    ASSERT_TRUE (vst3Folder.getChildFile (bundleName).isDirectory());

    const auto first = runInstaller ({"--uninstall"});
    EXPECT_EQ (first.exitCode, 0) << first.output;
    EXPECT_FALSE (vst3Folder.getChildFile (bundleName).exists());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (sandboxState() == before);

    const auto second = runInstaller ({"--uninstall"});
    EXPECT_EQ (second.exitCode, 9) << second.output;
    EXPECT_TRUE (second.output.endsWith (
        "Deinstallation finished with errors.\nUninstallation failed: KESTRA LT is not installed.\nExiting...\n"))
        << second.output;
    EXPECT_TRUE (sandboxState() == before);
}

TEST_F (InstallerProgram, AWriteBeyondTheFileSizeLimitFailsTheRunAndKeepsTheInstalledBundle)
{
    install();
    const auto before = sandboxState();
    const auto moduleSize =
        (juce::int64) payloadBundle()[bundleName + "/Contents/x86_64-linux/Brenmoor - KESTRA LT.so"].getSize();
    ASSERT_GT (moduleSize, 0);

    const auto run = runInstaller ({"--repair"}, moduleSize / 2);
    EXPECT_EQ (run.exitCode, 9) << run.output;
    const auto errors = run.output.fromLastOccurrenceOf ("Installation finished with errors.\n", false, false);
    EXPECT_EQ (countOf (errors, "Error installing " + vst3Folder.getFullPathName() + "."), 1) << run.output;
    EXPECT_TRUE (errors.contains ("File too large")) << run.output;
    EXPECT_TRUE (sandboxState() == before);
}
