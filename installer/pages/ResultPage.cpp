/*
 * Decides the result once, at construction, from the runtime tree's error text: no errors shows
 * "Done!" and a check icon, otherwise an error icon and a list with one line per error. The Close
 * button asks the application to quit.
 */
#include "installer/pages/ResultPage.h"

#include "installer/AppInstaller.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerVocabulary.h"
#include "installer/widgets/InstallerColours.h"

namespace Installer
{
ResultPage::ResultPage (ZibWorks::AppInstaller& app)
    : Page (app, AppProperties::resultPage)
{
    // Errors are separated by ';': "a;b" gives two lines, and an empty string gives no tokens and
    // counts as success.
    const auto errors = juce::StringArray::fromTokens (
        runtimeProperties.getStringProperty (ZibWorks::Ids::InstallationErrors), ";", "");
    success = errors.isEmpty();

    if (success)
    {
        resultIcon = makeResourceDrawable ("Icon_check_svg");
    }
    else
    {
        resultIcon = makeResourceDrawable ("Icon_erroroutline_svg");
        errorList = std::make_unique<ErrorList>();
        addAndMakeVisible (*errorList);

        for (const auto& error : errors)
            errorList->addLine (error);
    }

    closeButton.text = "Close";
    addAndMakeVisible (closeButton);
    closeButton.shieldIcon.reset();
    closeButton.onClick = [this] { application.requestQuit(); };
}

ResultPage::~ResultPage() = default;

void ResultPage::resized()
{
    Page::resized();
    const auto w = getWidth();
    // Integer division first: w 501 gives a half of 250.
    const auto half = (float) (w / 2);
    // The error list fills the space between y 305 and 15 pixels above the button: 555 - 15 - 305
    // = 235 high.
    closeButton.setBounds (w / 2 - 123, 555, 246, 51);
    doneArea = {half - ((float) w - 110.0f) / 2.0f, 164.5f, (float) w - 110.0f, 21.0f};
    resultIconArea = {half - 47.5f, 202.5f, 95.0f, 95.0f};

    // Below the icon, and above the button with a gap.
    if (errorList != nullptr)
        errorList->setBounds (55, 305, w - 110, closeButton.getY() - 15 - 305);
}

void ResultPage::paint (juce::Graphics& g)
{
    Page::paint (g);

    // On failure the icon and the error list stand in for the "Done!" text.
    if (success)
    {
        g.setColour (InstallerColours::text);
        g.setFont (getRobotoBoldFont().withHeight (doneArea.getHeight()));
        g.drawText ("Done!", doneArea, juce::Justification::centred, true);
    }

    // The width check skips drawing before the first resized(), while the area is still empty.
    if (resultIcon != nullptr && resultIconArea.getWidth() > 2.0f)
        resultIcon->drawWithin (g, resultIconArea, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace Installer
