/*
 * Tests the installer's and uninstaller's welcome pages, each built on its own over an app without
 * a UI. It covers the agree box and install button, the admin shield, the object rows and their
 * layout, folder choice, commits into the working manifest, the OpenGL flag file, the licence
 * copy, and uninstall options with their requirements. The fixture overwrites the loaded manifest
 * in place with one built from XML snippets, sets the operation mode, and only then constructs the
 * page, so a page sees only the manifest given before it was made. working() and workingObject()
 * read the Manifest child of the app tree, which is where commitSelections writes.
 */
#include "../InstallerFixture.h"
#include "installer/InstallerVocabulary.h"
#include "installer/pages/UninstallerWelcomePage.h"
#include "installer/platform/PosixPlatform.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace WelcomePagesTest
{
namespace Ids = ZibWorks::Ids;

// Builds one <Object> with objectPath "<name>.zip" and defaultInstallPath "C:/<name>". For example
// object ("Hidden", "visible=\"0\"") adds no second visible attribute, while any attributes
// without one get visible="1".
juce::String object (const juce::String& name, const juce::String& attributes)
{
    const auto visible = attributes.contains ("visible=") ? juce::String() : juce::String ("visible=\"1\" ");
    return "<Object objectName=\"" + name + "\" objectPath=\"" + name + ".zip\" defaultInstallPath=\"C:/" + name + "\" "
           + visible + attributes + "/>";
}

/** The shipped manifest's root with the objects, and the OpenGL option when asked. */
juce::ValueTree makeManifest (const juce::String& objects, const juce::String& openGL = {})
{
    // The objects go inside <Objects>, and the OpenGL snippet, when given, goes inside <PreRun>.
    const auto xml = juce::parseXML (
        "<Manifest AppName=\"KESTRA LT\" AppVersion=\"1.0.3\" AppUuid=\"4589f4b2049141d59eb91b9ff1357a95\""
        " CompanyName=\"Brenmoor\"><PreRun>"
        + openGL + "</PreRun><Objects>" + objects + "</Objects></Manifest>");
    return juce::ValueTree::fromXml (*xml);
}

// Offers the OpenGL option, ticked by default.
const juce::String withOpenGL{"<HasOpenGLOption value=\"1\" defaultValue=\"1\"/>"};
} // namespace WelcomePagesTest

using namespace WelcomePagesTest;

class WelcomePages : public KestraTest::InstallerFixture
{
protected:
    WelcomePages()
    {
        KestraTest::captureOutput ([this] { app = makeApp(); });
    }

    ~WelcomePages() override
    {
        // The page was made over *app, so it is destroyed before the app.
        page.reset();
        app.reset();
    }

    /** The application's loaded manifest becomes the given one. */
    void useManifest (const juce::ValueTree& manifest)
    {
        // Copies of a juce::ValueTree share their data, so clearing and refilling this copy
        // changes the app's own loaded manifest. Everything is removed first so no object or
        // property of the shipped manifest remains.
        auto loaded = app->getManifest().getValueTree();
        loaded.removeAllChildren (nullptr);
        loaded.removeAllProperties (nullptr);
        loaded.copyPropertiesAndChildrenFrom (manifest, nullptr);
    }

    template <typename PageClass = Installer::WelcomePage>
    PageClass& makePage (int mode = AppProperties::installMode)
    {
        app->getAppProperties().setIntPropertyAlwaysNotify (mode, Ids::OperationMode);
        // Assigning to page destroys the previous page. The returned reference keeps the derived
        // type, while page holds it as an Installer::WelcomePage.
        auto made = std::make_unique<PageClass> (*app);
        auto& result = *made;
        page = std::move (made);
        // Bounds are set after construction, so the tests check the layout at the full window size
        // of 495 by 630.
        page->setBounds (0, 0, 495, 630);
        return result;
    }

    juce::ValueTree working() const { return app->getAppTree().getChildWithName (Ids::Manifest); }

    juce::ValueTree workingObject (const juce::String& name) const
    {
        return working().getChildWithName (Ids::Objects).getChildWithProperty (Ids::objectName, name);
    }

    std::unique_ptr<ZibWorks::AppInstaller> app;
    std::unique_ptr<Installer::WelcomePage> page;
};

// triggerClick is handled through the message queue, so the queue is flushed before each state is
// checked.
TEST_F (WelcomePages, TheAgreeBoxGatesInstallWhileUninstallIsEnabledAtOnce)
{
    auto& install = makePage();
    EXPECT_FALSE (install.installButton.isEnabled());
    EXPECT_EQ (install.agreeBox.getBounds(), juce::Rectangle<int> (25, 510, 445, 20));
    EXPECT_EQ (install.installButton.getBounds(), juce::Rectangle<int> (124, 555, 246, 51));

    install.agreeBox.triggerClick();
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (install.agreeBox.getToggleState());
    EXPECT_TRUE (install.installButton.isEnabled());
    install.agreeBox.triggerClick();
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (install.installButton.isEnabled());

    // The uninstaller's page needs no agreement: its button is enabled at once, and it has no
    // agree box to tick and no licence line.
    auto& uninstall = makePage<Uninstaller::WelcomePage> (AppProperties::uninstallMode);
    EXPECT_TRUE (uninstall.installButton.isEnabled());
    EXPECT_EQ (uninstall.installButton.text, "UNINSTALL");
    EXPECT_FALSE (uninstall.agreeBox.isVisible());
    EXPECT_EQ (uninstall.licenseLine, nullptr);
}

// The existing page drops its shield when the rights change, without being rebuilt.
TEST_F (WelcomePages, TheShieldShowsOnlyUntilTheRunHasAdministratorRights)
{
    app->getRuntimeProperties().setBoolPropertyAlwaysNotify (false, Ids::AdminPermissions);
    auto& withoutRights = makePage();
    EXPECT_NE (withoutRights.installButton.shieldIcon, nullptr);

    app->getRuntimeProperties().setBoolPropertyAlwaysNotify (true, Ids::AdminPermissions);
    EXPECT_EQ (withoutRights.installButton.shieldIcon, nullptr);
    EXPECT_EQ (makePage().installButton.shieldIcon, nullptr);
}

// Four objects but three rows: the hidden one gets no box. Rows keep manifest order, so Optional
// is 0, Fixed 1 and Chosen 2. Only Chosen allows a user path, so only its path button shows.
TEST_F (WelcomePages, CommitWritesTheTicksAndPathsOfTheListedObjectsOnly)
{
    useManifest (
        makeManifest (object ("Optional", "installationOptional=\"1\" defaultSelection=\"1\"")
                      + object ("Fixed", "installationOptional=\"0\" defaultSelection=\"0\"")
                      + object ("Chosen", "allowUserPath=\"1\" installationOptional=\"1\" defaultSelection=\"1\"")
                      + object ("Hidden", "visible=\"0\" installationOptional=\"1\" defaultSelection=\"0\"")));
    auto& install = makePage();
    ASSERT_EQ (install.objectBoxes.size(), 3);
    EXPECT_FALSE (install.objectBoxes[1]->isEnabled()); // not optional: a fixed state
    EXPECT_TRUE (install.pathButtons[2]->isVisible());
    EXPECT_FALSE (install.pathButtons[0]->isVisible());
    // "C:/Optional" lands under the test platform's root as "C/Optional", without the drive's
    // colon.
    EXPECT_EQ (install.destinationPaths[0], platform.root.getChildFile ("C/Optional").getFullPathName());

    // A file is no folder; a folder replaces the shown path.
    const auto file = folder.getChildFile ("a file");
    file.replaceWithText ("x");
    const auto chosen = folder.getChildFile ("Chosen folder");
    chosen.createDirectory();
    // Neither a plain file nor an empty File changes the path; only an existing folder replaces
    // it.
    install.folderChosen (2, file);
    install.folderChosen (2, {});
    EXPECT_EQ (install.destinationPaths[2], platform.root.getChildFile ("C/Chosen").getFullPathName());
    install.folderChosen (2, chosen);
    EXPECT_EQ (install.destinationPaths[2], chosen.getFullPathName());

    // Unticking with dontSendNotification leaves the page's other state alone; commitSelections
    // reads the box directly.
    install.objectBoxes[0]->setToggleState (false, juce::dontSendNotification);
    install.commitSelections();

    // An unticked object is dropped from the working manifest. The fixed one stays even though its
    // default selection is 0. The hidden one keeps its manifest path, and the manifest's own
    // properties are kept.
    EXPECT_FALSE (workingObject ("Optional").isValid());
    EXPECT_TRUE (workingObject ("Fixed").isValid());
    EXPECT_EQ (workingObject ("Chosen")[Ids::defaultInstallPath].toString(), chosen.getFullPathName());
    EXPECT_EQ (workingObject ("Hidden")[Ids::defaultInstallPath].toString(), "C:/Hidden");
    EXPECT_EQ (working()[Ids::AppName].toString(), "KESTRA LT");
}

// Rows start at y 200 and step by the pitch. For example 3 rows without OpenGL sit at 200, 271 and
// 342. The pitch falls as rows plus the OpenGL box grow, yet 6 rows without the box give 90 while
// 5 with it give 49.
TEST_F (WelcomePages, RowsComeCloserWithMoreObjectsAndTheOpenGLBox)
{
    const struct
    {
        int rows;
        bool openGL;
        int pitch;
    } cases[] = {{1, false, 90}, {2, false, 90}, {2, true, 71},  {3, false, 71}, {3, true, 60},
                 {4, false, 60}, {4, true, 49},  {5, false, 49}, {5, true, 49},  {6, false, 90}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rows) + (c.openGL ? " with OpenGL" : ""));
        EXPECT_EQ (Installer::WelcomePage::getRowPitch (c.rows, c.openGL), c.pitch);

        juce::String objects;

        for (int i = 0; i < c.rows; ++i)
            objects << object ("Object" + juce::String (i), "allowUserPath=\"" + juce::String (i % 2) + "\"");

        useManifest (makeManifest (objects, c.openGL ? withOpenGL : juce::String()));
        auto& install = makePage();

        for (int i = 0; i < c.rows; ++i)
        {
            // Odd rows allow a user path, and their box is 50 pixels narrower (395 against 445),
            // leaving room for the path button.
            const auto width = i % 2 == 1 ? 395 : 445;
            EXPECT_EQ (install.objectBoxes[i]->getBounds(), juce::Rectangle<int> (25, 200 + i * c.pitch, width, 20));
        }

        if (c.openGL)
        {
            // The OpenGL box takes the slot after the last row; for 2 rows at 71 that is 200 + 2 *
            // 71 = 342.
            EXPECT_EQ (install.openGLBox->getBounds(), juce::Rectangle<int> (25, 200 + c.rows * c.pitch, 445, 20));
        }
    }
}

TEST_F (WelcomePages, TheProductsOpenGLFlagFileIsWrittenWithTheDefaultAndOnEveryClick)
{
    // The flag lives in the user's app data under the company and product names from the manifest.
    const auto flag = platform.userAppData.getChildFile ("Brenmoor/KESTRA LT/gl");
    useManifest (makeManifest (object ("One", ""), "<HasOpenGLOption value=\"1\" defaultValue=\"0\"/>"));

    auto& first = makePage();
    ASSERT_NE (first.openGLBox, nullptr);
    // Building the page writes the default "0" when no file exists yet.
    EXPECT_EQ (flag.loadFileAsString(), "0");
    EXPECT_FALSE (first.openGLBox->getToggleState());

    first.openGLBox->triggerClick();
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (flag.loadFileAsString(), "1");

    // An existing file wins over the default; text without a leading number reads as 0.
    EXPECT_TRUE (makePage().openGLBox->getToggleState());
    // A file that already exists is read, not rewritten: "on" stays on disk and reads as unticked.
    flag.replaceWithText ("on");
    EXPECT_FALSE (makePage().openGLBox->getToggleState());
    EXPECT_EQ (flag.loadFileAsString(), "on");

    // The shipped manifest offers no choice.
    useManifest (makeManifest (object ("One", ""), "<HasOpenGLOption value=\"false\" defaultValue=\"true\"/>"));
    EXPECT_EQ (makePage().openGLBox, nullptr);
}

TEST_F (WelcomePages, EachLicenceClickRewritesTheCopyBesideTheStateFileAndOpensIt)
{
    auto& install = makePage();
    // The licence copy goes into the same folder as the state file; an EULA.pdf there must be gone
    // after the first click.
    const auto copy = stateFile().getParentDirectory().getChildFile ("EULA.html");
    const auto pdf = stateFile().getParentDirectory().getChildFile ("EULA.pdf");
    pdf.replaceWithText ("old");

    // A left-button release at the centre of the licence line counts as a click on it.
    install.licenseLine->mouseUp (KestraTest::mouseEventAtCentre (*install.licenseLine, KestraTest::leftButton));
    const auto text = copy.loadFileAsString();
    EXPECT_TRUE (text.contains ("KESTRA LT")) << text.substring (0, 200);
    EXPECT_FALSE (pdf.exists());

    // The user's edit is overwritten: each showing writes the copy again, then opens it once more,
    // which makes two opens in all.
    copy.replaceWithText ("changed by the user");
    install.showLicense();
    EXPECT_EQ (copy.loadFileAsString(), text);
    EXPECT_EQ (platform.countCalls ("openWithDefaultApplication"), 2);
    EXPECT_TRUE (platform.getCalls().contains ("openWithDefaultApplication " + copy.getFullPathName()));
}

// A requires B, and B requires C and an unknown id, which is ignored. A is ticked by default, so B
// and C are ticked and locked.
TEST_F (WelcomePages, RequiredOptionsAreTickedAndLockedByTheOptionsThatNeedThem)
{
    useManifest (makeManifest (
        object ("A", "uninstallOptionId=\"A\" uninstallOptionLabel=\"Option A\" uninstallOptionDefaultSelection=\"1\""
                     " uninstallOptionRequires=\"B\"")
        + object ("B", "uninstallOptionId=\"B\" uninstallOptionRequires=\"C,Unknown\"")
        + object ("C", "uninstallOptionId=\"C\"")));
    auto& uninstall = makePage<Uninstaller::WelcomePage> (AppProperties::uninstallMode);
    ASSERT_EQ (uninstall.optionBoxes.size(), 3);
    EXPECT_EQ (uninstall.optionBoxes[0]->label, "Option A");

    const auto states = [&uninstall]
    {
        juce::String text;

        for (auto* box : uninstall.optionBoxes)
            text << (box->getToggleState() ? "ticked" : "unticked") << (box->isEnabled() ? "" : " locked") << ", ";

        return text;
    };

    // Each box is rendered as ticked or unticked, plus " locked" when disabled.
    EXPECT_EQ (states(), "ticked, ticked locked, ticked locked, ");
    EXPECT_EQ (uninstall.optionBoxes[1]->getBounds(), juce::Rectangle<int> (25, 454, 445, 16));

    uninstall.optionBoxes[0]->setToggleState (false, juce::dontSendNotification);
    // Toggling with dontSendNotification informs nobody, so the dependencies are recomputed by
    // hand. B is then free but stays ticked, and C stays locked because B still needs it.
    uninstall.updateOptionDependencies();
    EXPECT_EQ (states(), "unticked, ticked, ticked locked, ");
}

// Objects sharing an option id make a single option. Its label comes from the first of them, or
// the id when that object has none, so "Later label" is not used. The preventUninstall object
// offers no option, so id1, id2 and id3 remain.
TEST_F (WelcomePages, OptionsOfSeveralObjectsAreOneAndTheTickedIdsAreCommitted)
{
    useManifest (makeManifest (object ("First", "uninstallOptionId=\"id1\" uninstallOptionDefaultSelection=\"1\"")
                               + object ("Second", "uninstallOptionId=\"id1\" uninstallOptionLabel=\"Later label\"")
                               + object ("Third", "uninstallOptionId=\"id2\"")
                               + object ("Fourth", "uninstallOptionId=\"id3\" uninstallOptionDefaultSelection=\"1\"")
                               + object ("Kept", "preventUninstall=\"1\" uninstallOptionId=\"id4\"")
                               + object ("Always", "")));
    auto& uninstall = makePage<Uninstaller::WelcomePage> (AppProperties::uninstallMode);
    ASSERT_EQ (uninstall.options.size(), 3);
    EXPECT_EQ (uninstall.options[0].label, "id1");
    // Ids are matched case-sensitively: "ID3" is not found.
    EXPECT_EQ (uninstall.findOptionIndex ("id3"), 2);
    EXPECT_EQ (uninstall.findOptionIndex ("ID3"), -1);
    // Only the object with neither an option nor preventUninstall is listed for removal, as its
    // install path followed by its name.
    EXPECT_EQ (uninstall.pathsToRemove.joinIntoString ("|"),
               platform.root.getChildFile ("C/Always/Always").getFullPathName());

    uninstall.commitSelections();
    // Ticked ids are joined with commas in option order. With none ticked, the property is still
    // written, as an empty string.
    EXPECT_EQ (working()[Ids::SelectedUninstallOptions].toString(), "id1,id3");

    for (auto* box : uninstall.optionBoxes)
        box->setToggleState (false, juce::dontSendNotification);

    uninstall.commitSelections();
    EXPECT_EQ (working()[Ids::SelectedUninstallOptions].toString(), "");
    EXPECT_TRUE (working().hasProperty (Ids::SelectedUninstallOptions));
}

TEST_F (WelcomePages, OnLinuxOnlyTheVstThreeIsOfferedAndItsInstalledPathListed)
{
    const auto home = folder.getChildFile ("home");
    const auto sandbox = folder.getChildFile ("sandbox");
    // HOME points into the test folder and XDG_CONFIG_HOME is cleared, so the Linux platform
    // resolves its folders from that home.
    const KestraTest::ScopedEnvironment environment{{"HOME", home.getFullPathName()}, {"XDG_CONFIG_HOME", ""}};
    ZibWorks::PosixPlatform posix (sandbox, false);

    std::unique_ptr<ZibWorks::AppInstaller> linuxApp;
    KestraTest::captureOutput (
        [&]
        {
            linuxApp = std::make_unique<ZibWorks::AppInstaller> (
                QZ::ZibApp::Environment{posix, [] {}, [] (int) {}, false}, ZibWorks::AppInstaller::WorkerFactory(), 2);
        });

    // substring (1) drops the leading "/", so the home's .vst3 path becomes a path inside the
    // sandbox.
    const auto vst3Folder = sandbox.getChildFile (home.getChildFile (".vst3").getFullPathName().substring (1));
    {
        Installer::WelcomePage install (*linuxApp);
        ASSERT_EQ (install.objectBoxes.size(), 1);
        // On Linux a single row is offered, for the VST3 bundle.
        EXPECT_EQ (install.objectBoxes[0]->label, "Brenmoor - KESTRA LT.vst3");
        EXPECT_EQ (install.destinationPaths[0], vst3Folder.getFullPathName());
        // The destination shown is the VST3 folder joined with the bundle name.
        EXPECT_EQ (install.getDestinationText (0),
                   vst3Folder.getChildFile ("Brenmoor - KESTRA LT.vst3").getFullPathName());
    }
    {
        Uninstaller::WelcomePage uninstall (*linuxApp);
        // The uninstaller lists the same installed bundle path and offers no options.
        EXPECT_EQ (uninstall.pathsToRemove.joinIntoString ("|"),
                   vst3Folder.getChildFile ("Brenmoor - KESTRA LT.vst3").getFullPathName());
        EXPECT_TRUE (uninstall.optionBoxes.isEmpty());
    }

    linuxApp.reset();
}
