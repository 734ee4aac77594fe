/*
 * Tests that the UI shows the page named by the app's operation mode and next-page properties, and
 * that each page lays out, paints and reacts as expected. The Pages fixture makes an app without a
 * window, writes the mode and page into the app properties, then builds a UI over that app. Later
 * page changes need two steps in order: set the next page, then trigger the flip on the runtime
 * properties. shown<T>() reads back the UI's current page to check its type and whether it is the
 * same object as before.
 */
#include "../ImageProbe.h"
#include "../InstallerFixture.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerVocabulary.h"
#include "installer/pages/ModifyPage.h"
#include "installer/pages/UI.h"
#include "installer/pages/UninstallerInstallPage.h"
#include "installer/pages/UninstallerResultPage.h"
#include "installer/pages/UninstallerWelcomePage.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace PagesTest
{
namespace Ids = ZibWorks::Ids;
} // namespace PagesTest

using namespace PagesTest;

/** An application without a window, and its pages in a UI of their own. */
class Pages : public KestraTest::InstallerFixture
{
protected:
    Pages()
    {
        KestraTest::captureOutput ([this] { app = makeApp(); });
    }

    ~Pages() override
    {
        // The UI was built over *app, so it goes first; resetting the app before it would leave
        // the UI holding a dead app.
        ui.reset();
        app.reset();
    }

    /** Sets the mode and the page, then makes the UI. */
    UI& showUi (int mode = AppProperties::installMode, int page = AppProperties::welcomePage)
    {
        // Mode and page are both written before the UI exists, so the UI's first page is already
        // the asked-for one and no flip is needed.
        app->getAppProperties().setIntPropertyAlwaysNotify (mode, Ids::OperationMode);
        app->getAppProperties().setIntPropertyAlwaysNotify (page, Ids::NextPageToShow);
        // Each call replaces the previous UI, which is how the loops below get a fresh UI per
        // case. The background test compares the pages' pixels with the background image 30 rows
        // lower, matching this 30.
        ui = std::make_unique<UI> (*app, 30);
        return *ui;
    }

    /** Asks for a page as the program does: the page, then the flip. */
    void requestPage (int page)
    {
        // The page alone does nothing visible (see the first test); only the flip that follows
        // makes the UI read it.
        app->getAppProperties().setIntPropertyAlwaysNotify (page, Ids::NextPageToShow);
        app->getRuntimeProperties().triggerPageChange();
    }

    template <typename PageClass>
    PageClass* shown() const
    {
        // Yields nullptr when the current page is not a PageClass. The uninstaller's welcome page
        // also casts to Installer::WelcomePage, as the repair/uninstall test shows.
        return dynamic_cast<PageClass*> (ui->getCurrentPage());
    }

    std::unique_ptr<ZibWorks::AppInstaller> app;
    std::unique_ptr<UI> ui;
};

// Asking again for the page already shown must reuse that page object, so state such as the ticked
// agree box survives.
TEST_F (Pages, AFlipShowsTheNamedPageAndKeepsThePageAlreadyShown)
{
    auto& pages = showUi();
    EXPECT_EQ (pages.getBounds(), juce::Rectangle<int> (495, 630));
    auto* welcome = shown<Installer::WelcomePage>();
    ASSERT_NE (welcome, nullptr);
    EXPECT_EQ (welcome->getBounds(), pages.getLocalBounds());

    welcome->agreeBox.setToggleState (true, juce::sendNotificationSync);
    requestPage (AppProperties::welcomePage);
    EXPECT_EQ (shown<Installer::WelcomePage>(), welcome);
    EXPECT_TRUE (welcome->agreeBox.getToggleState());

    // A page type that does not exist changes nothing, and setting the page without the flip neither.
    requestPage (5);
    EXPECT_EQ (pages.getCurrentPage(), welcome);
    app->getAppProperties().setIntPropertyAlwaysNotify (AppProperties::resultPage, Ids::NextPageToShow);
    EXPECT_EQ (pages.getCurrentPage(), welcome);

    app->getRuntimeProperties().triggerPageChange();
    EXPECT_NE (shown<Installer::ResultPage>(), nullptr);
    // Pending messages are run last, and flushMessages is expected to report true.
    EXPECT_TRUE (KestraTest::flushMessages());
}

// Without elevation, asking for the install page gives a new uninstaller welcome page (a different
// object) in place of the install page; once elevated, the install and result pages are shown.
TEST_F (Pages, TheProgressPageWithoutRightsShowsANewWelcomePageOfTheMode)
{
    platform.elevated = false;
    showUi (AppProperties::uninstallMode);
    auto* first = shown<Uninstaller::WelcomePage>();
    ASSERT_NE (first, nullptr);

    requestPage (AppProperties::installPage);
    auto* second = shown<Uninstaller::WelcomePage>();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);

    platform.elevated = true;
    requestPage (AppProperties::installPage);
    EXPECT_NE (shown<Uninstaller::InstallPage>(), nullptr);
    requestPage (AppProperties::resultPage);
    EXPECT_NE (shown<Uninstaller::ResultPage>(), nullptr);
}

// The header's version line, title, version and icon areas are the same for every mode; only the
// word before the version changes.
TEST_F (Pages, TheHeaderNamesTheProductAndTheOperationWithItsVersion)
{
    const struct
    {
        int mode, page;
        const char* line;
    } cases[] = {{AppProperties::installMode, AppProperties::welcomePage, "Installer v1.0.3"},
                 {AppProperties::modifyMode, AppProperties::modifyPage, "Modify v1.0.3"},
                 {AppProperties::uninstallMode, AppProperties::welcomePage, "Uninstaller v1.0.3"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        auto& pages = showUi (c.mode, c.page);
        auto* page = pages.getCurrentPage();
        EXPECT_EQ (page->getVersionLine(), c.line);
        EXPECT_EQ (page->getTitleArea(), juce::Rectangle<float> (55, 50, 385, 37));
        EXPECT_EQ (page->getVersionArea(), juce::Rectangle<float> (55, 100, 385, 20));
        EXPECT_EQ (page->getIconArea(), juce::Rectangle<float> (424, 0, 46, 46));

        // The title is the product's name in bold, as wide as that text.
        const auto image = KestraTest::paintComponent (*page);
        // Bounding box of light, mostly opaque pixels inside the title's rows (y 50 to 87), which
        // are taken to be the title's text.
        const auto title = KestraTest::findPixels (
            image, [] (juce::Colour p) { return p.getAlpha() > 100 && p.getRed() > 240; }, {0, 50, 495, 37});
        // A 4 pixel tolerance allows for antialiasing at both ends of the text.
        EXPECT_NEAR (title.getWidth(), getRobotoBoldFont().withHeight (37.0f).getStringWidthFloat ("KESTRA LT"), 4.0f);
    }
}

TEST_F (Pages, TheBackgroundRunsFromTheTitleBarIntoThePages)
{
    auto& pages = showUi();
    // Painting the UI by hand into an image the UI's size, 495 by 630.
    const auto background = getBackgroundImage();
    juce::Image image (juce::Image::ARGB, 495, 630, true);
    {
        juce::Graphics g (image);
        pages.paint (g);
    }

    // Top-left corner, middle and bottom-right corner: each pixel at (x, y) must equal the
    // background's pixel at (x, y + 30), so the pages show the background from below the title
    // bar.
    for (const auto point : {juce::Point<int> (0, 0), juce::Point<int> (200, 300), juce::Point<int> (494, 629)})
        EXPECT_EQ (image.getPixelAt (point.x, point.y), background.getPixelAt (point.x, point.y + 30));
}

// The modify page's repair and uninstall buttons both set a mode and ask for the welcome page;
// repair maps to the install mode.
TEST_F (Pages, RepairAndUninstallSetTheModeAndShowItsWelcomePage)
{
    const struct
    {
        const char* name;
        int mode;
    } cases[] = {{"REPAIR", AppProperties::installMode}, {"UNINSTALL", AppProperties::uninstallMode}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showUi (AppProperties::modifyMode, AppProperties::modifyPage);
        auto* modify = shown<Installer::ModifyPage>();
        ASSERT_NE (modify, nullptr);
        EXPECT_EQ (modify->repairButton.getBounds(), juce::Rectangle<int> (124, 335, 246, 51));
        EXPECT_EQ (modify->uninstallButton.getBounds(), juce::Rectangle<int> (124, 415, 246, 51));

        // Neither button shows the admin shield, and both start enabled.
        for (auto* button : {&modify->repairButton, &modify->uninstallButton})
        {
            EXPECT_EQ (button->shieldIcon, nullptr);
            EXPECT_TRUE (button->isEnabled());
        }

        // The case's mode picks the button: installMode means repair.
        auto& button = c.mode == AppProperties::installMode ? modify->repairButton : modify->uninstallButton;
        EXPECT_EQ (button.text, c.name);
        button.onClick();

        EXPECT_EQ (app->getAppProperties().getOperationMode(), c.mode);
        EXPECT_EQ (app->getAppProperties().getNextPageToShow(), AppProperties::welcomePage);
        // The flip has happened: the uninstaller's welcome page shows only in the uninstall case,
        // while the Installer::WelcomePage cast succeeds in both cases.
        EXPECT_EQ (shown<Uninstaller::WelcomePage>() != nullptr, c.mode == AppProperties::uninstallMode);
        EXPECT_NE (shown<Installer::WelcomePage>(), nullptr);
        EXPECT_TRUE (KestraTest::flushMessages());
    }
}

TEST_F (Pages, TheProgressPageShowsEveryLineAndTheTurningRings)
{
    auto& runtime = app->getRuntimeProperties();
    // Set before the UI exists, so it must become the log's first line.
    runtime.setStringProperty ("Joining the payload...", Ids::LastLogMessage);
    showUi (AppProperties::installMode, AppProperties::installPage);
    auto* progress = shown<Installer::InstallPage>();
    ASSERT_NE (progress, nullptr);

    // The run clears the line before each one, as the worker does.
    for (const auto* line : {"Installing Brenmoor - KESTRA LT.vst3...", "   >> Success!", "   >> Success!"})
    {
        // The empty values add no line of their own, yet the two identical Success lines both
        // appear in the expected text.
        runtime.setStringProperty ({}, Ids::LastLogMessage);
        runtime.setStringProperty (line, Ids::LastLogMessage);
    }

    EXPECT_EQ (progress->logText.getLines().joinIntoString ("|"),
               "Joining the payload...|Installing Brenmoor - KESTRA LT.vst3...|   >> Success!|   >> Success!");
    EXPECT_EQ (progress->logText.getBounds(), juce::Rectangle<int> (55, 280, 385, 329));

    auto& overlay = progress->waitingOverlay;
    // 202 + 91 / 2 = 247.5, half of 495, so the rings are centred horizontally.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (202, 175, 91, 91));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isTimerRunning());
    EXPECT_TRUE (overlay.getMessage().isEmpty());
    EXPECT_FALSE (overlay.isDimmingBackground());
    // No message, no dimming and no centre mark: only the turning rings show.
    EXPECT_FALSE (overlay.hasCentreMark()); // the company is not the frame's maker
}

// Errors arrive as one string split at each ';'. For example "first;;third" gives three lines, the
// middle one empty, which join to "first||third". An empty string means success and no error list.
TEST_F (Pages, TheResultPageShowsDoneOrTheErrorsAndCloseQuits)
{
    const struct
    {
        const char* errors;
        bool success;
        const char* listed;
    } cases[] = {{"", true, nullptr}, {"first;;third", false, "first||third"}, {"only", false, "only"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.errors);
        app->getRuntimeProperties().setStringProperty (c.errors, Ids::InstallationErrors);
        showUi (AppProperties::installMode, AppProperties::resultPage);
        auto* result = shown<Installer::ResultPage>();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->succeeded(), c.success);
        EXPECT_EQ (result->getDoneArea(), juce::Rectangle<float> (54.5f, 164.5f, 385.0f, 21.0f));
        EXPECT_EQ (result->getResultIconArea(), juce::Rectangle<float> (199.5f, 202.5f, 95.0f, 95.0f));
        EXPECT_EQ (result->closeButton.getBounds(), juce::Rectangle<int> (124, 555, 246, 51));
        EXPECT_EQ (result->closeButton.text, "Close");
        EXPECT_EQ (result->closeButton.shieldIcon, nullptr);
        // ASSERT, not EXPECT, so that the error list is not dereferenced below when it is missing.
        ASSERT_EQ (result->getErrorList() != nullptr, !c.success);

        if (!c.success)
        {
            EXPECT_EQ (result->getErrorList()->getLines().joinIntoString ("|"), c.listed);
            EXPECT_EQ (result->getErrorList()->getBounds(), juce::Rectangle<int> (55, 305, 385, 235));
        }

        // The icon stands in its area; "Done!" only on success.
        juce::Image image (juce::Image::ARGB, 495, 630, true);
        {
            juce::Graphics g (image);
            result->paint (g);
        }

        const auto lit = [] (juce::Colour p) { return p.getAlpha() > 60; };
        const auto icon = KestraTest::findPixels (image, lit, {0, 190, 495, 120});
        // The icon's area is 199.5, 202.5, 95 by 95; the half-pixel edges can light one extra
        // pixel on each side, hence 199, 202, 97 by 97.
        EXPECT_TRUE (juce::Rectangle<int> (199, 202, 97, 97).contains (icon)) << icon.toString();
        // Rows 160 to 190 hold "Done!"; on failure they must stay blank.
        EXPECT_EQ (KestraTest::findPixels (image, lit, {0, 160, 495, 30}).isEmpty(), !c.success);

        // quits comes from the fixture and counts requests to quit; each Close click must add
        // exactly one.
        const auto quitsBefore = quits;
        result->closeButton.onClick();
        EXPECT_EQ (quits, quitsBefore + 1);
    }
}
