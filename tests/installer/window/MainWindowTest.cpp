/*
 * Checks where the installer's main window opens, its title bar, and its OpenGL flag file. Each
 * test opens a fresh app from the shared fixture. An optional edit is applied to the loaded app
 * tree before initialise. The window position is stored as "x y w h" in the tree's persistent UI
 * child. The link runs both ways: moving the window writes the property, and writing the property
 * moves the window.
 */
#include "../InstallerFixture.h"
#include "installer/frame/SeamlessTitlebarLAF.h"
#include "installer/frame/ZibMainWindow.h"

#include <gtest/gtest.h>

namespace MainWindowTest
{
// Names of the app tree's child and property that hold the window position.
const juce::Identifier uiPersistent{"UiPersistentProperties"};
const juce::Identifier windowPosition{"windowPosition"};

/** The centre of the 1920 x 1080 screen. */
const juce::Rectangle<int> centred{713, 210, 495, 660};
} // namespace MainWindowTest

using namespace MainWindowTest;

class MainWindow : public KestraTest::InstallerFixture
{
protected:
    /** Opens the application's window, after the edit of the loaded app tree. */
    QZ::ZibMainWindow& open (const std::function<void (juce::ValueTree&)>& edit = {})
    {
        // Each call makes a new app; a test that opens twice shuts down and resets the previous
        // app first.
        app = makeApp ({}, 0);

        if (edit)
        {
            // The edit runs on the tree loaded before initialise, so the window opens from what
            // the edit put there.
            auto tree = app->getAppTree();
            edit (tree);
        }

        KestraTest::captureOutput ([this] { app->initialise (""); });
        return *app->getMainWindow();
    }

    juce::String storedPosition() const
    {
        // Empty when no position is stored, since a missing property converts to an empty string.
        return app->getAppTree().getChildWithName (uiPersistent)[windowPosition].toString();
    }

    std::unique_ptr<ZibWorks::AppInstaller> app;
};

// 713 is (1920 − 495) / 2 = 712.5 rounded up, and 210 is (1080 − 660) / 2.
TEST_F (MainWindow, TheFirstStartOpensCentredAtTheDefaultSize)
{
    auto& window = open();
    EXPECT_EQ (window.getBounds(), centred);
    EXPECT_EQ (storedPosition(), "713 210 495 660");
    // The first start also stores a zoom of 1.0 and marks whether the window is active in the
    // runtime tree.
    EXPECT_EQ ((double) app->getAppTree().getChildWithName (uiPersistent)["Zoom"], 1.0);
    EXPECT_TRUE (app->getRuntimeTree().getChildWithName ("UiRuntimeProperties").hasProperty ("IsActiveWindow"));
}

TEST_F (MainWindow, AStoredPositionOpensThereUnlessItIsNarrowerThanTwoPixels)
{
    const struct
    {
        const char* stored;
        juce::Rectangle<int> opened;
    } cases[] = {{"100 100 495 660", {100, 100, 495, 660}}, {"100 100 1 660", centred}, {"not a position", centred}};

    // A width of 1 and a string that is not four numbers both fall back to the centred default.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto& window = open (
            [&c] (juce::ValueTree& tree)
            {
                juce::ValueTree stored (uiPersistent);
                stored.setProperty (windowPosition, c.stored, nullptr);
                tree.appendChild (stored, nullptr);
            });
        EXPECT_EQ (window.getBounds(), c.opened);
        // Each case starts a new app, so one case's stored position cannot reach the next case.
        app->shutdown();
        app.reset();
    }
}

TEST_F (MainWindow, MovesAreStoredAndAStoredChangeMovesTheWindow)
{
    auto& window = open();
    window.setTopLeftPosition (300, 200);
    // The move is written at once, with the size unchanged.
    EXPECT_EQ (storedPosition(), "300 200 495 660");

    // Writing the property moves the open window without any other call.
    app->getAppTree().getChildWithName (uiPersistent).setProperty (windowPosition, "40 50 495 660", nullptr);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (40, 50, 495, 660));
}

TEST_F (MainWindow, OnlyTheCloseButtonShowsInTheTitleBar)
{
    auto& window = open();
    const auto titleBar = window.getTitleBarArea();
    EXPECT_EQ (titleBar.getHeight(), 30);

    juce::StringArray found;

    for (auto* child : window.getChildren())
    {
        auto* button = dynamic_cast<QZ::SeamlessTitlebarLAF::TitleButton*> (child);

        if (button == nullptr)
            continue;

        found.add (button->getName());
        const auto isClose = button->getName() == "Close";
        EXPECT_EQ (button->isVisible(), isClose) << button->getName();

        if (isClose)
        {
            // An 18-pixel square placed 5 pixels in from the title bar's right and top edges, so
            // its x is the bar's right edge minus 23.
            EXPECT_EQ (button->getBounds(),
                       juce::Rectangle<int> (titleBar.getRight() - 5 - 18, titleBar.getY() + 5, 18, 18));
        }
        else
        {
            // Minimize and Maximize are children of the window but stay hidden and disabled.
            EXPECT_FALSE (button->isEnabled()) << button->getName();
        }
    }

    found.sort (false);
    // All three title buttons exist; the sort makes the order fixed for the comparison.
    EXPECT_EQ (found.joinIntoString (","), "Close,Maximize,Minimize");

    // Its click asks the application to quit.
    EXPECT_EQ (quits, 0);
    window.closeButtonPressed();
    EXPECT_EQ (quits, 1);
}

TEST_F (MainWindow, TheWindowsOwnOpenGLFlagFileHoldsZero)
{
    // The flag file lies in the platform's user application data folder.
    const auto flag = platform.userAppData.getChildFile ("Application Support/Brenmoor/KESTRA LT Installer/gl");
    open();
    // The first open writes 0 into the missing file.
    EXPECT_EQ (flag.loadFileAsString(), "0");

    // An existing file is read, not rewritten.
    app->shutdown();
    app.reset();
    // The flag is changed while no app is running; the next open must read this value and leave it
    // as it is.
    flag.replaceWithText ("1");
    open();
    EXPECT_EQ (flag.loadFileAsString(), "1");
}
