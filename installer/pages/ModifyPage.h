#pragma once

#include "installer/pages/Page.h"
#include "installer/widgets/InstallButton.h"

namespace Installer
{
/** The page of the modify mode: REPAIR continues as an installation from the install welcome
    page, UNINSTALL goes to the uninstall welcome page. Message thread. */
class ModifyPage : public Page
{
public:
    explicit ModifyPage (ZibWorks::AppInstaller& application);

    void paint (juce::Graphics& g) override;
    void resized() override;

    InstallButton repairButton, uninstallButton;

private:
    /** Sets the mode, asks for the welcome page and flips the trigger. */
    void switchTo (int operationMode);

    juce::Rectangle<float> messageArea;
};
} // namespace Installer
