/*
 * The modify mode's page: each button writes an operation mode and the welcome page into the
 * application tree, then fires the runtime page-change trigger, so whoever switches pages reads
 * the new mode and page.
 */
#include "installer/pages/ModifyPage.h"

#include "installer/InstallerResources.h"
#include "installer/InstallerVocabulary.h"
#include "installer/widgets/InstallerColours.h"

namespace Installer
{
ModifyPage::ModifyPage (ZibWorks::AppInstaller& app)
    : Page (app, AppProperties::modifyPage)
{
    repairButton.text = "REPAIR";
    uninstallButton.text = "UNINSTALL";

    // The shield icon is removed from both buttons.
    for (auto* button : {&repairButton, &uninstallButton})
    {
        addAndMakeVisible (*button);
        button->shieldIcon.reset();
    }

    repairButton.onClick = [this] { switchTo (AppProperties::installMode); };
    uninstallButton.onClick = [this] { switchTo (AppProperties::uninstallMode); };
}

void ModifyPage::switchTo (int operationMode)
{
    // Mode and next page are written before the trigger fires, so a listener of the trigger
    // already sees both; writes notify even when the value is unchanged.
    appProperties.setIntPropertyAlwaysNotify (operationMode, ZibWorks::Ids::OperationMode);
    appProperties.setIntPropertyAlwaysNotify (AppProperties::welcomePage, ZibWorks::Ids::NextPageToShow);
    runtimeProperties.triggerPageChange();
}

void ModifyPage::resized()
{
    Page::resized();
    const auto w = getWidth();
    // Buttons 246 wide centred on the page: w 500 gives x 127, at rows 335 and 415.
    repairButton.setBounds (w / 2 - 123, 335, 246, 51);
    uninstallButton.setBounds (w / 2 - 123, 415, 246, 51);
    messageArea = {55.0f, 200.0f, (float) w - 110.0f, 40.0f};
}

void ModifyPage::paint (juce::Graphics& g)
{
    Page::paint (g);
    g.setColour (InstallerColours::text);
    g.setFont (getRobotoLightFont().withHeight (14.0f));
    // Drawn at fixed coordinates, with 55-pixel margins on both sides, the same ones the header
    // uses.
    g.drawMultiLineText ("Select an action to modify your existing installation.", 55, 200, getWidth() - 110,
                         juce::Justification::centred);
}
} // namespace Installer
