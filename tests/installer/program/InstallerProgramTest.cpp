#include "StartedProgram.h"
#include "installer/Payload.h"
#include "installer/PayloadFixture.h"
#include "plugin/hosted/HostedPlugin.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace InstallerProgramTest
{
const juce::String bundleName{"Brenmoor - KESTRA LT.vst3"};
const juce::String productUuid{"4589f4b2049141d59eb91b9ff1357a95"};
const juce::String moduleName{"Contents/x86_64-linux/Brenmoor - KESTRA LT.so"};

using Snapshot = std::map<juce::String, juce::MemoryBlock>;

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
Snapshot payloadBundle()
{
    const auto payload = ZibWorks::Payload::assemble (ZibWorks::ResourceTable::getCompiledIn());
    juce::MemoryInputStream payloadStream (payload, false);
    juce::ZipFile outer (payloadStream);
    std::unique_ptr<juce::InputStream> innerStream (outer.createStreamForEntry (0));
    juce::ZipFile inner (*innerStream);
    Snapshot files;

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

/** The absolute paths that the lines name: from a "/" at the start of a line or after a blank to the
    line's end, without a closing full stop or colon. */
juce::StringArray pathsNamedIn (const juce::String& output)
{
    juce::StringArray paths;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto start = line.startsWithChar ('/') ? 0 : line.indexOf (" /") + 1;

        if (start > 0 || line.startsWithChar ('/'))
            paths.add (line.substring (start).trimCharactersAtEnd (".:"));
    }

    return paths;
}

/** What a log line must not hold on Linux: the registry, Windows' folders and programs. */
juce::StringArray wordsOfAnotherPlatform (const juce::String& output)
{
    juce::StringArray found;

    for (const auto* word : {"registry", "windows", "wow6432node", "hkey", "program files", "c:/", "c:\\", ".exe",
                             ".bat", "file is not in use", "application support"})
        if (output.containsIgnoreCase (word))
            found.add (word);

    return found;
}

/** strace, which build.sh installs: it stops the program's swaps at chosen points. */
juce::String findStrace()
{
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", ""))
        if (const auto file = juce::File (folder).getChildFile ("strace"); file.existsAsFile())
            return file.getFullPathName();

    return {};
}

/** A command prefix that runs the program under strace, tampering with the traced syscalls as
    strace's "-e inject=" rules say: in every thread of the program (each counts its own calls), or
    in its main thread only; with a path, only the calls on that path count. */
juce::StringArray underStrace (const juce::String& traced, const juce::StringArray& injections, bool everyThread = true,
                               const juce::File& onlyPath = {})
{
    juce::StringArray command{findStrace(), "-qq", "-o", "/dev/null", "-e", "trace=" + traced};

    if (everyThread)
        command.insert (1, "-f");

    if (onlyPath != juce::File())
        command.addArray ({"-P", onlyPath.getFullPathName()});

    for (const auto& injection : injections)
        command.addArray ({"-e", "inject=" + injection});

    return command;
}

/** One machine in a sandbox folder: a home with its usual folders, the system's shared folders, and
    the VST3 folder (with another maker's plug-in) where the installer puts the bundle for the user
    running the tests, or for the system when that is root. */
struct Machine
{
    explicit Machine (const juce::File& folder)
        : sandbox (folder)
        , home (inSandbox (folder, juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
        , forSystem (::geteuid() == 0)
        , vst3Folder (forSystem ? inSandbox (folder, juce::File ("/usr/local/lib/vst3")) : home.getChildFile (".vst3"))
        , dataFolder (forSystem ? inSandbox (folder, juce::File ("/usr/local/share"))
                                : home.getChildFile (".local/share"))
        , installerData (home.getChildFile (".config/Brenmoor/KESTRA LT Installer"))
        , entryFile (dataFolder.getChildFile ("Zib Works/Uninstall/" + productUuid + ".key"))
        , staging (vst3Folder.getChildFile ("." + productUuid + ".staging"))
    {
        for (const auto& made : {home.getChildFile (".config"), home.getChildFile (".local/share"), dataFolder,
                                 vst3Folder.getChildFile ("Other.vst3/Contents/x86_64-linux")})
            made.createDirectory();

        vst3Folder.getChildFile ("Other.vst3/Contents/x86_64-linux/Other.so").replaceWithText ("another maker's");
    }

    /** The payload's bundle installed, marked as an older one. */
    void placeOldBundle() const
    {
        for (const auto& [path, data] : payloadBundle())
            if (path.endsWithChar ('/'))
                vst3Folder.getChildFile (path).createDirectory();
            else
                vst3Folder.getChildFile (path).replaceWithData (data.getData(), data.getSize());

        vst3Folder.getChildFile (bundleName + "/Contents/old.txt").replaceWithText ("the version before");
    }

    Snapshot state() const { return KestraTest::snapshot (sandbox); }
    /** The VST3 folder without the other maker's plug-in and the staging folder. */
    Snapshot vst3() const { return KestraTest::snapshot (vst3Folder, {"Other.vst3", staging.getFileName()}); }

    /** Starts the installer headless in the sandbox, after the prefix when there is one. */
    std::unique_ptr<KestraTest::StartedProgram> start (const juce::StringArray& arguments,
                                                       const juce::StringArray& prefix = {}) const
    {
        auto command = prefix;
        command.addArray ({KESTRA_INSTALLER_PROGRAM, "--headless", "--sandbox=" + sandbox.getFullPathName()});
        command.addArray (arguments);
        return std::make_unique<KestraTest::StartedProgram> (command, getOutputFile(),
                                                             std::map<juce::String, juce::String>{{"DISPLAY", {}}});
    }

    /** Where the started program's output goes. */
    juce::File getOutputFile() const { return sandbox.getSiblingFile (sandbox.getFileName() + ".out"); }

    const juce::File sandbox, home;
    const bool forSystem;
    const juce::File vst3Folder, dataFolder, installerData, entryFile, staging;
};

/** A display number that no X server answers at. */
juce::String displayWithoutServer()
{
    for (int number = 71;; ++number)
        if (!juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists()
            && !juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            return ":" + juce::String (number);
}
} // namespace InstallerProgramTest

using namespace InstallerProgramTest;

/** The built program, run headless in a sandbox without a display, as the user or root running the
    tests: it installs for that user, or for the system. */
class InstallerProgram : public ::testing::Test
{
protected:
    InstallerProgram()
        : folder (juce::File::createTempFile ("installer-program"))
        , sandbox (folder.getChildFile ("machine"))
        , home (juce::File::getSpecialLocation (juce::File::userHomeDirectory))
        , machine (sandbox)
        , vst3Folder (machine.vst3Folder)
        , installerData (machine.installerData)
    {
    }

    ~InstallerProgram() override { folder.deleteRecursively(); }

    /** Runs the program headless in the sandbox, under a file-size limit when one is given. */
    ProgramRun runInstaller (const juce::StringArray& arguments, juce::int64 fileSizeLimit = 0) const
    {
        juce::StringArray prefix;

        if (fileSizeLimit > 0)
            prefix.addArray ({"prlimit", "--fsize=" + juce::String (fileSizeLimit), "--"});

        const auto ending = machine.start (arguments, prefix)->finish();
        EXPECT_GE (ending.exitCode, 0) << "the installer did not end";
        return {ending.exitCode, ending.output};
    }

    /** Runs the program as a user starts it, with the environment's changes. */
    static KestraTest::StartedProgram::Ending runDirectly (const juce::StringArray& arguments,
                                                           const std::map<juce::String, juce::String>& environment,
                                                           const juce::File& output)
    {
        juce::StringArray command{KESTRA_INSTALLER_PROGRAM};
        command.addArray (arguments);
        return KestraTest::StartedProgram (command, output, environment).finish();
    }

    /** Another machine of the test's own. */
    std::unique_ptr<Machine> makeMachine (const juce::String& name) const
    {
        return std::make_unique<Machine> (folder.getChildFile (name));
    }

    /** Everything in the sandbox but the installer's own folder. */
    Snapshot sandboxState() const
    {
        return KestraTest::snapshot (sandbox, {installerData.getRelativePathFrom (sandbox)});
    }

    void install() const
    {
        const auto run = runInstaller ({});
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    const juce::File folder, sandbox, home;
    const Machine machine;
    const juce::File vst3Folder, installerData;
};

TEST_F (InstallerProgram, InstallsTheBundleWhereHostsLookAndItLoadsLikeTheBuiltOne)
{
    const auto run = runInstaller ({});
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("\nSkipping Brenmoor - KESTRA LT.aaxplugin: not available on this platform\n"));
    EXPECT_TRUE (run.output.endsWith ("Installation finished successfully.\nExiting...\n")) << run.output;
    EXPECT_EQ (machine.vst3(), payloadBundle());

    // The module stays a program, as the build made it.
    struct stat status = {};
    ASSERT_EQ (::stat (vst3Folder.getChildFile (bundleName + "/" + moduleName).getFullPathName().toRawUTF8(), &status),
               0);
    EXPECT_EQ (status.st_mode & 0777, 0755u);

    // The format's own search path, moved into the sandbox, finds the bundle.
    juce::VST3PluginFormat format;
    const auto defaults = format.getDefaultLocationsToSearch();
    juce::FileSearchPath sandboxed;

    for (int i = 0; i < defaults.getNumPaths(); ++i)
        sandboxed.add (inSandbox (sandbox, defaults[i]));

    const auto installed = vst3Folder.getChildFile (bundleName);
    EXPECT_TRUE (format.searchPathsForPlugins (sandboxed, true, false).contains (installed.getFullPathName()));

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
    const auto module = bundle.getChildFile (moduleName);
    ASSERT_TRUE (module.deleteFile());
    ASSERT_TRUE (bundle.getChildFile ("Contents/stray.txt").replaceWithText ("stray"));

    const auto run = runInstaller ({"--repair"});
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Operation mode source: explicit command line"));
    EXPECT_EQ (machine.vst3(), payloadBundle());
}

// The whole logs of an install, a repair, an uninstall and a second uninstall speak of Linux and of
// paths that exist; the uninstall entry lives in the file store from the install to the uninstall,
// and afterwards the machine holds nothing the installer made.
TEST_F (InstallerProgram, InstallRepairAndUninstallSpeakLinuxAndLeaveNothingBehind)
{
    // The user's files and the plug-in's own settings beside the installer's folder.
    const auto song = machine.home.getChildFile ("Music/song.txt");
    const auto settings = installerData.getSiblingFile ("KESTRA LT").getChildFile ("WindowSettings");

    for (const auto& file : {song, settings})
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (file.getFileName()));
    }

    const auto before = machine.state();
    const auto runAndCheck = [&] (const juce::StringArray& arguments, int expectedExitCode)
    {
        const auto existingBefore = machine.state();
        const auto run = runInstaller (arguments);
        EXPECT_EQ (run.exitCode, expectedExitCode) << run.output;
        EXPECT_EQ (wordsOfAnotherPlatform (run.output), juce::StringArray()) << run.output;
        EXPECT_FALSE (run.output.contains ("<?xml")) << run.output;

        for (const auto& path : pathsNamedIn (run.output))
        {
            const auto relative = juce::File (path).getRelativePathFrom (sandbox);
            EXPECT_TRUE (juce::File (path).exists() || existingBefore.count (relative) > 0
                         || existingBefore.count (relative + "/") > 0)
                << path << " is named but never existed\n"
                << run.output;
        }

        // Each step once: no line of the run's own repeats.
        const auto lines = juce::StringArray::fromLines (run.output.trimEnd());

        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ (lines.indexOf (lines[i]), i) << lines[i] << "\n" << run.output;

        for (const auto& entry : machine.state())
            EXPECT_FALSE (entry.first.contains ("Application Support")) << entry.first;

        return run.output;
    };

    runAndCheck ({}, 0);
    ASSERT_TRUE (machine.entryFile.existsAsFile());
    const auto entry = machine.entryFile.loadFileAsString();
    EXPECT_TRUE (entry.contains ("name=\"InstallLocation\" text=\"" + vst3Folder.getFullPathName() + "\"")) << entry;
    EXPECT_TRUE (entry.contains ("--uninstall")) << entry;

    runAndCheck ({"--repair"}, 0);
    EXPECT_EQ (machine.vst3(), payloadBundle());

    const auto uninstall = runAndCheck ({"--uninstall"}, 0);
    EXPECT_TRUE (uninstall.contains ("Uninstall entry:\nAppName: KESTRA LT\n")) << uninstall;
    EXPECT_FALSE (vst3Folder.getChildFile (bundleName).exists());
    EXPECT_FALSE (machine.entryFile.exists());
    EXPECT_TRUE (machine.state() == before);

    const auto second = runAndCheck ({"--uninstall"}, 9);
    EXPECT_TRUE (second.endsWith (
        "Deinstallation finished with errors.\nUninstallation failed: KESTRA LT is not installed.\nExiting...\n"))
        << second;
    EXPECT_TRUE (machine.state() == before);
}

TEST_F (InstallerProgram, AWriteBeyondTheFileSizeLimitFailsTheRunAndKeepsTheInstalledBundle)
{
    install();
    const auto before = sandboxState();
    const auto moduleSize = (juce::int64) payloadBundle()[bundleName + "/" + moduleName].getSize();
    ASSERT_GT (moduleSize, 0);

    const auto run = runInstaller ({"--repair"}, moduleSize / 2);
    EXPECT_EQ (run.exitCode, 9) << run.output;
    const auto errors = run.output.fromLastOccurrenceOf ("Installation finished with errors.\n", false, false);
    EXPECT_EQ (countOf (errors, "Error installing " + vst3Folder.getFullPathName() + "."), 1) << run.output;
    EXPECT_TRUE (errors.contains ("File too large")) << run.output;
    EXPECT_EQ (wordsOfAnotherPlatform (run.output), juce::StringArray()) << run.output;
    EXPECT_TRUE (sandboxState() == before);
}

TEST_F (InstallerProgram, HelpListsTheOptionsAndExitCodesAndAnUnknownOptionIsRefused)
{
    const auto help = runDirectly ({"--help"}, {}, folder.getChildFile ("help.out"));
    EXPECT_EQ (help.exitCode, 0);

    for (const auto* named :
         {"--headless", "--uninstall", "--repair", "--sandbox=", "--help", "Exit codes:", "  0 ", "  2 ", "  9 "})
        EXPECT_TRUE (help.output.contains (named)) << named << "\n" << help.output;

    for (const auto& arguments : {juce::StringArray{"--unistall"}, juce::StringArray{"--headless", "--mode=remove"},
                                  juce::StringArray{"--HEADLESS"}})
    {
        const auto refused = runDirectly (arguments, {{"DISPLAY", {}}}, folder.getChildFile ("refused.out"));
        EXPECT_EQ (refused.exitCode, 2) << arguments.joinIntoString (" ") << "\n" << refused.output;
        EXPECT_TRUE (refused.output.startsWith ("Unknown option: ")) << refused.output;
        EXPECT_TRUE (refused.output.contains ("--help")) << refused.output;
    }
}

// Over SSH or in a console there is no display: the program says so in one line, with the way to
// install from a terminal, and ends.
TEST_F (InstallerProgram, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    for (const auto& display : {juce::String(), displayWithoutServer()})
    {
        const auto ending = runDirectly ({"--sandbox=" + sandbox.getFullPathName()}, {{"DISPLAY", display}},
                                         folder.getChildFile ("display.out"));
        EXPECT_EQ (ending.exitCode, 9) << display << "\n" << ending.output;
        EXPECT_LT (ending.seconds, 2.0) << display;
        EXPECT_EQ (juce::StringArray::fromLines (ending.output.trimEnd()).size(), 1) << ending.output;
        EXPECT_TRUE (ending.output.contains ("needs a display")) << ending.output;
        EXPECT_TRUE (ending.output.contains ("--headless")) << ending.output;
        EXPECT_FALSE (ending.output.containsIgnoreCase ("assert")) << ending.output;
    }

    EXPECT_FALSE (vst3Folder.getChildFile (bundleName).exists());
}

/** Runs updates of old bundles (or first installs) in machines of their own, all at once; each is
    sent its signal as soon as sendWhen says so for its machine, unless it runs under strace, which
    sends it. Each run exits 9 naming the stop, and its machine holds the old bundle exactly (or
    nothing), without a staging folder. */
class InstallerProgramStop : public InstallerProgram
{
protected:
    struct Case
    {
        int signal;
        const char* name;
        bool firstInstall;
        juce::StringArray prefix;
        std::function<juce::StringArray (const Machine&)> prefixFor = nullptr; // in place of prefix
    };

    void runStopped (const std::vector<Case>& cases, const std::function<bool (const Machine&, const Case&)>& sendWhen)
    {
        std::vector<std::unique_ptr<Machine>> machines;
        std::vector<Snapshot> before;
        std::vector<std::unique_ptr<KestraTest::StartedProgram>> runs;

        for (size_t i = 0; i < cases.size(); ++i)
        {
            machines.push_back (makeMachine ("machine" + juce::String ((int) i)));

            if (!cases[i].firstInstall)
                machines.back()->placeOldBundle();

            before.push_back (machines.back()->state());
        }

        std::vector<juce::StringArray> prefixes;

        for (size_t i = 0; i < cases.size(); ++i)
        {
            prefixes.push_back (cases[i].prefixFor ? cases[i].prefixFor (*machines[i]) : cases[i].prefix);
            runs.push_back (machines[i]->start ({}, prefixes.back()));
            ASSERT_TRUE (runs.back()->isStarted());
        }

        // Every run is watched at once, so that none passes its moment while another is waited for.
        std::vector<bool> sent (cases.size(), !sendWhen);
        EXPECT_TRUE (KestraTest::waitUntil (
            [&]
            {
                for (size_t i = 0; i < cases.size(); ++i)
                {
                    if (!sent[i] && sendWhen (*machines[i], cases[i]))
                    {
                        // strace sends the signals of the runs it starts.
                        if (prefixes[i].isEmpty())
                            runs[i]->send (cases[i].signal);

                        sent[i] = true;
                    }
                }

                return std::all_of (sent.begin(), sent.end(), [] (bool done) { return done; });
            }));

        for (size_t i = 0; i < cases.size(); ++i)
        {
            SCOPED_TRACE (juce::String (cases[i].name) + (prefixes[i].isEmpty() ? "" : " under strace"));
            const auto ending = runs[i]->finish();
            EXPECT_EQ (ending.exitCode, 9) << ending.output;
            EXPECT_TRUE (juce::StringArray::fromLines (ending.output)
                             .contains (juce::String ("Stopped by ") + cases[i].name + ": nothing changed"))
                << ending.output;
            EXPECT_FALSE (ending.output.contains ("finished successfully")) << ending.output;
            EXPECT_FALSE (machines[i]->staging.exists());
            EXPECT_TRUE (machines[i]->state() == before[i]);
        }
    }

    const std::vector<Case> signals{
        {SIGINT, "SIGINT", false, {}}, {SIGTERM, "SIGTERM", true, {}}, {SIGHUP, "SIGHUP", false, {}}};
};

// At its very first step (strace sends the signal as the program's main thread makes its first
// change of the signal mask, which is when it begins to hold the stop signals), or once it has
// printed its first line.
TEST_F (InstallerProgramStop, ASignalAtTheStartStopsTheRun)
{
    ASSERT_NE (findStrace(), "") << "strace is missing: build.sh installs it";
    auto cases = signals;
    cases[0].prefix = underStrace ("rt_sigprocmask", {"rt_sigprocmask:signal=SIGINT:when=1"}, false);

    runStopped (cases, [] (const Machine& machine, const Case& stop)
                { return !stop.prefix.isEmpty() || machine.getOutputFile().getSize() > 0; });
}

// strace sends the signal at the 40th write into the module in the staging folder, well inside
// it; the SIGHUP run hears a SIGTERM as well as it deletes that file again, which changes nothing.
TEST_F (InstallerProgramStop, ASignalDuringTheExtractionStopsTheRunAndRollsItBack)
{
    ASSERT_NE (findStrace(), "") << "strace is missing: build.sh installs it";
    auto cases = signals;

    for (auto& stop : cases)
    {
        stop.prefixFor = [stop] (const Machine& machine)
        {
            juce::StringArray injections{"write:signal=" + juce::String (stop.name) + ":when=40"};

            if (stop.signal == SIGHUP)
                injections.add ("unlink,unlinkat:signal=SIGTERM:when=1");

            return underStrace ("write,unlink,unlinkat", injections, true,
                                machine.staging.getChildFile ("new/" + bundleName + "/" + moduleName));
        };
    }

    runStopped (cases, nullptr);
}

// The signal arrives as the update swaps the bundles: in one step where the file system can, else
// in two moves (the swap refused by strace); either way the old bundle comes back.
TEST_F (InstallerProgramStop, ASignalDuringTheSwapOfAnUpdateBringsTheOldBundleBack)
{
    ASSERT_NE (findStrace(), "") << "strace is missing: build.sh installs it";
    std::vector<Case> cases;

    for (const auto& [signal, name] :
         {std::pair (SIGINT, "SIGINT"), std::pair (SIGTERM, "SIGTERM"), std::pair (SIGHUP, "SIGHUP")})
    {
        cases.push_back ({signal, name, false,
                          underStrace ("renameat,renameat2", {"renameat2:signal=" + juce::String (name) + ":when=1"})});
        cases.push_back ({signal, name, false,
                          underStrace ("renameat,renameat2", {"renameat2:error=EINVAL",
                                                              "renameat:signal=" + juce::String (name) + ":when=2"})});
    }

    runStopped (cases, nullptr);
}

// A kill at each step of an update's swap, then the next run, then an uninstall: the VST3 folder
// holds the old or the new bundle at every step (where the file system swaps in one step; with two
// moves the staging folder records the one moved aside, and the next run puts it right), and the
// uninstall leaves nothing of the product's. A kill at a rename of another file (the installer's
// settings, then the uninstall entry, each written through a temporary sibling) leaves nothing
// either.
TEST_F (InstallerProgram, AKillAtEachRenameOfAnUpdateIsPutRightByTheNextRunAndTheUninstall)
{
    ASSERT_NE (findStrace(), "") << "strace is missing: build.sh installs it";

    struct Chain
    {
        const char* name;
        juce::StringArray injections;
        bool nextRunInstalls;
    };

    const std::vector<Chain> chains{
        {"killed at the swap", {"renameat2:signal=SIGKILL:when=1"}, true},
        {"killed at the first rename of a file", {"rename:signal=SIGKILL:when=1"}, true},
        {"killed at the second rename of a file", {"rename:signal=SIGKILL:when=2"}, true},
        {"killed before the first move", {"renameat2:error=EINVAL", "renameat:signal=SIGKILL:when=1"}, true},
        {"killed between the moves", {"renameat2:error=EINVAL", "renameat:signal=SIGKILL:when=2"}, true},
        {"killed between the moves, then uninstalled",
         {"renameat2:error=EINVAL", "renameat:signal=SIGKILL:when=2"},
         false}};

    std::vector<std::unique_ptr<Machine>> machines;
    std::vector<Snapshot> empty, old;
    std::vector<std::unique_ptr<KestraTest::StartedProgram>> runs;

    for (size_t i = 0; i < chains.size(); ++i)
    {
        machines.push_back (makeMachine ("chain" + juce::String ((int) i)));
        empty.push_back (machines.back()->state());
        machines.back()->placeOldBundle();
        old.push_back (machines.back()->vst3());
    }

    const auto runAll = [&] (const std::function<std::unique_ptr<KestraTest::StartedProgram> (size_t)>& startRun)
    {
        runs.clear();

        for (size_t i = 0; i < chains.size(); ++i)
            runs.push_back (startRun (i));

        std::vector<KestraTest::StartedProgram::Ending> endings;

        for (auto& run : runs)
            endings.push_back (run != nullptr ? run->finish() : KestraTest::StartedProgram::Ending{});

        return endings;
    };

    const auto killed =
        runAll ([&] (size_t i)
                { return machines[i]->start ({}, underStrace ("rename,renameat,renameat2", chains[i].injections)); });

    for (size_t i = 0; i < chains.size(); ++i)
    {
        SCOPED_TRACE (chains[i].name);
        EXPECT_EQ (killed[i].exitCode, 128 + SIGKILL) << killed[i].output;
        const auto& machine = *machines[i];

        if (chains[i].injections.size() == 1)
        {
            EXPECT_TRUE (machine.vst3() == old[i] || machine.vst3() == payloadBundle());
        }
        else if (!machine.vst3Folder.getChildFile (bundleName).exists())
        {
            EXPECT_TRUE (machine.staging.getChildFile ("old/" + bundleName + "/Contents/old.txt").existsAsFile());
            EXPECT_TRUE (machine.staging.getChildFile ("swap").existsAsFile());
        }
    }

    const auto next = runAll ([&] (size_t i) { return chains[i].nextRunInstalls ? machines[i]->start ({}) : nullptr; });

    for (size_t i = 0; i < chains.size(); ++i)
    {
        if (!chains[i].nextRunInstalls)
            continue;

        SCOPED_TRACE (chains[i].name);
        EXPECT_EQ (next[i].exitCode, 0) << next[i].output;
        EXPECT_EQ (machines[i]->vst3(), payloadBundle());
    }

    const auto uninstalls = runAll ([&] (size_t i) { return machines[i]->start ({"--uninstall"}); });

    for (size_t i = 0; i < chains.size(); ++i)
    {
        SCOPED_TRACE (chains[i].name);
        EXPECT_EQ (uninstalls[i].exitCode, 0) << uninstalls[i].output;
        EXPECT_TRUE (machines[i]->state() == empty[i]);
    }
}
