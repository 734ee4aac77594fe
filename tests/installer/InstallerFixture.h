#pragma once

#include "FakePlatform.h"
#include "installer/AppInstaller.h"
#include "installer/InstallerProcess.h"

#include <gtest/gtest.h>

namespace KestraTest
{
/** A worker of the tests' own: its run is the given body, its pauses take no time and are recorded. */
struct TestWorker : public ZibWorks::InstallerProcess
{
    using Body = std::function<void (TestWorker&)>;

    TestWorker (ZibWorks::AppInstaller& owner, Body body);
    ~TestWorker() override;

    void run() override;
    void pause (int milliseconds) override;

    using InstallerProcess::errors;
    using InstallerProcess::manifest;
    using InstallerProcess::refuseIncompleteManifest;

    Body body;
    juce::Array<int> pauses;
};

/** A fresh folder with a fake platform in it, and applications over that platform that quit and
    exit only by recording it. */
class InstallerFixture : public ::testing::Test
{
protected:
    InstallerFixture();
    ~InstallerFixture() override;

    /** An application; window mode 2 runs it without a window. */
    std::unique_ptr<ZibWorks::AppInstaller> makeApp (ZibWorks::AppInstaller::WorkerFactory workers = {},
                                                     int windowMode = 2);

    /** A factory of test workers that all run the body. */
    static ZibWorks::AppInstaller::WorkerFactory workersRunning (TestWorker::Body body);

    /** Where the application keeps its pending state. */
    juce::File stateFile() const;

    /** Writes a pending state file: the given app tree with the embedded manifest as its working copy,
        changed by the edit. */
    void writeStateFile (int page, int mode, const juce::String& token,
                         const std::function<void (juce::ValueTree& manifest)>& edit = {}) const;

    /** The app tree stored in the pending state file. */
    juce::ValueTree readStateFile() const;

    const juce::File folder;
    FakePlatform platform;
    juce::Array<int> exitCodes;
    int quits = 0;
};

/** Runs the function with standard output captured and returns what it printed. */
juce::String captureOutput (const std::function<void()>& function);
} // namespace KestraTest
