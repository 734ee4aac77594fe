/*
 * Starts the installer in process and checks its main window. The switch is matched by case:
 * "--HEADLESS" still opens a visible 495 x 660 window with its own 30-pixel title bar, and the run
 * is not marked as headless. Shutdown removes that window. The lower-case switch opens no
 * top-level window at all.
 */
#include "../InstallerFixture.h"
#include "installer/frame/ZibMainWindow.h"

#include <gtest/gtest.h>

using AppWindow = KestraTest::InstallerFixture;

TEST_F (AppWindow, AStartWithoutTheLowerCaseHeadlessSwitchOpensTheWindow)
{
    auto app = makeApp ({}, 0);
    // Only the upper-case spelling is passed here, so this is an ordinary windowed start.
    KestraTest::captureOutput ([&app] { app->initialise ("--HEADLESS"); });

    auto* window = app->getMainWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "KESTRA LT Installer");
    EXPECT_EQ (window->getWidth(), 495);
    EXPECT_EQ (window->getHeight(), 660);
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getTitleBarHeight(), 30);
    EXPECT_FALSE (app->getRuntimeProperties().getBoolProperty ("RunningHeadless"));

    app->shutdown();
    EXPECT_EQ (app->getMainWindow(), nullptr);
}

TEST_F (AppWindow, AHeadlessStartOpensNoWindow)
{
    auto app = makeApp (workersRunning ({}), 0);
    KestraTest::captureOutput ([&app] { app->initialise ("--headless"); });

    EXPECT_EQ (app->getMainWindow(), nullptr);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}
