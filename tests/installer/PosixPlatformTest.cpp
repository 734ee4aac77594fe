/*
 * Tests the POSIX platform layer against a temporary home and sandbox. It covers how manifest
 * paths and special folders map for user and system installs, and where the sandbox comes from. It
 * also covers the file-backed registry store, the read-only attribute, opening a file through the
 * desktop opener, and a headless start inside a sandbox. Environment variables are set per block
 * through ScopedEnvironment. Each case builds its own PosixPlatform from a sandbox folder, empty
 * for none, and a system flag.
 */
#include "installer/platform/PosixPlatform.h"
#include "InstallerFixture.h"
#include "support/FakeOpener.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace PosixPlatformTest
{
using Destination = ZibWorks::Platform::Destination;
using KestraTest::ScopedEnvironment;

/** A POSIX layer that counts the relaunches asked of it. */
struct CountingPlatform : ZibWorks::PosixPlatform
{
    using PosixPlatform::PosixPlatform;

    RelaunchResult relaunchElevated (const juce::StringArray& arguments) override
    {
        // Counts each relaunch, then passes it on to the real one, so the headless test can show
        // that none was attempted.
        ++relaunches;
        return PosixPlatform::relaunchElevated (arguments);
    }

    int relaunches = 0;
};

mode_t modeOf (const juce::File& file)
{
    // Zero-initialised, so a failed stat yields mode 0; only the permission bits are kept.
    struct stat info
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 0777;
}

const juce::String vst3Folder{"C:/Program Files/Common Files/VST3"};
} // namespace PosixPlatformTest

using namespace PosixPlatformTest;

class PosixPlatform : public KestraTest::InstallerFixture
{
protected:
    // Both lie inside the fixture's fresh folder, which is where HOME and the sandbox point in
    // these tests.
    const juce::File home = folder.getChildFile ("home");
    const juce::File sandbox = folder.getChildFile ("sandbox");
};

TEST_F (PosixPlatform, ManifestFoldersAreMappedForUserAndSystem)
{
    const ScopedEnvironment environment{{"HOME", home.getFullPathName()}, {"XDG_DATA_HOME", ""}};
    // Rebases an absolute path under the sandbox by dropping its leading "/":
    // "/usr/local/lib/vst3" becomes sandbox/usr/local/lib/vst3.
    const auto inSandbox = [this] (const juce::String& path) { return sandbox.getChildFile (path.substring (1)); };

    // The folder in vst3Folder maps to ~/.vst3 for a user and to /usr/local/lib/vst3 for a system
    // install, keeping a subfolder given with either slash. Matching is case-sensitive, so
    // lowercase "vst3" is unavailable, like the other bundle's folder or another drive. Plain
    // absolute paths map unchanged unless sandboxed, when they are refused. Relative paths and any
    // ".." are refused, even after a known prefix.
    const struct
    {
        const char* path;
        bool system, sandboxed;
        Destination::Kind kind;
        juce::File expected;
    } cases[] = {
        {"C:/Program Files/Common Files/VST3", false, false, Destination::mapped, home.getChildFile (".vst3")},
        {"C:\\Program Files\\Common Files\\VST3\\Brenmoor", false, false, Destination::mapped,
         home.getChildFile (".vst3/Brenmoor")},
        {"C:/Program Files/Common Files/VST3", true, false, Destination::mapped, juce::File ("/usr/local/lib/vst3")},
        {"C:/Program Files/Common Files/VST3", false, true, Destination::mapped,
         inSandbox (home.getChildFile (".vst3").getFullPathName())},
        {"C:/Program Files/Common Files/VST3", true, true, Destination::mapped, inSandbox ("/usr/local/lib/vst3")},
        {"C:/Program Files/Common Files/Avid/Audio/Plug-Ins", false, false, Destination::unavailable, {}},
        {"C:/Program Files/Common Files/vst3", false, false, Destination::unavailable, {}},
        {"D:/Plug-Ins", true, false, Destination::unavailable, {}},
        {"/opt/plug-ins", false, false, Destination::mapped, juce::File ("/opt/plug-ins")},
        {"/opt/plug-ins", false, true, Destination::refused, {}},
        {"Plug-Ins", false, false, Destination::refused, {}},
        {"/opt/../etc", false, false, Destination::refused, {}},
        {"C:/Program Files/Common Files/VST3/../../x", false, false, Destination::refused, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.path) + (c.system ? " system" : " user") + (c.sandboxed ? " sandboxed" : ""));
        const ZibWorks::PosixPlatform platform (c.sandboxed ? sandbox : juce::File(), c.system);
        const auto destination = platform.mapManifestPath (c.path);
        // Kind and file are both checked, so unavailable and refused destinations must carry an
        // empty File.
        EXPECT_EQ (destination.kind, c.kind);
        EXPECT_EQ (destination.file, c.expected);
    }

    // A chosen folder inside the sandbox is used as it is.
    const ZibWorks::PosixPlatform sandboxed (sandbox, false);
    EXPECT_EQ (sandboxed.mapManifestPath (sandbox.getChildFile ("chosen").getFullPathName()).file,
               sandbox.getChildFile ("chosen"));
}

TEST_F (PosixPlatform, SpecialFoldersFollowTheEnvironment)
{
    const auto config = folder.getChildFile ("config");
    const auto data = folder.getChildFile ("data");

    {
        const ScopedEnvironment environment{{"HOME", home.getFullPathName()},
                                            {"XDG_CONFIG_HOME", config.getFullPathName()},
                                            {"XDG_DATA_HOME", data.getFullPathName()}};
        // For a user, app data follows XDG_CONFIG_HOME and common data follows XDG_DATA_HOME; a
        // system install uses /usr/local/share. A sandboxed platform rebases the same folders and
        // keeps its temporary folder inside the sandbox.
        const ZibWorks::PosixPlatform user ({}, false), system ({}, true), sandboxed (sandbox, false);

        EXPECT_EQ (user.getUserAppDataFolder(), config);
        EXPECT_EQ (user.getCommonAppDataFolder(), data);
        EXPECT_EQ (system.getCommonAppDataFolder(), juce::File ("/usr/local/share"));
        EXPECT_EQ (sandboxed.getUserAppDataFolder(), sandbox.getChildFile (config.getFullPathName().substring (1)));
        EXPECT_TRUE (sandboxed.getTemporaryFolder().isAChildOf (sandbox));
        // There is no start-menu folder here, so it is the empty File.
        EXPECT_EQ (user.getStartMenuFolder(), juce::File());
        EXPECT_TRUE (user.isRunningElevated());
    }

    {
        const ScopedEnvironment environment{{"HOME", home.getFullPathName()},
                                            {"XDG_CONFIG_HOME", "relative"},
                                            {"XDG_DATA_HOME", ""}};
        const ZibWorks::PosixPlatform user ({}, false);
        // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config, and an empty XDG_DATA_HOME
        // falls back to ~/.local/share.
        EXPECT_EQ (user.getUserAppDataFolder(), home.getChildFile (".config"));
        EXPECT_EQ (user.getCommonAppDataFolder(), home.getChildFile (".local/share"));
    }

    {
        const ScopedEnvironment environment{{"HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}};
        const ZibWorks::PosixPlatform user ({}, false);
        // With no HOME there is no user folder, and mapping the plug-in folder is refused rather
        // than resolved against nothing.
        EXPECT_EQ (user.getUserAppDataFolder(), juce::File());
        EXPECT_EQ (user.mapManifestPath (vst3Folder).kind, Destination::refused);
    }
}

TEST_F (PosixPlatform, SandboxComesFromTheArgumentOrTheEnvironment)
{
    const ScopedEnvironment environment{{"KESTRA_INSTALLER_SANDBOX", "/tmp/from-environment"}};

    // A --sandbox= argument wins over KESTRA_INSTALLER_SANDBOX, and a relative one is resolved
    // against the current working directory.
    EXPECT_EQ (ZibWorks::PosixPlatform::findSandbox ({"--headless", "--sandbox=/tmp/from-argument"}),
               juce::File ("/tmp/from-argument"));
    EXPECT_EQ (ZibWorks::PosixPlatform::findSandbox ({"--sandbox=relative"}),
               juce::File::getCurrentWorkingDirectory().getChildFile ("relative"));
    EXPECT_EQ (ZibWorks::PosixPlatform::findSandbox ({"--headless"}), juce::File ("/tmp/from-environment"));

    const ScopedEnvironment none{{"KESTRA_INSTALLER_SANDBOX", ""}};
    // With neither source set, the empty File means no sandbox.
    EXPECT_EQ (ZibWorks::PosixPlatform::findSandbox ({"--headless"}), juce::File());
}

TEST_F (PosixPlatform, RegistryIsAFileStoreBelowTheDataFolder)
{
    const ScopedEnvironment environment{{"XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName()}};
    ZibWorks::PosixPlatform platform (sandbox, false);
    const auto key = platform.getUninstallKeyPath ("abc");

    // A value can only be set under an existing key; reading from a missing key gives errorCode 2.
    EXPECT_FALSE (platform.setRegistryValue (key, "DisplayName", "KESTRA LT"));
    EXPECT_EQ (platform.readRegistryValue (key, "DisplayName").errorCode, 2);

    ASSERT_TRUE (platform.createRegistryKey (key));
    ASSERT_TRUE (platform.createRegistryKey (key + "\\Sub"));
    EXPECT_TRUE (platform.setRegistryValue (key, "DisplayName", "KESTRA LT"));
    // Quotes and angle brackets round-trip unchanged, and setting a name again replaces its value.
    EXPECT_TRUE (platform.setRegistryValue (key, "ExtraPath0", "C:/a \"quoted\" <path>"));
    EXPECT_TRUE (platform.setRegistryValue (key, "DisplayName", "KESTRA LT 2"));

    EXPECT_EQ (platform.readRegistryValue (key, "DisplayName").text, "KESTRA LT 2");
    EXPECT_EQ (platform.readRegistryValue (key, "ExtraPath0").text, "C:/a \"quoted\" <path>");
    EXPECT_EQ (platform.readRegistryValue (key, "Publisher").errorCode, 2);

    // The store sits in XDG_DATA_HOME rebased under the sandbox, in a folder of its own, with one
    // ".key" file per key below Uninstall.
    const auto store =
        sandbox.getChildFile (folder.getChildFile ("data").getFullPathName().substring (1)).getChildFile ("Zib Works");
    EXPECT_TRUE (store.getChildFile ("Uninstall/abc.key").existsAsFile());
    // No temporary files are left behind by the writes.
    EXPECT_EQ (store.findChildFiles (juce::File::findFiles, true, "*temp*").size(), 0);
    // The icon goes in a folder named after the key, beside the key's file.
    EXPECT_EQ (platform.getUninstallIconFile (key, folder), store.getChildFile ("Uninstall/abc/icon.ico"));

    // Deleting the key takes what stopped writes left beside it, and the folders it empties.
    const auto strays = {store.getChildFile ("Uninstall/.abc_temp1234.key"),
                         store.getChildFile ("Uninstall/..abc_temp1234_temp5678.key")};

    for (const auto& stray : strays)
        ASSERT_TRUE (stray.replaceWithText ("<Key/>"));

    // Deleting also removes the subkey and, once the last key is gone, the store folder; deleting
    // an absent key still succeeds.
    EXPECT_TRUE (platform.deleteRegistryKey (key));
    EXPECT_EQ (platform.readRegistryValue (key + "\\Sub", "x").errorCode, 2);
    EXPECT_EQ (platform.readRegistryValue (key, "DisplayName").errorCode, 2);
    EXPECT_FALSE (store.exists());
    EXPECT_TRUE (platform.deleteRegistryKey (key));

    // Names that are empty or hold "..", an empty part, a "." part or a forward slash are refused
    // for both create and delete.
    for (const auto* unsafe : {"", "A\\..\\B", "A\\\\B", "A\\.", "A/B\\C"})
    {
        EXPECT_FALSE (platform.createRegistryKey (unsafe)) << unsafe;
        EXPECT_FALSE (platform.deleteRegistryKey (unsafe)) << unsafe;
    }

    ASSERT_TRUE (platform.createRegistryKey ("Damaged"));
    // Overwrites the key with cut-off XML; reading it then gives errorCode 13 and setting a value
    // fails.
    store.getChildFile ("Damaged.key").replaceWithText ("<Key><Value");
    EXPECT_EQ (platform.readRegistryValue ("Damaged", "x").errorCode, 13);
    EXPECT_FALSE (platform.setRegistryValue ("Damaged", "x", "y"));
}

TEST_F (PosixPlatform, ReadOnlyTakesTheWriteBitsOfFilesOnly)
{
    ZibWorks::PosixPlatform platform ({}, false);
    const auto file = folder.getChildFile ("icon.ico");
    const auto bundle = folder.getChildFile ("Brenmoor - KESTRA LT.vst3");
    file.replaceWithText ("icon");
    bundle.createDirectory();
    ::chmod (file.getFullPathName().toRawUTF8(), 0664);
    const auto bundleMode = modeOf (bundle);

    EXPECT_TRUE (platform.setFileAttributes (file, true, true));
    EXPECT_EQ (modeOf (file), (mode_t) 0444);
    EXPECT_TRUE (platform.setFileAttributes (bundle, true, true));
    // A directory keeps its mode, yet the call still reports success; after that, clearing
    // read-only restores at least the owner's write bit, and a missing file fails.
    EXPECT_EQ (modeOf (bundle), bundleMode);
    EXPECT_TRUE (platform.setFileAttributes (file, false, false));
    EXPECT_EQ (modeOf (file) & 0200, (mode_t) 0200);
    EXPECT_FALSE (platform.setFileAttributes (folder.getChildFile ("missing"), true, false));
}

// The licence opens through the desktop's opener, which leaves no child behind.
TEST_F (PosixPlatform, OpensAFileWithTheDesktopsOpenerAndLeavesNoChild)
{
    KestraTest::FakeOpener opener;
    ZibWorks::PosixPlatform platform ({}, false);
    // The name holds quotes and "$(...)", which a shell would alter, so the opener receiving the
    // exact full path as its single argument shows that no shell interpreted it.
    const auto licence = folder.getChildFile ("EULA of \"$(id)\".html");

    EXPECT_TRUE (platform.openWithDefaultApplication (licence));
    ASSERT_TRUE (opener.waitForRuns (1));
    EXPECT_EQ (opener.runs().front(), juce::StringArray (licence.getFullPathName()));
    EXPECT_EQ (KestraTest::childrenNamed ("xdg-open").size(), 0u) << "neither running nor ended";
}

TEST_F (PosixPlatform, HeadlessStartInASandboxInstallsWithoutRelaunching)
{
    const ScopedEnvironment environment{{"HOME", home.getFullPathName()}};
    CountingPlatform sandboxed (sandbox, false);
    // The application gets the counting platform, a quit counter and an exit recorder, so quitting
    // and exiting only change the fixture's fields.
    QZ::ZibApp::Environment appEnvironment{sandboxed, [this] { ++quits; }, [this] (int code) { exitCodes.add (code); },
                                           false};
    std::unique_ptr<ZibWorks::AppInstaller> app;

    const auto output = KestraTest::captureOutput (
        [&]
        {
            app = std::make_unique<ZibWorks::AppInstaller> (appEnvironment, workersRunning ({}), 0);
            // No mode is given, so the headless start takes install by default, as the first
            // printed line states.
            app->initialise ("--headless --sandbox=" + sandbox.getFullPathName());
        });

    EXPECT_EQ (output, "Operation mode source: headless default (install)\nOperation mode: install\n");
    // Inside the sandbox no elevated relaunch is needed. The worker starts at once and nothing
    // exits. The state file is written inside the sandbox, and the temporary home stays empty.
    EXPECT_EQ (sandboxed.relaunches, 0);
    EXPECT_NE (app->getWorker(), nullptr);
    EXPECT_TRUE (exitCodes.isEmpty());
    EXPECT_TRUE (app->getStateFile().getFile().isAChildOf (sandbox));
    EXPECT_TRUE (app->getStateFile().getFile().existsAsFile());
    EXPECT_EQ (home.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0);
    app.reset();
}
