/*
 * Builds the page that collects the run's choices. Each offered manifest object gets a row, and
 * the four arrays objectBoxes, pathButtons, visibleObjects and destinationPaths all share that row
 * index. Folder choices arrive asynchronously through folderChosen and change only
 * destinationPaths. INSTALL is enabled only while the agree box is ticked. Clicking it copies the
 * loaded manifest into the working copy, applies the rows to it, and sets NextPageToShow. The
 * licence is written out from the embedded resources on demand and opened with the default
 * application.
 */
#include "installer/pages/WelcomePage.h"

#include "installer/AppInstaller.h"
#include "installer/BinaryData.h"
#include "installer/BoolFlagFile.h"
#include "installer/InstallPaths.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerVocabulary.h"
#include "installer/widgets/InstallerColours.h"
#include "installer/widgets/ShortenedPath.h"

namespace Installer
{
namespace
{
constexpr int bufferSize = 16384;

/** Writes the stream's whole content into the file; true when all of it was written. */
bool writeLicenseCopy (const juce::File& file, juce::InputStream& content)
{
    // The file is created before the stream opens it. Success then requires a good stream status
    // after flushing, plus a byte count equal to the source length. A negative length means the
    // length is unknown, and in that case only the status counts.
    if (!file.create().wasOk())
        return false;

    juce::FileOutputStream out (file, bufferSize);

    if (!out.openedOk())
        return false;

    const auto expected = content.getTotalLength();
    const auto written = out.writeFromInputStream (content, -1);
    out.flush();
    return out.getStatus().wasOk() && (expected < 0 || written == expected);
}
} // namespace

WelcomePage::WelcomePage (ZibWorks::AppInstaller& app)
    : Page (app, AppProperties::welcomePage)
{
    addAndMakeVisible (installButton);
    installButton.setEnabled (false);
    installButton.text = "INSTALL";
    installButton.onClick = [this] { startOperation(); };

    // Elevation can arrive after the page is built; the shield then disappears from the button. A
    // loss of elevation leaves the button as it is.
    runtimeProperties.onAdminPermissionsChanged = [this] (bool elevated)
    {
        if (elevated)
        {
            installButton.shieldIcon.reset();
            installButton.repaint();
        }
    };

    if (runtimeProperties.getAdminPermissions())
        installButton.shieldIcon.reset();

    initUiElements();

    licenseLine = std::make_unique<ClickableLicenseDisclaimer> (manifest.getAppName(), [this] { showLicense(); });
    addAndMakeVisible (*licenseLine);

    addAndMakeVisible (agreeBox);
    // Ticking enables INSTALL and unticking disables it again.
    agreeBox.onClick = [this] { installButton.setEnabled (agreeBox.getToggleState()); };
}

WelcomePage::~WelcomePage() = default;

void WelcomePage::initUiElements()
{
    const auto& platform = application.getPlatform();

    for (const auto& object : manifest.getObjects())
    {
        if (!object.visible)
            continue;

        const auto destination = ZibWorks::InstallPaths::resolveDestination (object.defaultInstallPath, platform);

        // An object with no place on this platform is not offered.
        if (destination.kind == ZibWorks::Platform::Destination::unavailable)
            continue;

        // row is this object's index in all four parallel arrays.
        const auto row = visibleObjects.size();
        visibleObjects.add (object);

        auto* box = objectBoxes.add (new CheckmarkWithText (object.objectName));
        addAndMakeVisible (box);
        box->setToggleState (object.defaultSelection, juce::dontSendNotification);
        // Mandatory objects are shown ticked or unticked as the manifest says, but cannot be
        // changed.
        box->setEnabled (object.installationOptional);

        // A path button is made for every row, even when it is never shown, so pathButtons[row]
        // always exists for resized.
        auto* pathButton = pathButtons.add (new SelectPathButton ("SelectPathButton"));
        pathButton->drawables[0] = makeResourceDrawable ("DestChoose_Normal_svg");
        pathButton->drawables[1] = makeResourceDrawable ("DestChoose_Hover_svg");

        auto shown = object.defaultInstallPath;

        // A mapped destination shows its resolved folder. Otherwise the manifest path is shown
        // with its placeholders expanded.
        if (destination.kind == ZibWorks::Platform::Destination::mapped)
            shown = destination.file.getFullPathName();
        else
            ZibWorks::InstallPaths::expandPathPlaceholders (shown, platform);

        destinationPaths.add (shown);

        if (object.allowUserPath)
        {
            addAndMakeVisible (pathButton);
            pathButton->onClick = [this, row] { chooseFolder (row); };
        }
    }

    if (!manifest.hasOpenGLOption())
        return;

    openGLBox = std::make_unique<CheckmarkWithText> ("Enable OpenGL (not recommended)");
    addAndMakeVisible (*openGLBox);
    // The stored flag wins. If the file is missing, it is created with the manifest's default,
    // which the box then shows.
    const auto state = readOrCreateBoolFlagFile (getOpenGLFlagFile(), manifest.getOpenGLOptionDefault());
    openGLBox->setToggleState (state, juce::dontSendNotification);
    // Every click writes the new state straight to the flag file, independent of INSTALL.
    openGLBox->onClick = [this] { writeBoolFlagFile (getOpenGLFlagFile(), openGLBox->getToggleState()); };
}

juce::File WelcomePage::getOpenGLFlagFile() const
{
    const auto appData = application.getPlatform().getUserAppDataFolder();

    if (appData == juce::File())
        return {};

    return appData.getChildFile (manifest.getCompanyName()).getChildFile (manifest.getAppName()).getChildFile ("gl");
}

void WelcomePage::chooseFolder (int row)
{
    // The dialog starts at the manifest's default folder, not at the row's current choice.
    const auto start =
        ZibWorks::InstallPaths::resolveDestination (visibleObjects[row].defaultInstallPath, application.getPlatform());
    fileChooser = std::make_unique<juce::FileChooser> (
        "Select destination directory",
        start.kind == ZibWorks::Platform::Destination::mapped ? start.file : juce::File(), juce::String(),
        useNativeFolderChooser);
    fileChooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [page = juce::Component::SafePointer<WelcomePage> (this), row] (const juce::FileChooser& chooser)
        {
            if (page != nullptr)
                page->folderChosen (row, chooser.getResult());
        });
}

void WelcomePage::folderChosen (int row, const juce::File& result)
{
    // A cancelled dialog, a non-folder, or a row outside destinationPaths leaves everything
    // unchanged.
    if (result == juce::File() || !result.isDirectory() || !juce::isPositiveAndBelow (row, destinationPaths.size()))
        return;

    destinationPaths.set (row, result.getFullPathName());
    repaint();
}

void WelcomePage::startOperation()
{
    commitSelections();
    // Always-notify makes listeners fire even when NextPageToShow already holds installPage.
    // Without admin rights, only the property is written here and no page change is triggered.
    appProperties.setIntPropertyAlwaysNotify (AppProperties::installPage, ZibWorks::Ids::NextPageToShow);

    if (runtimeProperties.getAdminPermissions())
        runtimeProperties.triggerPageChange();
}

void WelcomePage::commitSelections()
{
    const juce::ScopedLock sl (ManifestProperties::getLock());
    // The working copy is replaced by the loaded manifest before the rows are applied, so earlier
    // commits leave no trace.
    application.setWorkingManifest (manifest.getValueTree());

    ManifestProperties working (false);
    working.setValueTree (application.getAppTree().getChildWithName (ZibWorks::Ids::Manifest), false);

    for (int row = 0; row < visibleObjects.size(); ++row)
    {
        const auto& object = visibleObjects.getReference (row);

        // Only optional, unticked objects are dropped. A kept object gets the row's destination
        // only when it allows a user path; all other objects keep the manifest's path.
        if (object.installationOptional && !objectBoxes[row]->getToggleState())
            working.removeObject (object.objectPath);
        else if (object.allowUserPath)
            working.setObjectInstallPath (object.objectPath, destinationPaths[row]);
    }
}

void WelcomePage::showLicense()
{
    const auto stateFile = application.getStateFile().getFile();

    // Without a state file there is no folder to write to, so nothing is opened.
    if (stateFile == juce::File())
        return;

    const auto folder = stateFile.getParentDirectory();

    // Old copies are deleted first, so after this call the folder holds only a copy written by it.
    for (const auto* name : {"EULA.pdf", "EULA.html"})
        if (const auto existing = folder.getChildFile (name); existing.existsAsFile())
            existing.deleteFile();

    // Only the first resource whose source is EULA.pdf or EULA.html.zip is handled. Either branch
    // returns afterwards, whether or not it succeeded.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

        if (data == nullptr || size <= 0)
            continue;

        const juce::String source (BinaryData::sourceFilenames[i]);
        juce::File copy;

        if (source == "EULA.pdf")
        {
            // The stream reads the embedded bytes in place rather than copying them.
            juce::MemoryInputStream content (data, (size_t) size, false);
            copy = folder.getChildFile ("EULA.pdf");

            if (!writeLicenseCopy (copy, content))
                return;
        }
        else if (source == "EULA.html.zip")
        {
            juce::MemoryInputStream archive (data, (size_t) size, false);
            juce::ZipFile zip (archive);
            std::unique_ptr<juce::InputStream> content;

            // Takes the first archive entry whose name contains "EULA.html".
            for (int entry = 0; entry < zip.getNumEntries() && content == nullptr; ++entry)
                if (zip.getEntry (entry)->filename.contains ("EULA.html"))
                    content.reset (zip.createStreamForEntry (entry));

            copy = folder.getChildFile ("EULA.html");

            if (content == nullptr || !writeLicenseCopy (copy, *content))
                return;
        }
        else
        {
            continue;
        }

        if (copy.existsAsFile())
            application.getPlatform().openWithDefaultApplication (copy);

        return;
    }
}

juce::String WelcomePage::getDestinationText (int row) const
{
    // An out-of-range row gives an empty string, which is not absolute, so the empty string is
    // returned.
    const auto folder = destinationPaths[row];

    if (!juce::File::isAbsolutePath (folder) || !juce::isPositiveAndBelow (row, visibleObjects.size()))
        return folder;

    // Backslashes become forward slashes, so nested object paths resolve as subfolders. For
    // example, folder "/opt/X" with object path "Plugins\Foo.zip" gives "/opt/X/Plugins/Foo".
    const auto item = juce::File (folder).getChildFile (visibleObjects[row].objectPath.replaceCharacter ('\\', '/'));
    return (item.getFileExtension().equalsIgnoreCase (".zip") ? item.withFileExtension ({}) : item).getFullPathName();
}

int WelcomePage::getRowPitch (int rows, bool withOpenGLBox)
{
    auto pitch = 90;

    // Later checks override earlier ones. One or two rows get 90 px, three rows 71, four 60, five
    // 49. The OpenGL box counts as one more row, so three rows with it get 60. Any count not
    // listed keeps 90.
    if (rows == 3 || (rows == 2 && withOpenGLBox))
        pitch = 71;

    if (rows == 4 || (rows == 3 && withOpenGLBox))
        pitch = 60;

    if (rows == 5 || (rows == 4 && withOpenGLBox))
        pitch = 49;

    return pitch;
}

void WelcomePage::resized()
{
    Page::resized();
    const auto w = getWidth();
    const auto rows = objectBoxes.size();
    const auto pitch = getRowPitch (rows, openGLBox != nullptr);

    // The 246 px button is centred: x = w/2 - 123.
    installButton.setBounds (w / 2 - 123, 555, 246, 51);

    for (int row = 0; row < rows; ++row)
    {
        // Rows start at y 200. With a pitch of 60, row 2 lies at y 320.
        juce::Rectangle<int> area (25, 200 + row * pitch, w - 50, 20);

        if (visibleObjects.getReference (row).allowUserPath)
            pathButtons[row]->setBounds (area.removeFromRight (juce::jmin (area.getWidth(), 50)));

        objectBoxes[row]->setBounds (area);
    }

    if (openGLBox != nullptr)
        openGLBox->setBounds (25, 200 + rows * pitch, w - 50, 20);

    welcomeArea = {55.0f, 20.0f, (float) w - 110.0f, 20.0f};

    if (licenseLine != nullptr)
        licenseLine->setBounds (55, 465, w - 110, 40);

    if (rows > 0)
    {
        const auto last = objectBoxes.getLast()->getBounds();
        // The agree box sits 5 px below the 40 px licence line (y 510), using the last object
        // row's x, width and height.
        agreeBox.setBounds (last.getX(), 465 + 40 + 5, last.getWidth(), last.getHeight());
    }
}

void WelcomePage::paint (juce::Graphics& g)
{
    Page::paint (g);
    g.setColour (InstallerColours::note);

    for (int row = 0; row < objectBoxes.size(); ++row)
    {
        const auto box = objectBoxes[row]->getBounds();
        // The destination text is three quarters of the box height, so a 20 px box gives 15 px
        // text, drawn 5 px below the box.
        const auto font = getRobotoLightFont().withHeight (0.75f * (float) box.getHeight());
        g.setFont (font);
        const juce::Rectangle<int> area (55, box.getBottom() + 5, getWidth() - 110, box.getHeight());
        g.drawText (ShortenedPath::fit (getDestinationText (row), font, (float) area.getWidth()), area,
                    juce::Justification::left, true);
    }

    if (openGLBox != nullptr)
    {
        const auto box = openGLBox->getBounds();
        g.setFont (getRobotoLightFont().withHeight (0.75f * (float) box.getHeight()));
        auto y = box.getBottom() + 5;

        // The three note lines stack one box height apart under the OpenGL box, without being
        // shortened.
        for (const auto* note : {"If your system supports OpenGL, this might improve",
                                 "plugin GUI performance in some DAWs like", "Reaper, Cubase, Nuendo and Studio One."})
        {
            g.drawText (note, juce::Rectangle<int> (55, y, box.getWidth(), box.getHeight()), juce::Justification::left,
                        false);
            y += box.getHeight();
        }
    }

    g.setColour (InstallerColours::text);
    g.setFont (getRobotoLightFont().withHeight (welcomeArea.getHeight()));
    g.drawText ("Welcome to the", welcomeArea, juce::Justification::centredLeft, true);
}
} // namespace Installer
