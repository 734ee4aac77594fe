#pragma once

#include "installer/pages/Page.h"
#include "installer/widgets/ErrorList.h"
#include "installer/widgets/InstallButton.h"

namespace Installer
{
/** The result page: "Done!" with a tick when the run recorded no error, else the error icon with
    the list of errors ("InstallationErrors" split at ";") below it, ending above the Close button
    and scrolling when long; Close quits. Message thread. */
class ResultPage : public Page
{
public:
    explicit ResultPage (ZibWorks::AppInstaller& application);
    ~ResultPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool succeeded() const noexcept { return success; }
    ErrorList* getErrorList() const noexcept { return errorList.get(); }
    juce::Rectangle<float> getDoneArea() const noexcept { return doneArea; }
    juce::Rectangle<float> getResultIconArea() const noexcept { return resultIconArea; }

    InstallButton closeButton;

private:
    std::unique_ptr<juce::Drawable> resultIcon;
    std::unique_ptr<ErrorList> errorList;
    bool success = true;
    juce::Rectangle<float> doneArea, resultIconArea;
};
} // namespace Installer
