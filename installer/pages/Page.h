#pragma once

#include "installer/AppProperties.h"
#include "installer/ManifestProperties.h"
#include "installer/RuntimeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZibWorks
{
class AppInstaller;
}

/** One page of the installer's window, with the header every page draws: the icon at the top
    right, the product's name and below it the operation with the version ("Installer v1.0.3",
    "Modify v1.0.3" or "Uninstaller v1.0.3"). A page reads and writes the application and runtime
    trees through its own listening wrappers and reads the manifest the application loaded.
    Message thread. */
class Page : public juce::Component
{
public:
    Page (ZibWorks::AppInstaller& application, AppProperties::PageType pageType);
    ~Page() override;

    int getPageType() const noexcept { return pageType; }

    /** Stops hearing the trees: the page has been replaced and waits to be deleted. */
    void retire();

    /** The header's areas, and the version line as the header shows it. */
    juce::Rectangle<float> getIconArea() const noexcept { return iconArea; }
    juce::Rectangle<float> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<float> getVersionArea() const noexcept { return versionArea; }
    juce::String getVersionLine() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    const AppProperties::PageType pageType;
    ZibWorks::AppInstaller& application;
    AppProperties appProperties;
    RuntimeProperties runtimeProperties;
    ManifestProperties manifest;
    juce::Image icon;
    juce::Rectangle<float> iconArea, titleArea, versionArea;

    JUCE_DECLARE_NON_COPYABLE (Page)
};
