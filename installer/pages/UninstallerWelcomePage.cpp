/*
 * Turns the install welcome page into the uninstall one. The inherited object rows, path buttons
 * and agree box are hidden, and the licence line is dropped. The button becomes UNINSTALL and is
 * enabled from the start. The page lists the paths of removable objects that have no option id,
 * and adds a tick box per option collected from all removable objects. Each click reruns
 * updateOptionDependencies, which rewrites every box's tick and enabled state. commitSelections
 * first writes the base page's choices, then adds the ticked option ids.
 */
#include "installer/pages/UninstallerWelcomePage.h"

#include "installer/AppInstaller.h"
#include "installer/Deinstallation.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerVocabulary.h"
#include "installer/widgets/InstallerColours.h"
#include "installer/widgets/ShortenedPath.h"

namespace Uninstaller
{
juce::String getDefaultTargetPath (const ManifestProperties::ObjectInfo& object, const ZibWorks::Platform& platform)
{
    const auto target = ZibWorks::getInstallTargetPath ({}, object, platform);
    // Only a mapped destination gives a path. Any other kind gives an empty string, so the object
    // is not listed.
    return target.kind == ZibWorks::Platform::Destination::mapped ? target.file.getFullPathName() : juce::String();
}

WelcomePage::WelcomePage (ZibWorks::AppInstaller& app)
    : Installer::WelcomePage (app)
{
    // These controls stay children of the page. resized here gives them empty bounds after the
    // base layout has placed them.
    for (auto* box : objectBoxes)
        box->setVisible (false);

    for (auto* button : pathButtons)
        button->setVisible (false);

    // With the licence line gone, the base resized skips it because it tests for null.
    licenseLine.reset();
    agreeBox.setVisible (false);

    installButton.text = "UNINSTALL";
    installButton.repaint();
    installButton.setEnabled (true);

    initUninstallOptionsUi();
    // Applies the requirements to the default ticks so that locked boxes are correct before the
    // first click.
    updateOptionDependencies();
}

void WelcomePage::initUninstallOptionsUi()
{
    juce::Array<ManifestProperties::ObjectInfo> removable;

    for (const auto& object : manifest.getObjects())
    {
        // The uninstaller itself and objects marked preventUninstall are neither listed nor
        // offered as options.
        if (object.isUninstaller || object.preventUninstall)
            continue;

        removable.add (object);

        // Objects with an option id are removed only through their tick box, so just the others
        // appear in the always-removed list.
        if (object.uninstallOptionId.isEmpty())
            if (const auto path = getDefaultTargetPath (object, application.getPlatform()); path.isNotEmpty())
                pathsToRemove.add (path);
    }

    options = ZibWorks::UninstallSelection::collectOptions (removable);

    for (const auto& option : options)
    {
        // optionBoxes is filled in the same order as options, so index i names the same component
        // in both arrays; the other methods rely on this.
        auto* box = optionBoxes.add (new CheckmarkWithText (option.label));
        addAndMakeVisible (box);
        box->setAlpha (0.82f);
        box->setToggleState (option.selected, juce::dontSendNotification);
        box->onClick = [this] { updateOptionDependencies(); };
    }
}

int WelcomePage::findOptionIndex (const juce::String& id) const
{
    return ZibWorks::findUninstallOptionIndex (options, id);
}

juce::StringArray WelcomePage::getSelectedOptionIds() const
{
    juce::StringArray ids;

    for (int i = 0; i < options.size(); ++i)
        if (optionBoxes[i]->getToggleState())
            ids.add (options.getReference (i).id);

    return ids;
}

void WelcomePage::updateOptionDependencies()
{
    if (optionBoxes.isEmpty())
        return;

    // Works on a copy, so the default selections stored in options stay as collected.
    auto ticked = options;

    for (int i = 0; i < ticked.size(); ++i)
        ticked.getReference (i).selected = optionBoxes[i]->getToggleState();

    ZibWorks::UninstallSelection::selectRequirements (ticked);

    // requiredBy[j] counts the ticked options that list option j as a requirement. For example, if
    // A is ticked and requires B, then requiredBy[B] is 1, B stays ticked and is disabled.
    // Unticking A brings the count back to 0 and re-enables B. Requirement ids with no matching
    // option (index -1) are ignored.
    juce::Array<int> requiredBy;
    requiredBy.insertMultiple (0, 0, ticked.size());

    for (int i = 0; i < ticked.size(); ++i)
    {
        const auto& option = ticked.getReference (i);
        optionBoxes[i]->setToggleState (option.selected, juce::dontSendNotification);

        if (!option.selected)
            continue;

        for (const auto& required : option.requirements)
            if (const auto index = findOptionIndex (required); index >= 0)
                requiredBy.set (index, requiredBy[index] + 1);
    }

    for (int i = 0; i < optionBoxes.size(); ++i)
        optionBoxes[i]->setEnabled (requiredBy[i] == 0);
}

void WelcomePage::commitSelections()
{
    Installer::WelcomePage::commitSelections();

    // The lock is taken again after the base method released it, while the option ids are written
    // onto the working copy that the base method has just set.
    const juce::ScopedLock sl (ManifestProperties::getLock());
    ManifestProperties working (false);
    working.setValueTree (application.getAppTree().getChildWithName (ZibWorks::Ids::Manifest), false);
    working.setStringProperty (getSelectedOptionIds().joinIntoString (","), ZibWorks::Ids::SelectedUninstallOptions);
}

void WelcomePage::resized()
{
    Installer::WelcomePage::resized();
    const auto w = (float) getWidth();

    for (auto* box : objectBoxes)
        box->setBounds ({});

    for (auto* button : pathButtons)
        button->setBounds ({});

    agreeBox.setBounds ({});
    // These areas sit below the base page's header. The heading in paint is drawn at the same y of
    // 205.
    headingArea = {55.0f, 205.0f, w - 110.0f, 20.0f};
    listArea = {55.0f, 230.0f, w - 110.0f, 140.0f};
    optionsLabelArea = {55.0f, 390.0f, w - 110.0f, 20.0f};

    // Option rows are 34 px apart from y 420, so the third box lies at y 488.
    for (int i = 0; i < optionBoxes.size(); ++i)
        optionBoxes[i]->setBounds (25, 420 + 34 * i, getWidth() - 50, 16);
}

void WelcomePage::paint (juce::Graphics& g)
{
    Page::paint (g);

    g.setColour (InstallerColours::uninstallText);
    g.setFont (getRobotoMediumFont().withHeight (14.0f));
    g.drawMultiLineText ("The following plugin/app paths will be uninstalled:", 55, 205, getWidth() - 110,
                         juce::Justification::left);

    const auto font = getRobotoRegularFont().withHeight (13.0f);
    g.setFont (font);
    const auto list = listArea.toNearestInt();

    // Each path sits 20 px below the previous one. The width is reduced by the width of the "- "
    // prefix, so prefix and shortened path together fit the list area.
    for (int k = 0; k < pathsToRemove.size(); ++k)
        g.drawText ("- "
                        + ShortenedPath::fit (pathsToRemove[k], font,
                                              (float) list.getWidth() - font.getStringWidthFloat ("- ")),
                    juce::Rectangle<int> (list.getX(), list.getY() + 20 * k, list.getWidth(), 18),
                    juce::Justification::left, true);

    // The label appears only when there is at least one option box.
    if (!optionBoxes.isEmpty())
    {
        g.setColour (InstallerColours::uninstallText.withAlpha ((juce::uint8) 204));
        g.setFont (getRobotoLightFont().withHeight (13.0f));
        g.drawText ("Optional components:", optionsLabelArea, juce::Justification::centredLeft, true);
    }
}
} // namespace Uninstaller
