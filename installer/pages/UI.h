#pragma once

#include "installer/AppProperties.h"
#include "installer/RuntimeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZibWorks
{
class AppInstaller;
}

class Page;

/** The main window's content: the background picture, aligned to its bottom (the title bar shows
    its top), and one page at a time. It shows the page that "NextPageToShow" names whenever
    "ChangePage" flips; a request for the page already shown keeps it as it is. A replaced page
    is deleted just after the change, so that a page may ask for another from its own click
    handler. Message thread. */
class UI : public juce::Component, private juce::AsyncUpdater
{
public:
    UI (ZibWorks::AppInstaller& application, int titleBarHeight);
    ~UI() override;

    /** Builds the page of that type, in the current operation mode, unless it is shown already:
        the welcome page for 0 (and for 2 without administrator rights), the modify page for 1,
        the progress page for 2, the result page for 3; nothing for any other value. */
    void showPage (int pageType);

    Page* getCurrentPage() const noexcept { return currentPage.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<Page> createPage (int pageType) const;
    void handleAsyncUpdate() override;

    ZibWorks::AppInstaller& application;
    juce::Image background;
    AppProperties appProperties;
    RuntimeProperties runtimeProperties;
    std::unique_ptr<Page> currentPage;
    std::unique_ptr<Page> replacedPage;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UI)
    JUCE_DECLARE_NON_COPYABLE (UI)
};
