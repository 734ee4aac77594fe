/*
 * Tests ValueTreeFile, which keeps a juce::ValueTree in a binary file. On construction it loads
 * the file into the tree, or writes the file at once if it is missing. After changes it schedules
 * a write through an injected Clock, and the ticks decide when a snapshot goes to a background
 * writer. FakeClock moves time only on request, so tests can check debounce timing exactly.
 * Because the write itself happens on another thread, tests then poll the file with waitForValue.
 * Further tests cover loading without starting a write, round-tripping, rejecting damaged or
 * oversized files, and a concurrent reader never seeing a partial file.
 */
#include "installer/ValueTreeFile.h"
#include "common/BinaryValueTreeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ValueTreeFileTest
{
/** A clock whose time moves only when the test says so; its ticks fire as a timer's would, and it
    records when the ticks stop, which is when a snapshot is handed to the writer. */
struct FakeClock : ValueTreeFile::Clock
{
    juce::uint32 now() const override { return time; }

    // Stores the callback and schedules the first tick one interval from now. Calling it again
    // restarts the schedule.
    void startTicks (int intervalMs, std::function<void()> onTick) override
    {
        interval = (juce::uint32) intervalMs;
        tick = std::move (onTick);
        nextTick = time + interval;
        ticking = true;
    }

    // A stop is recorded only while ticks run, so repeated stops add a single entry.
    void stopTicks() override
    {
        if (ticking)
            stops.add (time);

        ticking = false;
    }

    // Fires every due tick in order, setting time to each tick's moment first so the callback sees
    // the exact time. A callback that calls stopTicks ends the loop. Example: interval 500, now
    // 100000, advance(1200) fires at 100500 and 101000, then leaves time at 101200.
    void advance (juce::uint32 milliseconds)
    {
        const auto end = time + milliseconds;

        while (ticking && nextTick <= end)
        {
            time = nextTick;
            nextTick += interval;
            tick();
        }

        time = end;
    }

    juce::uint32 time = 100000;
    juce::uint32 interval = 0, nextTick = 0;
    bool ticking = false;
    std::function<void()> tick;
    juce::Array<juce::uint32> stops;
};

// Loads the whole file and decodes it with the guarded binary reader. While the writer has not
// finished, the result does not match and waitForValue keeps polling.
juce::ValueTree readFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return Tessavon::BinaryValueTreeGuard::read (bytes);
}

/** Waits for the writer thread until the file holds the value. */
bool waitForValue (const juce::File& file, int value)
{
    // Up to 500 tries 10 ms apart, about five seconds of real time, since the writer thread is not
    // driven by the fake clock.
    for (int i = 0; i < 500; ++i)
    {
        if ((int) readFile (file)["n"] == value)
            return true;

        juce::Thread::sleep (10);
    }

    return false;
}

// The file sits two folders below the root, so the first write must also create its folder.
struct Folder
{
    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }

    const juce::File root = juce::File::createTempFile ("tree-file");
    const juce::File file = root.getChildFile ("state/App.properties");
};
} // namespace ValueTreeFileTest

using namespace ValueTreeFileTest;

TEST (ValueTreeFile, CreatesAMissingFileAtOnceAndWritesNothingWithoutAPath)
{
    Folder folder;
    juce::ValueTree tree ("App");
    tree.setProperty ("n", 1, nullptr);
    FakeClock clock;

    {
        // A missing file is written during construction, without waiting for any tick.
        ValueTreeFile kept (tree, folder.file, clock);
        EXPECT_EQ ((int) readFile (folder.file)["n"], 1);
    }

    // With an empty path, save reports false. A later change plus six seconds of ticks still
    // leaves only the one file written above.
    ValueTreeFile nowhere (tree, {}, clock);
    EXPECT_FALSE (nowhere.save());
    tree.setProperty ("n", 2, nullptr);
    clock.advance (6000);
    EXPECT_EQ (folder.root.findChildFiles (juce::File::findFiles, true).size(), 1);
}

TEST (ValueTreeFile, WritesOnceAfterAQuietSecond)
{
    Folder folder;
    juce::ValueTree tree ("App");
    FakeClock clock;
    ValueTreeFile kept (tree, folder.file, clock);

    // Changes 200 ms apart keep restarting the quiet period. The single stop must land 1000 to
    // 1500 ms after the last change, which allows for tick granularity.
    for (int n = 0; n < 10; ++n)
    {
        if (n > 0)
            clock.advance (200);

        tree.setProperty ("n", n, nullptr);
    }

    const auto lastChange = clock.time;
    clock.advance (3000);

    ASSERT_EQ (clock.stops.size(), 1);
    EXPECT_GE (clock.stops[0] - lastChange, 1000u);
    EXPECT_LE (clock.stops[0] - lastChange, 1500u);
    EXPECT_TRUE (waitForValue (folder.file, 9));
}

TEST (ValueTreeFile, WritesFiveSecondsAfterTheFirstOfUnbrokenChanges)
{
    Folder folder;
    juce::ValueTree tree ("App");
    FakeClock clock;
    ValueTreeFile kept (tree, folder.file, clock);
    const auto firstChange = clock.time;

    // Changes at 0, 500, ... 5500 ms never leave a quiet second, so the five-second cap forces the
    // write. The tick at 5000 ms fires inside the advance after n=9 and before n=10 is set, so the
    // file holds 9.
    for (int n = 0; n <= 11; ++n)
    {
        tree.setProperty ("n", n, nullptr);
        clock.advance (500);
    }

    ASSERT_EQ (clock.stops.size(), 1);
    EXPECT_EQ (clock.stops[0] - firstChange, 5000u);
    EXPECT_TRUE (waitForValue (folder.file, 9));
}

TEST (ValueTreeFile, ChangesMadeWhileLoadingStartNoWrite)
{
    Folder folder;
    juce::ValueTree stored ("App");
    stored.setProperty ("n", 5, nullptr);
    stored.appendChild (juce::ValueTree ("Manifest"), nullptr);
    // The file is written with juce's plain writeToStream, which the loader accepts.
    folder.file.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out (folder.file);
        stored.writeToStream (out);
    }

    // A listener that reacts to what the load brings by changing the tree again.
    struct Echo : juce::ValueTree::Listener
    {
        // Reacts to the loaded n by setting another property, i.e. a change made during the load
        // itself.
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& name) override
        {
            if (name == juce::Identifier ("n"))
                tree.setProperty ("echo", true, nullptr);
        }
    } echo;

    juce::ValueTree tree ("App");
    tree.addListener (&echo);
    FakeClock clock;
    ValueTreeFile kept (tree, folder.file, clock);

    // The loaded property, the child and the echo's change are all present, yet no ticks run:
    // changes made while loading, including those listeners make in response, start no write.
    EXPECT_EQ ((int) tree["n"], 5);
    EXPECT_TRUE ((bool) tree["echo"]);
    EXPECT_EQ (tree.getNumChildren(), 1);
    EXPECT_FALSE (clock.ticking);

    // The first change after construction does start the ticks.
    tree.setProperty ("n", 6, nullptr);
    EXPECT_TRUE (clock.ticking);
    tree.removeListener (&echo);
}

TEST (ValueTreeFile, BinaryFilesReadBackWhatWasWritten)
{
    Folder folder;
    FakeClock clock;
    juce::ValueTree written ("App");
    // Non-ASCII text given as UTF-8 bytes checks that strings survive the binary format.
    written.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), nullptr);
    written.setProperty ("page", 2, nullptr);
    juce::ValueTree child ("Manifest");
    child.setProperty ("AppName", "KESTRA LT", nullptr);
    written.appendChild (child, nullptr);
    // Saved explicitly through a temporary, so the file exists before readBack's object loads it.
    ValueTreeFile (written, folder.file, clock).save();

    juce::ValueTree readBack ("Other");
    ValueTreeFile kept (readBack, folder.file, clock);

    // The tree keeps its own type. Only properties and children come from the file, so data
    // written from App loads into Other.
    EXPECT_EQ (readBack.getType().toString(), "Other");
    EXPECT_EQ (readBack["text"].toString(), written["text"].toString());
    EXPECT_EQ ((int) readBack["page"], 2);
    EXPECT_TRUE (readBack.getChildWithName ("Manifest").isEquivalentTo (child));
}

TEST (ValueTreeFile, DamagedOrOversizedFilesLeaveTheTreeAsItWas)
{
    juce::MemoryOutputStream healthy;
    juce::ValueTree stored ("App");
    stored.setProperty ("n", 7, nullptr);
    stored.writeToStream (healthy);
    const auto bytes = healthy.getMemoryBlock();

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> write;
    };

    const Case cases[] = {
        {"garbage", [] (const juce::File& f) { f.replaceWithText ("not a tree at all"); }},
        {"truncated", [&bytes] (const juce::File& f) { f.replaceWithData (bytes.getData(), bytes.getSize() - 2); }},
        {"a count beyond the data",
         [] (const juce::File& f)
         {
             const char crafted[] = {'A', 'p', 'p', 0, 0x7f, 0x7f, 0x7f, 0x7f};
             f.replaceWithData (crafted, sizeof (crafted));
         }},
        {"larger than 64 MiB",
         [&bytes] (const juce::File& f)
         {
             f.replaceWithData (bytes.getData(), bytes.getSize());
             // Valid bytes padded to 65 MiB, so only a size limit can reject this file.
             std::filesystem::resize_file (f.getFullPathName().toStdString(), 65 * 1024 * 1024);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Folder folder;
        folder.file.getParentDirectory().createDirectory();
        c.write (folder.file);
        // Compared afterwards: a rejected file is neither loaded into the tree nor overwritten by
        // the missing-file write.
        const auto sizeBefore = folder.file.getSize();

        juce::ValueTree tree ("App");
        tree.setProperty ("NextPageToShow", 0, nullptr);
        FakeClock clock;
        ValueTreeFile kept (tree, folder.file, clock);

        EXPECT_EQ (tree.getNumProperties(), 1);
        EXPECT_EQ ((int) tree["NextPageToShow"], 0);
        EXPECT_FALSE (tree.hasProperty ("n"));
        EXPECT_EQ (folder.file.getSize(), sizeBefore);
    }
}

TEST (ValueTreeFile, SavesRacingTheWriterNeverLeaveAHalfFile)
{
    Folder folder;
    juce::ValueTree tree ("App");

    // 3000 children make each snapshot large enough that writing takes real time, widening the
    // window in which the reader could catch a partial file.
    for (int i = 0; i < 3000; ++i)
    {
        juce::ValueTree child ("Object");
        child.setProperty ("path", "C:/Program Files/Common Files/VST3/Object " + juce::String (i), nullptr);
        tree.appendChild (child, nullptr);
    }

    FakeClock clock;
    ValueTreeFile kept (tree, folder.file, clock);
    std::atomic<bool> reading{true};
    std::atomic<int> halfFiles{0}, reads{0};

    std::thread reader (
        [&]
        {
            while (reading)
            {
                // Read the opened file to its end: juce::File::loadFileAsData takes the length from
                // the path, which a rename may have moved on to another file meanwhile.
                std::ifstream in (folder.file.getFullPathName().toStdString(), std::ios::binary);

                if (!in)
                    continue;

                const std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

                if (!bytes.empty())
                {
                    ++reads;
                    const auto read = Tessavon::BinaryValueTreeGuard::read (bytes.data(), bytes.size());
                    // Any decode without all 3000 children counts as a partial file.
                    halfFiles += read.getNumChildren() == 3000 ? 0 : 1;
                }
            }
        });

    // Each 1500 ms advance passes the quiet second, so ticks hand snapshots to the writer while
    // explicit saves also write.
    for (int n = 0; n < 30; ++n)
    {
        tree.setProperty ("n", n, nullptr);
        clock.advance (1500);
        EXPECT_TRUE (kept.save());
    }

    // A tick that finds the writer still busy leaves the change for a later tick. The ticks are
    // paced in real time, as the writer's work takes real time.
    for (const auto end = juce::Time::getMillisecondCounter() + 10000;
         clock.ticking && juce::Time::getMillisecondCounter() < end;)
    {
        juce::Thread::sleep (10);
        clock.advance (500);
    }

    EXPECT_TRUE (waitForValue (folder.file, 29));
    reading = false;
    reader.join();

    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (halfFiles.load(), 0);
    // At least half of the 30 changes must have been handed over. A tick that found the writer
    // busy may have merged a change into a later tick.
    EXPECT_GE (clock.stops.size(), 15);
}
