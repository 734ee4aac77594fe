/*
 * Implements the application base's lifetime. The constructor attaches the app tree to its state
 * file at once, initialise makes the main window unless headless, and shutdown and the destructor
 * delete it. Quitting and forced exit use the functions the environment supplies, falling back to
 * JUCE. The elevated relaunch stores a resume token in the app tree and state file before starting
 * the elevated copy.
 */
#include "installer/ZibApp.h"

#include "installer/InstallerVocabulary.h"
#include "installer/PendingState.h"
#include "installer/frame/DummyMainComponent.h"
#include "installer/frame/ZibMainWindow.h"

#include <cstdlib>

namespace QZ
{
// Building stateFile reads the file into the app tree, or writes it from the tree when missing. An
// unknown application-data folder gives an empty path, and then nothing is read or written.
ZibApp::ZibApp (Environment environment, int mode, const juce::ValueTree& runtime, const juce::ValueTree& app,
                const juce::String& company, const juce::String& name, const juce::String& version, int number,
                juce::Point<int> windowSize, juce::ComponentBoundsConstrainer* sizeConstrainer)
    : companyName (company)
    , applicationName (name)
    , versionString (version)
    , versionNumber (number)
    , platform (environment.platform)
    , quitLoop (std::move (environment.quit))
    , exitProcess (std::move (environment.forceExit))
    , stopRequest (std::move (environment.stopRequest))
    , appTree (app)
    , stateFile (app, findStateFile (environment.platform, app, company, name))
    , runtimeTree (runtime)
    , initialWindowSize (windowSize)
    , constrainer (sizeConstrainer)
    , windowMode (mode)
{
}

ZibApp::~ZibApp()
{
    // The window is detached from the member look and feel before it is deleted, so nothing still
    // points at it.
    if (mainWindow != nullptr)
        mainWindow->setLookAndFeel (nullptr);

    mainWindow.reset();
}

juce::File ZibApp::findStateFile (const ZibWorks::Platform& platform, const juce::ValueTree& appTree,
                                  const juce::String& companyName, const juce::String& applicationName)
{
    const auto appData = platform.getUserAppDataFolder();

    if (appData == juce::File())
        return {};

    // A valid tree of type "InstallerState" gives "InstallerState.properties"; an invalid one with
    // application name "My App" gives "My_AppApp.properties". Both lie under the company's folder,
    // then the application's folder.
    const auto fileName = appTree.isValid() ? appTree.getType().toString() + ".properties"
                                            : applicationName.replaceCharacter (' ', '_') + "App.properties";
    return appData.getChildFile (companyName).getChildFile (applicationName).getChildFile (fileName);
}

juce::ValueTree ZibApp::getAppTree() const
{
    return appTree;
}

void ZibApp::initialise (const juce::String& commandLine)
{
    if (!commandLine.contains (ZibWorks::Texts::headlessSwitch))
        createMainWindow();
}

void ZibApp::shutdown()
{
    if (mainWindow != nullptr)
        mainWindow->setLookAndFeel (nullptr);

    mainWindow.reset();
}

void ZibApp::systemRequestedQuit()
{
    requestQuit();
}

void ZibApp::requestQuit()
{
    if (quitLoop)
        quitLoop();
    else
        juce::JUCEApplicationBase::quit();
}

void ZibApp::forceExit (int exitCode)
{
    if (exitProcess)
    {
        exitProcess (exitCode);
        return;
    }

    juce::JUCEApplicationBase::appWillTerminateByForce();
    std::exit (exitCode);
}

juce::Component* ZibApp::getMainComponent()
{
    // The window takes ownership of this component.
    return new DummyMainComponent();
}

juce::Array<juce::ValueTree> ZibApp::getStateTrees() const
{
    return {appTree, runtimeTree};
}

void ZibApp::createMainWindow()
{
    if (windowMode == 2)
        return;

    // The old window still uses lookAndFeel and is deleted by the assignment below, so it is
    // detached first.
    if (mainWindow != nullptr)
        mainWindow->setLookAndFeel (nullptr);

    auto* content = getMainComponent();
    mainWindow = std::make_unique<ZibMainWindow> (*this, applicationName, content, runtimeTree, appTree, windowFlag,
                                                  initialWindowSize, constrainer.get());
    mainWindow->setResizable (resizable, resizable);

    if (seamlessTitleBar)
    {
        mainWindow->setUsingNativeTitleBar (false);
        mainWindow->setTitleBarHeight (lookAndFeel.titleBarHeight);
        mainWindow->setBounds (mainWindow->getBounds());

        // The look and feel is set only when it differs, avoiding a needless change.
        if (&mainWindow->getLookAndFeel() != &lookAndFeel)
            mainWindow->setLookAndFeel (&lookAndFeel);
    }

    mainWindow->setVisible (true);
    mainWindowCreated();
}

void ZibApp::relaunchAsAdministrator (std::function<void (bool)> onResult)
{
    // When already elevated, the state is saved, no relaunch happens and onResult is not called.
    if (platform.isRunningElevated())
    {
        if (appTree.isValid())
            stateFile.save();

        return;
    }

    const auto token = ZibWorks::PendingState::makeToken();

    // The token is saved before the elevated copy starts, so the file already holds it when that
    // copy runs.
    if (appTree.isValid())
    {
        appTree.setProperty (ZibWorks::Ids::ResumeToken, token, nullptr);
        stateFile.save();
    }

    const auto result = platform.relaunchElevated ({ZibWorks::Texts::resumeSwitch + token});

    // A relaunch that did not start leaves no token in the tree.
    if (result != ZibWorks::Platform::RelaunchResult::started)
        appTree.removeProperty (ZibWorks::Ids::ResumeToken, nullptr);

    switch (result)
    {
        case ZibWorks::Platform::RelaunchResult::started:
        case ZibWorks::Platform::RelaunchResult::declined:
            if (onResult)
                onResult (result == ZibWorks::Platform::RelaunchResult::started);

            requestQuit();
            break;

        case ZibWorks::Platform::RelaunchResult::failed:
            if (onResult)
                onResult (false);

            break;

        // With no program file to start, nothing is reported and the application goes on.
        case ZibWorks::Platform::RelaunchResult::noExecutable:
            break;
    }
}
} // namespace QZ
