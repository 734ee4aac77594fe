/*
 * Hosts the installer's pages inside the main window and swaps them on request. The constructor
 * binds the app and runtime property wrappers to the application's trees and starts them
 * listening. Whenever the runtime side asks for a page change, the page named by NextPageToShow is
 * passed to showPage. showPage gets the page from createPage, which chooses the installer or
 * uninstaller class from the operation mode. The outgoing page is detached at once but is deleted
 * only on the next async update.
 */
#include "installer/pages/UI.h"

#include "installer/AppInstaller.h"
#include "installer/InstallerResources.h"
#include "installer/pages/ModifyPage.h"
#include "installer/pages/UninstallerInstallPage.h"
#include "installer/pages/UninstallerResultPage.h"
#include "installer/pages/UninstallerWelcomePage.h"

UI::UI (ZibWorks::AppInstaller& app, int titleBarHeight)
    : application (app)
{
    appProperties.setValueTree (application.getAppTree(), false);
    runtimeProperties.setValueTree (application.getRuntimeTree(), false);
    appProperties.startListening();
    runtimeProperties.startListening();

    // The weak reference makes a callback that arrives after this UI is gone do nothing. The
    // destructor clears masterReference so that get() returns null from then on.
    runtimeProperties.onPageChangeRequested = [ui = juce::WeakReference<UI> (this)]
    {
        if (auto* self = ui.get())
            self->showPage (self->appProperties.getNextPageToShow());
    };

    showPage (appProperties.getNextPageToShow());

    background = getBackgroundImage();
    // The picture's full height includes the title bar. paint aligns the picture to the bottom, so
    // its top strip lies behind the title bar.
    setSize (background.getWidth(), background.getHeight() - titleBarHeight);
}

UI::~UI()
{
    masterReference.clear();
}

std::unique_ptr<Page> UI::createPage (int pageType) const
{
    const auto uninstalling = appProperties.getOperationMode() == AppProperties::uninstallMode;

    // Without elevation, a request for the install page yields a fresh welcome page. The check in
    // showPage compares the requested type, not this replacement.
    if (pageType == AppProperties::installPage && !application.getPlatform().isRunningElevated())
        pageType = AppProperties::welcomePage;

    switch (pageType)
    {
        case AppProperties::welcomePage:
            if (uninstalling)
                return std::make_unique<Uninstaller::WelcomePage> (application);

            return std::make_unique<Installer::WelcomePage> (application);

        case AppProperties::modifyPage:
            return std::make_unique<Installer::ModifyPage> (application);

        case AppProperties::installPage:
            if (uninstalling)
                return std::make_unique<Uninstaller::InstallPage> (application);

            return std::make_unique<Installer::InstallPage> (application);

        case AppProperties::resultPage:
            if (uninstalling)
                return std::make_unique<Uninstaller::ResultPage> (application);

            return std::make_unique<Installer::ResultPage> (application);

        // A null result makes showPage keep the current page unchanged.
        default:
            return nullptr;
    }
}

void UI::showPage (int pageType)
{
    if (currentPage != nullptr && currentPage->getPageType() == pageType)
        return;

    auto page = createPage (pageType);

    if (page == nullptr)
        return;

    if (currentPage != nullptr)
    {
        // Order matters here. The page leaves the hierarchy, is retired, and is then parked in
        // replacedPage instead of being destroyed. This is because the caller may still be running
        // inside that page's own click handler.
        removeChildComponent (currentPage.get());
        currentPage->retire();
        replacedPage = std::move (currentPage);
        triggerAsyncUpdate();
    }

    currentPage = std::move (page);
    addAndMakeVisible (*currentPage);
    // The new page has no bounds until resized gives it the whole area.
    resized();
}

void UI::handleAsyncUpdate()
{
    // Runs after the handler that asked for the change has returned, so deleting the old page here
    // is no longer under its feet.
    replacedPage.reset();
}

void UI::paint (juce::Graphics& g)
{
    g.drawImage (background, getLocalBounds().toFloat(),
                 juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::yBottom);
}

void UI::resized()
{
    if (currentPage != nullptr)
        currentPage->setBounds (getLocalBounds());
}
