/*
 * Tests the window handler, which restores an editor's size from a settings file, lets a
 * percentage marker file override that size, locks the file's write bits, and runs a worker thread
 * and a timer that are started by a posted step. The fixture builds a 1000 x 600 editor at (30,
 * 40) and a settings path two folders deep inside a fresh folder. Each handler made by makeHandler
 * resizes that editor while it is being constructed, so each test checks the editor right after
 * construction. The static helpers for parsing, size limits and unscaling are tested on their own,
 * without a handler.
 */
#include "widgets/PluginWindowHandler.h"

#include "support/MessagePump.h"
#include "support/StubProcessor.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct PlainEditor : juce::AudioProcessorEditor
{
    explicit PlainEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
    }
};

/** An editor of 1000 x 600 (scales 0.5 and 1.5) and a settings file in a fresh folder. */
class WindowHandlerFixture : public ::testing::Test
{
protected:
    // Each test starts from this rectangle. Restores are expected to keep the position (30, 40)
    // and change only the size.
    WindowHandlerFixture() { editor.setBounds (30, 40, 1000, 600); }

    // Removes the settings file, the marker and the parent folders that the handler created.
    ~WindowHandlerFixture() override { folder.deleteRecursively(); }

    std::unique_ptr<QZ::PluginWindowHandler> makeHandler (std::function<void()> onStarted = [] {})
    {
        // With a 1000 x 600 default and scales 0.5 and 1.5, the expected limits are 500 x 300 up
        // to 1500 x 900. The callback is run by the handler's posted start step.
        return std::make_unique<QZ::PluginWindowHandler> (editor, settingsFile, 1000, 600, true, true, 0.5, 1.5,
                                                          std::move (onStarted));
    }

    juce::File folder = KestraTest::makeUniqueFolder ("kestra-window-handler");
    // The two parent folders do not exist yet, so the test of a missing file also checks that the
    // handler creates them.
    juce::File settingsFile =
        folder.getChildFile ("Brenmoor").getChildFile ("KESTRA LT").getChildFile ("WindowSettings");
    KestraTest::StubProcessor processor;
    PlainEditor editor{processor};
};

TEST_F (WindowHandlerFixture, RestoresTheStoredSizeWithinTheLimitsAtTheCurrentPosition)
{
    struct Case
    {
        const char* text;
        int width, height;
    };

    // Traces: "0 0 50 40" is raised to the 500 x 300 minimum. A zero height, a negative width, a
    // missing fourth token or an empty text falls back to the 1000 x 600 default. A width of 2000
    // is capped at 1500 while the height of 560 is kept. The double space makes an empty token, so
    // 100 is read as the width (raised to 500) and 900 as the height. ";" and tabs both split the
    // text. "\r\n" splits twice and leaves an empty height.
    const Case cases[] = {
        {"100 100 900 560", 900, 560},  {"0 0 50 40", 500, 300},         {"", 1000, 600},
        {"100 100 900 0", 1000, 600},   {"100 100 -900 560", 1000, 600}, {"100 100 2000 560", 1500, 560},
        {"100  100 900 560", 500, 900}, {"  7;8\t900\n560", 900, 560},   {"7 8 900\r\n560", 1000, 600},
        {"100 100 900", 1000, 600},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (settingsFile.create());
        ASSERT_TRUE (settingsFile.replaceWithText (c.text, false, false, nullptr));
        // The previous pass's handler resized the editor, so the start rectangle is set again.
        editor.setBounds (30, 40, 1000, 600);

        const auto handler = makeHandler();

        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, c.width, c.height));
        // Restoring only reads the file. Even text that was rejected is left unchanged.
        EXPECT_EQ (settingsFile.loadFileAsString(), c.text);
    }
}

TEST (WindowSettingsText, SplitsAtEverySeparatorKeepingEmptyTokens)
{
    struct Case
    {
        const char* text;
        int width, height;
    };

    // The third and fourth tokens give the width and height. Leading whitespace is skipped, but
    // every later separator splits, so "100  100" yields 100, an empty token, then 100. Each token
    // is read as its leading integer ("3x" gives 3, "4.9" gives 4). Text with fewer than four
    // tokens, or tokens without numbers, gives (0, 0).
    const Case cases[] = {
        {"120 80 900 560", 900, 560},
        {"100  100 900 560", 100, 900},
        {"1,2,3,4", 3, 4},
        {"\n\t 1 2 3 4", 3, 4},
        {"1 2 3x 4.9", 3, 4},
        {"1 2", 0, 0},
        {"a b c d", 0, 0},
        {"", 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (QZ::PluginWindowHandler::parseStoredSize (c.text), juce::Point<int> (c.width, c.height));
    }
}

TEST_F (WindowHandlerFixture, AMarkerPercentageOverridesTheStoredSize)
{
    struct Case
    {
        const char* marker;
        int width, height;
    };

    // The marker is read as a percentage of the 1000 x 600 default and kept within the 0.5 to 1.5
    // scales, so 80 gives 800 x 480 and 300 is capped at 1500 x 900. Empty, negative or
    // non-numeric text gives the 50 % minimum. A leading sign and a trailing "%" are accepted. An
    // overflowing number is capped at the maximum.
    const Case cases[] = {
        {"80", 800, 480},
        {"300", 1500, 900},
        {"", 500, 300},
        {"no number", 500, 300},
        {"  +90%", 900, 540},
        {"-20", 500, 300},
        {"99999999999999999999999", 1500, 900},
    };

    ASSERT_TRUE (settingsFile.create());
    // This stored 700 x 400 size is never expected, which shows that any marker wins over it.
    ASSERT_TRUE (settingsFile.replaceWithText ("0 0 700 400"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.marker);
        // The marker sits beside the settings file, named with "_Fixed" appended. It is rewritten
        // on each pass.
        ASSERT_TRUE (folder.getChildFile ("Brenmoor/KESTRA LT/WindowSettings_Fixed").replaceWithText (c.marker));

        const auto handler = makeHandler();

        EXPECT_EQ (handler->getFixedMarkerFile().getFileName(), "WindowSettings_Fixed");
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
    }
}

TEST_F (WindowHandlerFixture, AMissingFileIsCreatedWithItsFoldersAndGivesTheDefaultSize)
{
    // This size is discarded, because a missing file is expected to give the default size.
    editor.setSize (640, 480);
    const auto handler = makeHandler();

    EXPECT_TRUE (settingsFile.existsAsFile());
    EXPECT_EQ (settingsFile.getSize(), 0); // not on the desktop yet: written at the first save
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, 1000, 600));
}

TEST_F (WindowHandlerFixture, AnOutdatedCommaFileIsDeletedAndStartsAgainWithTheDefaultSize)
{
    ASSERT_TRUE (settingsFile.create());
    // The comma format is rejected as a whole, although parseStoredSize would read 900 x 560 from
    // it.
    ASSERT_TRUE (settingsFile.replaceWithText ("100,100,900,560"));

    const auto handler = makeHandler();

    EXPECT_TRUE (settingsFile.existsAsFile());
    // The file is recreated, and it no longer holds the comma text.
    EXPECT_FALSE (settingsFile.loadFileAsString().containsChar (','));
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, 1000, 600));
}

TEST_F (WindowHandlerFixture, TheStartStepStartsTheWorkerAndDestructionStopsItWithoutTheTimeOut)
{
    int started = 0;
    auto handler = makeHandler ([&started] { ++started; });

    // The start step is posted, so it runs only once the message loop is pumped.
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&started] { return started == 1; }));
    EXPECT_TRUE (handler->isThreadRunning());
    EXPECT_TRUE (handler->isTimerRunning());

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // Destruction must stop the worker directly rather than wait for its time-out. Coming back
    // well under half of that time shows this.
    handler.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 2500.0); // the time-out is 5 s
}

TEST_F (WindowHandlerFixture, StepsPostedBeforeTheHandlerWentDoNothing)
{
    int started = 0;
    // The handler is destroyed before any message is delivered. Its posted start step must then
    // find the handler gone and not call the callback.
    makeHandler ([&started] { ++started; }).reset();

    ASSERT_TRUE (KestraTest::flushMessages());

    EXPECT_EQ (started, 0);
}

TEST_F (WindowHandlerFixture, UnlockingRestoresOnlyTheOwnersWriteRightAndDeletesTheMarker)
{
    ASSERT_TRUE (settingsFile.create());
    const auto marker = folder.getChildFile ("Brenmoor/KESTRA LT/WindowSettings_Fixed");
    ASSERT_TRUE (marker.replaceWithText ("100"));
    const auto handler = makeHandler();
    const auto path = settingsFile.getFullPathName();
    // Returns the permission bits, or 07777 when stat fails. That value matches no expectation, so
    // a missing file fails the test.
    const auto modeBits = [&path]
    {
        struct stat status;
        return ::stat (path.toRawUTF8(), &status) == 0 ? (status.st_mode & 0777) : 07777u;
    };
    // Group and others get write access first, so the test can show that unlocking does not give
    // those bits back.
    ASSERT_EQ (::chmod (path.toRawUTF8(), 0666), 0);

    handler->setPositionFileLocked (true);
    // Locking clears every write bit and keeps the marker.
    EXPECT_EQ (modeBits(), 0444u);
    EXPECT_TRUE (marker.exists());

    handler->setPositionFileLocked (false);
    // Unlocking gives write access back to the owner only and deletes the marker.
    EXPECT_EQ (modeBits(), 0644u);
    EXPECT_FALSE (marker.exists());
}

TEST (WindowHandlerLimits, TheLargestSizeFitsTheUserAreaAtTheAspectRatio)
{
    struct Case
    {
        int defaultWidth, defaultHeight;
        double maxScale;
        bool keepAspectRatio;
        int areaWidth, areaHeight;
        double width, height;
    };

    // The default is 1000 x 500 and the cap is 1.5, i.e. 1500 x 750. In a 1200 x 800 area with the
    // aspect kept, the width limit of 1200 sets the height to 600. In a 1200 x 500 area, the
    // height limit of 500 sets the width to 1000. Without the aspect, each axis is min(area, cap)
    // on its own: 1200 x 750 and 1500 x 400.
    const Case cases[] = {
        {1000, 500, 1.5, true, 1200, 800, 1200, 600},  {1000, 500, 1.5, true, 3000, 2000, 1500, 750},
        {1000, 500, 1.5, true, 1200, 500, 1000, 500},  {1000, 500, 1.5, false, 1200, 800, 1200, 750},
        {1000, 500, 1.5, false, 3000, 400, 1500, 400},
    };

    for (const auto& c : cases)
    {
        const auto size = QZ::PluginWindowHandler::getLargestSize (c.defaultWidth, c.defaultHeight, c.maxScale,
                                                                   c.keepAspectRatio, {c.areaWidth, c.areaHeight});
        EXPECT_DOUBLE_EQ (size.x, c.width);
        EXPECT_DOUBLE_EQ (size.y, c.height);
    }
}

TEST (WindowHandlerLimits, StoredBoundsAreDividedByTheTransformScaleAndWidenedToWholePixels)
{
    using R = juce::Rectangle<int>;
    const auto scaleTwo = juce::AffineTransform::scale (2.0f);

    // Trace: each value is halved. (1, 1, 3, 3) spans 0.5 to 2 on each axis, and widening to whole
    // pixels gives (0, 0, 2, 2). An identity, a zero scale or a negative scale leaves the bounds
    // unchanged.
    EXPECT_EQ (QZ::PluginWindowHandler::unscaledBounds (R (200, 100, 1800, 1120), scaleTwo), R (100, 50, 900, 560));
    EXPECT_EQ (QZ::PluginWindowHandler::unscaledBounds (R (1, 1, 3, 3), scaleTwo), R (0, 0, 2, 2));
    EXPECT_EQ (QZ::PluginWindowHandler::unscaledBounds (R (5, 6, 70, 80), {}), R (5, 6, 70, 80));
    EXPECT_EQ (QZ::PluginWindowHandler::unscaledBounds (R (5, 6, 70, 80), juce::AffineTransform::scale (0.0f)),
               R (5, 6, 70, 80));
    EXPECT_EQ (QZ::PluginWindowHandler::unscaledBounds (R (1, 2, 3, 4), juce::AffineTransform::scale (1.0f, -1.0f)),
               R (1, 2, 3, 4));
}
} // namespace
