#pragma once

#include "installer/pages/Page.h"
#include "installer/widgets/CheckmarkWithText.h"
#include "installer/widgets/ClickableLicenseDisclaimer.h"
#include "installer/widgets/InstallButton.h"
#include "installer/widgets/SelectPathButton.h"

namespace Installer
{
/** The install welcome page, where the user decides what the run does: one row per visible
    object of the manifest that has a place on this platform (a tick box, its destination and,
    where the user may choose it, a folder button), the OpenGL choice when the manifest offers it,
    the licence line with the agree box that enables INSTALL. INSTALL writes the choices into the
    working copy of the manifest ("Manifest" under the application tree) and asks for the progress
    page. Message thread. */
class WelcomePage : public Page
{
public:
    explicit WelcomePage (ZibWorks::AppInstaller& application);
    ~WelcomePage() override;

    /** Rebuilds the working copy from the loaded manifest: unticked optional objects are left
        out, objects that allow a user path take the shown destination; everything else stays. */
    virtual void commitSelections();

    /** Writes the licence next to the pending state file ("EULA.html" from the zipped licence)
        and opens it with the default application; opens nothing when no copy was written. */
    void showLicense();

    /** The folder chooser's answer for row i: a folder becomes the row's destination; anything
        else changes nothing. */
    void folderChosen (int row, const juce::File& result);

    /** The product's OpenGL flag file: "gl" in the product's folder below the company's in the
        user's application-data folder; empty when that folder is unknown. */
    juce::File getOpenGLFlagFile() const;

    /** What row i shows under its object: where the item will lie (its destination folder and its
        archive's name without ".zip"), or the destination as it is when that is no absolute path.
        The page draws it shortened in the middle when it is long, keeping the item's name. */
    juce::String getDestinationText (int row) const;

    /** Pixels between rows for n rows, with or without the OpenGL box. */
    static int getRowPitch (int rows, bool withOpenGLBox);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Whether the folder chooser uses the system's dialog; tests use JUCE's own. */
    static inline bool useNativeFolderChooser = true;

    // The page's controls and what they show.
    juce::OwnedArray<CheckmarkWithText> objectBoxes;
    juce::OwnedArray<SelectPathButton> pathButtons;
    std::unique_ptr<ClickableLicenseDisclaimer> licenseLine;
    CheckmarkWithText agreeBox{"I agree"};
    std::unique_ptr<CheckmarkWithText> openGLBox;
    InstallButton installButton;
    juce::Array<ManifestProperties::ObjectInfo> visibleObjects;
    juce::StringArray destinationPaths;
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    void initUiElements();
    void startOperation();
    void chooseFolder (int row);

    juce::Rectangle<float> welcomeArea;
};
} // namespace Installer
