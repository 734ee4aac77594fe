/*
 * Base of every installer page: the constructor attaches the page's own wrappers to the
 * application's trees and manifest, and paint draws the shared header from them. Subclasses call
 * Page::resized first, so the header areas are set before they lay out their own parts, and
 * Page::paint first, so their drawing lands on top of the header. retire() stops the tree
 * listeners once the page is replaced.
 */
#include "installer/pages/Page.h"

#include "installer/AppInstaller.h"
#include "installer/InstallerResources.h"
#include "installer/widgets/InstallerColours.h"

Page::Page (ZibWorks::AppInstaller& app, AppProperties::PageType type)
    : pageType (type)
    , application (app)
    , manifest (false)
    , icon (getResourceImage ("Installer_Icon_1024_png"))
{
    // ValueTree copies share the same data, so the page's writes reach the application and every
    // other page.
    appProperties.setValueTree (application.getAppTree(), false);
    runtimeProperties.setValueTree (application.getRuntimeTree(), false);
    appProperties.startListening();
    runtimeProperties.startListening();
    // The manifest is not listened to; name and version are read on each paint.
    manifest.setValueTree (application.getManifest().getValueTree(), false);
}

Page::~Page() = default;

void Page::retire()
{
    appProperties.stopListening();
    runtimeProperties.stopListening();
}

void Page::resized()
{
    const auto w = (float) getWidth();
    // The icon sits at a fixed x of 424 whatever the width; title and version keep 55-pixel
    // margins on both sides.
    iconArea = {424.0f, 0.0f, 46.0f, 46.0f};
    titleArea = {55.0f, 50.0f, w - 110.0f, 37.0f};
    versionArea = {55.0f, 100.0f, w - 110.0f, 20.0f};
}

juce::String Page::getVersionLine() const
{
    const auto mode = appProperties.getOperationMode();
    // Any mode other than modify or uninstall, install included, reads "Installer v"; uninstall
    // with version "1.0.3" gives "Uninstaller v1.0.3".
    const auto operation = mode == AppProperties::modifyMode      ? "Modify v"
                           : mode == AppProperties::uninstallMode ? "Uninstaller v"
                                                                  : "Installer v";
    return operation + manifest.getAppVersion();
}

void Page::paint (juce::Graphics& g)
{
    // An invalid image leaves the header without an icon.
    if (icon.isValid())
        g.drawImage (icon, iconArea, juce::RectanglePlacement::centred);

    g.setColour (InstallerColours::text);
    g.setFont (getRobotoBoldFont().withHeight (titleArea.getHeight()));
    g.drawText (manifest.getAppName(), titleArea, juce::Justification::centredLeft, true);

    g.setFont (getRobotoLightFont().withHeight (versionArea.getHeight()));
    g.drawText (getVersionLine(), versionArea, juce::Justification::centredLeft, true);
}
