#include "installer/pages/InstallPage.h"

#include "installer/AppInstaller.h"

namespace Installer
{
InstallPage::InstallPage (ZibWorks::AppInstaller& app)
    : Page (app, AppProperties::installPage)
{
    addAndMakeVisible (logText);

    // The run clears the line before each new one, so a repeated line is heard again.
    runtimeProperties.onLastLogMessageChanged = [this] (const juce::String& line)
    {
        if (line.isNotEmpty())
            logText.addLine (line);
    };

    if (const auto line = runtimeProperties.getLastLogMessage(); line.isNotEmpty())
        logText.addLine (line);

    addChildComponent (waitingOverlay);

    if (application.getCompanyName() != "Zib Works")
        waitingOverlay.deleteCentreMark();
}

void InstallPage::resized()
{
    Page::resized();
    const auto w = getWidth();
    logText.setBounds (55, 280, w - 110, 329);
    waitingOverlay.setBounds ((int) (w * 0.5) - 45, 175, 91, 91);
    waitingOverlay.show ({}, false);
}
} // namespace Installer
