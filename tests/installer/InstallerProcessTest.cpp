/*
 * Tests the threaded installer worker as the application runs it. Each test starts TestWorkers
 * through the application and lets them log, record errors and end. It then pumps or flushes the
 * message queue so the worker's posted messages reach the runtime tree. A RuntimeProperties
 * listener on that tree stands in for the pages: it records each last-log-message value and counts
 * page-change requests, while captured standard output shows what was printed. Together these fix
 * the closing lines, stored errors, pauses and exit codes of windowed and headless ends, and show
 * that a replaced worker posts nothing more and stops promptly.
 */
#include "InstallerFixture.h"
#include "installer/InstallerVocabulary.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace InstallerProcessTest
{
namespace Ids = ZibWorks::Ids;
using KestraTest::TestWorker;

/** Waits on this thread, without running messages, until the worker has reached the state. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    // Polls once a millisecond and asks the condition one last time at the deadline, so a
    // condition met just as time runs out still counts. Messages are never run here, so anything
    // the worker posts stays queued.
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; !condition();
         juce::Thread::sleep (1))
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

    return true;
}
} // namespace InstallerProcessTest

using namespace InstallerProcessTest;

class InstallerProcess : public KestraTest::InstallerFixture
{
protected:
    InstallerProcess()
    {
        // The factory copies whatever body the fixture holds when the application asks for a
        // worker, which is why startWorker stores the body before starting; the int argument is
        // ignored.
        app = makeApp ([this] (ZibWorks::AppInstaller& owner, int)
                       { return std::make_unique<TestWorker> (owner, body); });
        pages.setValueTree (app->getRuntimeTree());
        pages.startListening();
        pages.onLastLogMessageChanged = [this] (const juce::String& line) { heard.add (line); };
        pages.onPageChangeRequested = [this] { ++pageChanges; };
    }

    /** Starts a worker with the body, as the application starts its workers. */
    TestWorker& startWorker (TestWorker::Body workerBody, int mode = 0)
    {
        body = std::move (workerBody);
        app->getAppProperties().setIntPropertyAlwaysNotify (mode, Ids::OperationMode);
        app->startInstallerProcess();
        // The cast holds because this fixture's factory makes only TestWorkers; the next
        // startWorker replaces this worker, so the reference must not be used past that.
        return *static_cast<TestWorker*> (app->getWorker());
    }

    void runHeadless() { app->getRuntimeProperties().setBoolPropertyAlwaysNotify (true, Ids::RunningHeadless); }

    /** The lines the pages saw, without the clearing between them. */
    juce::StringArray shownLines() const
    {
        // Works on a copy so the full history, which the tests also count, keeps its empty
        // entries.
        auto lines = heard;
        lines.removeEmptyStrings (false);
        return lines;
    }

    static void endWithErrors (TestWorker& worker, const juce::StringArray& errors)
    {
        worker.errors.addArray (errors);
        worker.endInstallerProcess();
    }

    std::unique_ptr<ZibWorks::AppInstaller> app;
    TestWorker::Body body;
    RuntimeProperties pages;
    juce::StringArray heard;
    int pageChanges = 0;
};

TEST_F (InstallerProcess, ALineLoggedTwiceIsShownAndPrintedTwice)
{
    const auto output = KestraTest::captureOutput (
        [this]
        {
            startWorker (
                [] (TestWorker& worker)
                {
                    worker.log ("Installing Brenmoor - KESTRA LT.vst3...");
                    worker.log ("Installing Brenmoor - KESTRA LT.vst3...");
                });
            KestraTest::pumpMessagesUntil ([this] { return shownLines().size() == 2; });
        });

    EXPECT_EQ (shownLines(), juce::StringArray ({"Installing Brenmoor - KESTRA LT.vst3...",
                                                 "Installing Brenmoor - KESTRA LT.vst3..."}));
    // Two logged lines give four notifications, because each line comes with an empty value that
    // clears the message; that is how the same text set twice in a row is still seen as a change.
    EXPECT_EQ (heard.size(), 4);
    EXPECT_EQ (output, "Installing Brenmoor - KESTRA LT.vst3...\nInstalling Brenmoor - KESTRA LT.vst3...\n");
}

TEST_F (InstallerProcess, WindowedEndShowsTheResultPage)
{
    const struct
    {
        int mode;
        juce::StringArray errors;
        juce::StringArray lines;
        const char* stored;
    } cases[] = {
        {0, {}, {"Installation finished successfully."}, ""},
        {0, {"a", "b"}, {"Installation finished with errors.", "a\nb"}, "a;b"},
        {2,
         {"Uninstallation failed: x"},
         {"Deinstallation finished with errors.", "Uninstallation failed: x"},
         "Uninstallation failed: x"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines[0]);
        heard.clear();
        pageChanges = 0;
        // Starting from the install page makes the later check for the result page show a real
        // move.
        app->getAppProperties().setIntPropertyAlwaysNotify (AppProperties::installPage, Ids::NextPageToShow);
        const auto errors = c.errors;
        auto& worker = startWorker ([errors] (TestWorker& w) { endWithErrors (w, errors); }, c.mode);

        KestraTest::captureOutput (
            [this]
            {
                // Waits for both the page request and a shown line; the flush then delivers
                // anything still queued before the counts are checked.
                KestraTest::pumpMessagesUntil ([this] { return pageChanges > 0 && shownLines().size() >= 1; }, 10000);
                EXPECT_TRUE (KestraTest::flushMessages());
            });

        // With errors the second shown line joins them with newlines, while the stored
        // InstallationErrors value joins them with semicolons: {"a","b"} gives "a\nb" and "a;b".
        EXPECT_EQ (shownLines(), c.lines);
        EXPECT_EQ (app->getRuntimeProperties().getStringProperty (Ids::InstallationErrors), c.stored);
        EXPECT_EQ (app->getAppProperties().getNextPageToShow(), AppProperties::resultPage);
        EXPECT_EQ (pageChanges, 1);
        // A windowed end pauses 1500 ms whether or not there were errors; the headless test below
        // expects 500 on success.
        EXPECT_EQ (worker.pauses, juce::Array<int> ({1500}));
        EXPECT_TRUE (exitCodes.isEmpty());
    }
}

TEST_F (InstallerProcess, HeadlessEndPrintsItsClosingLinesThenExits)
{
    const struct
    {
        juce::StringArray errors;
        juce::String printed;
        int exitCode, pause;
    } cases[] = {
        {{}, "Installation finished successfully.\nExiting...\n", 0, 500},
        {{"a", "b"}, "Installation finished with errors.\na\nb\nExiting...\n", 9, 1500},
    };

    runHeadless();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.exitCode);
        exitCodes.clear();
        heard.clear();
        const auto errors = c.errors;
        TestWorker* worker = nullptr;

        const auto printedAtExit = KestraTest::captureOutput (
            [&]
            {
                worker = &startWorker ([errors] (TestWorker& w) { endWithErrors (w, errors); });
                // The loop stops at the first recorded exit, so both closing lines must already be
                // printed when the exit is asked for.
                KestraTest::pumpMessagesUntil ([this] { return !exitCodes.isEmpty(); });
            });

        EXPECT_EQ (printedAtExit, c.printed);
        EXPECT_EQ (exitCodes, juce::Array<int> ({c.exitCode}));
        EXPECT_EQ (worker->pauses, juce::Array<int> ({c.pause}));

        // Had the exit returned, the posted copies would reach the pages without being printed again.
        const auto printedLater = KestraTest::captureOutput ([] { EXPECT_TRUE (KestraTest::flushMessages()); });
        EXPECT_EQ (printedLater, "");
        EXPECT_EQ (shownLines().joinIntoString ("\n") + "\n", c.printed);
    }
}

TEST_F (InstallerProcess, PostsOfADeletedWorkerDoNothing)
{
    std::atomic<bool> posted{false};

    const auto output = KestraTest::captureOutput (
        [&]
        {
            startWorker (
                [&posted] (TestWorker& worker)
                {
                    for (int i = 0; i < 50; ++i)
                        worker.log ("line " + juce::String (i));

                    // Ending would store this error and request a page change, but all of it is
                    // only posted, so the checks below see none of it once the worker is replaced.
                    worker.errors.add ("late");
                    worker.endInstallerProcess();
                    posted = true;
                });

            // Waits without running messages, so all fifty lines and the end are still queued when
            // the next line replaces the worker.
            ASSERT_TRUE (waitUntil ([&posted] { return posted.load(); }));
            startWorker ({});
            EXPECT_TRUE (KestraTest::flushMessages());
        });

    // The output stays empty, so a logged line is printed only when its posted message is handled,
    // not when log is called on the worker thread.
    EXPECT_EQ (output, "");
    EXPECT_TRUE (heard.isEmpty());
    EXPECT_EQ (pageChanges, 0);
    EXPECT_EQ (app->getRuntimeProperties().getStringProperty (Ids::InstallationErrors), "");
    EXPECT_EQ (app->getAppProperties().getNextPageToShow(), AppProperties::welcomePage);
}

TEST_F (InstallerProcess, AWorkerDeletedMidRunStopsWithinTheLimit)
{
    std::atomic<bool> returned{false}, running{false};

    const struct
    {
        const char* name;
        TestWorker::Body body;
    } cases[] = {
        {"pausing",
         [&] (TestWorker& worker)
         {
             running = true;

             // Each wait can last 10 s, far beyond the 2 s the replacement is allowed, so this
             // case passes only if stopping the worker cuts the wait short.
             while (!worker.threadShouldExit())
                 worker.wait (10000);

             returned = true;
         }},
        {"working",
         [&] (TestWorker& worker)
         {
             running = true;

             // A busy loop that still posts a line every thousand steps; it checks the exit flag
             // on every step.
             for (juce::int64 step = 0; !worker.threadShouldExit(); ++step)
                 if (step % 1000 == 0)
                     worker.log ("step");

             returned = true;
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        returned = false;
        running = false;

        KestraTest::captureOutput (
            [&]
            {
                startWorker (c.body);

                ASSERT_TRUE (waitUntil ([&running] { return running.load(); }));
                const auto start = juce::Time::getMillisecondCounter();
                startWorker ({});
                EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2000u);
                EXPECT_TRUE (KestraTest::flushMessages());
            });

        EXPECT_TRUE (returned);
    }
}

TEST_F (InstallerProcess, WorkerSeesTheWorkingManifestAsItWasWhenMade)
{
    app->prepareManifest();
    // Filled on the worker thread; -1 marks that the body has not run yet. The manifest was
    // prepared before the worker was made, and the shipped one holds two objects.
    std::atomic<int> objects{-1};

    startWorker ([&objects] (TestWorker& worker) { objects = worker.manifest.getObjects().size(); });
    KestraTest::pumpMessagesUntil ([&objects] { return objects >= 0; });

    EXPECT_EQ (objects.load(), 2);
}
