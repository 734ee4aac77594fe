/*
 * Tests the plug-in window handler against a real editor on the desktop. It checks the settings
 * file written at start, the rewrite of an outdated comma-separated file and the resize limits. It
 * also checks that saving waits until resizing stops, and that a read-only file is left alone. The
 * fixture gives each test a fresh folder, deleted in its destructor, with a stub processor and an
 * editor that shows itself at 1000×600. makeStartedHandler builds a handler with that default size
 * and scales of 0.5 and 1.5, then pumps messages until its start callback has run.
 */
#include "widgets/PluginWindowHandler.h"

#include "support/MessagePump.h"
#include "support/StubProcessor.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
struct DesktopEditor : juce::AudioProcessorEditor
{
    explicit DesktopEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        // 1000×600 matches the default size given to the handler, so the stored size and aspect
        // ratio follow from it.
        setBounds (100, 80, 1000, 600);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    // Takes the editor off the desktop before the component itself is destroyed.
    ~DesktopEditor() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

/** An editor in a window on the virtual screen, and its settings file in a fresh folder. */
class WindowHandlerOnScreen : public ::testing::Test
{
protected:
    ~WindowHandlerOnScreen() override { folder.deleteRecursively(); }

    std::unique_ptr<QZ::PluginWindowHandler> makeStartedHandler()
    {
        bool started = false;
        auto handler = std::make_unique<QZ::PluginWindowHandler> (editor, settingsFile, 1000, 600, true, true, 0.5, 1.5,
                                                                  [&started] { started = true; });
        // The handler starts asynchronously, so messages are pumped until its callback sets the
        // flag; a timeout fails the test but still returns the handler.
        EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&started] { return started; }));
        return handler;
    }

    juce::String storedText() const { return settingsFile.loadFileAsString(); }

    // Declared before settingsFile, which is built from it.
    juce::File folder = KestraTest::makeUniqueFolder ("kestra-window-handler");
    juce::File settingsFile = folder.getChildFile ("WindowSettings");
    KestraTest::StubProcessor processor;
    DesktopEditor editor{processor};
};

TEST_F (WindowHandlerOnScreen, ANewFileGetsTheEditorsBoundsAtOnce)
{
    const auto handler = makeStartedHandler();

    const auto screen = editor.getScreenBounds();
    // The file holds the editor's screen rectangle in Rectangle::toString form, space-separated as
    // "x y width height".
    EXPECT_EQ (storedText(), screen.toString());
    EXPECT_EQ (screen.getWidth(), 1000);
    EXPECT_EQ (screen.getHeight(), 600);
}

TEST_F (WindowHandlerOnScreen, AnOutdatedCommaFileIsRewrittenWithTheDefaultSize)
{
    ASSERT_TRUE (settingsFile.create());
    // The comma-separated form is the outdated one that the handler must replace.
    ASSERT_TRUE (settingsFile.replaceWithText ("100,100,900,560"));

    const auto handler = makeStartedHandler();

    // The rewrite carries the default 1000×600 size rather than the 900×560 from the old file.
    EXPECT_EQ (QZ::PluginWindowHandler::parseStoredSize (storedText()), juce::Point<int> (1000, 600));
    EXPECT_FALSE (storedText().containsChar (','));
}

TEST_F (WindowHandlerOnScreen, TheResizeLimitsFollowTheScalesAndTheDisplay)
{
    const auto handler = makeStartedHandler();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto largest =
        QZ::PluginWindowHandler::getLargestSize (1000, 600, 1.5, true, {userArea.getWidth(), userArea.getHeight()});

    // The minimum is the 0.5 scale applied to the default: 1000 × 0.5 = 500 and 600 × 0.5 = 300.
    EXPECT_EQ (constrainer->getMinimumWidth(), 500);
    EXPECT_EQ (constrainer->getMinimumHeight(), 300);
    EXPECT_EQ (constrainer->getMaximumWidth(), juce::roundToInt (largest.x));
    EXPECT_EQ (constrainer->getMaximumHeight(), juce::roundToInt (largest.y));
    // The aspect ratio is fixed to the default size, 1000 / 600 ≈ 1.667.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1000.0 / 600.0);
    EXPECT_TRUE (editor.isResizable());
}

TEST_F (WindowHandlerOnScreen, ContinuousResizingWritesOnceHalfASecondAfterTheLastChange)
{
    const auto handler = makeStartedHandler();
    const auto before = storedText();

    // Eleven resizes from 900×540 down to 700×420, each keeping the 5:3 aspect.
    for (int width = 900; width >= 700; width -= 20)
        editor.setSize (width, width * 3 / 5);

    // Taken after the last change, so the delay below is measured from it.
    const auto lastChange = juce::Time::getMillisecondCounterHiRes();
    const auto expected = editor.getScreenBounds().toString();
    ASSERT_NE (expected, before);

    // JUCE's timer thread may fire a timer early by up to one of its sleeps on a loaded machine,
    // so this checks only that nothing is written well inside the delay, then one write.
    KestraTest::pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - lastChange > 200.0; });
    // 200 ms after the last change, well inside the delay, the file must still hold the start-up
    // text.
    EXPECT_EQ (storedText(), before);

    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return storedText() == expected; }));

    const auto written = settingsFile.getLastModificationTime();
    // Nothing may be written again within more than the save delay.
    KestraTest::pumpMessagesFor (700);
    EXPECT_EQ (settingsFile.getLastModificationTime(), written);
    EXPECT_FALSE (handler->isTimerRunning());
}

TEST_F (WindowHandlerOnScreen, AReadOnlyFileRestoresItsSizeAndStaysUnchanged)
{
    // Root ignores file permissions, so the read-only case cannot be tested as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file rights do not bind root";

    ASSERT_TRUE (settingsFile.create());
    ASSERT_TRUE (settingsFile.replaceWithText ("10 10 900 560"));
    ASSERT_TRUE (settingsFile.setReadOnly (true));

    const auto handler = makeStartedHandler();
    // The 900 width comes from the read-only file, so reading it still works.
    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_FALSE (handler->isThreadRunning());

    editor.setBounds (50, 60, 800, 500);
    // Calling the timer callback directly reaches the save path at once instead of waiting out the
    // delay.
    handler->timerCallback();
    // Runs whatever the callback posted before the checks below.
    ASSERT_TRUE (KestraTest::flushMessages());

    EXPECT_FALSE (handler->isThreadRunning()) << "no writer may run for a file it cannot write";
    EXPECT_EQ (storedText(), "10 10 900 560");
}
} // namespace
