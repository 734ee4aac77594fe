#pragma once

#include "installer/ValueTreeFile.h"
#include "installer/frame/SeamlessTitlebarLAF.h"
#include "installer/platform/Platform.h"

#include <functional>

namespace QZ
{
class ZibMainWindow;

/** The in-house application base: the application's identity, its state tree kept in the app state
    file, its runtime tree, its main window with the title-bar look, and the elevated relaunch.

    The app state file lies in the user's application-data folder, in the company's folder and in
    that the application's, named after the app tree's type with ".properties" (an invalid app tree
    gives the application name, blanks turned into "_", and "App.properties"). When that folder is
    unknown nothing is written. Message thread.
*/
class ZibApp : public juce::JUCEApplication
{
public:
    /** What the application takes from outside. */
    struct Environment
    {
        ZibWorks::Platform& platform;

        /** Ends the message loop; empty: JUCE's quit. */
        std::function<void()> quit;

        /** Ends the process with an exit code; empty: JUCE's forced termination, then the exit. */
        std::function<void (int)> forceExit;

        /** Whether the application installs its crash handler. */
        bool installCrashHandler = true;

        /** The name of the signal that asked the program to stop ("SIGINT"), or empty; empty: none
            ever asks. Any thread. */
        std::function<juce::String()> stopRequest = nullptr;
    };

    /** windowMode 2: the application has no main window. The constrainer becomes the application's. */
    ZibApp (Environment environment, int windowMode, const juce::ValueTree& runtimeTree, const juce::ValueTree& appTree,
            const juce::String& companyName, const juce::String& applicationName, const juce::String& versionString,
            int versionNumber, juce::Point<int> initialWindowSize, juce::ComponentBoundsConstrainer* constrainer);

    ~ZibApp() override;

    const juce::String getApplicationName() override { return applicationName; }
    const juce::String getApplicationVersion() override { return versionString; }
    bool moreThanOneInstanceAllowed() override { return true; }

    /** Makes the main window unless the command line holds "--headless". */
    void initialise (const juce::String& commandLine) override;

    /** Deletes the main window. */
    void shutdown() override;

    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void memoryWarningReceived() override {}

    /** Quits at once, without a question. */
    void systemRequestedQuit() override;
    bool backButtonPressed() override { return false; }

    /** The main window's content, owned by the caller. */
    virtual juce::Component* getMainComponent();

    /** Called last by createMainWindow. */
    virtual void mainWindowCreated() {}

    /** The app tree and the runtime tree, in this order. */
    juce::Array<juce::ValueTree> getStateTrees() const;

    /** Makes the main window (again); nothing in window mode 2. */
    void createMainWindow();

    /** Writes a one-time token into the app tree and the app state file at once, then starts the
        program again with administrator rights and the token as its only argument. onResult hears
        true when the elevated copy started (then this one quits), false when the user declined
        (this one quits) or the start failed (this one goes on); nothing when the process is
        elevated already or its own file is unknown. Only a started relaunch keeps the token. */
    void relaunchAsAdministrator (std::function<void (bool)> onResult);

    /** Ends the message loop. */
    void requestQuit();

    /** Ends the process with the exit code: the application shuts down and is deleted, posted
        messages are dropped, then the process exits. */
    void forceExit (int exitCode);

    /** The name of the signal that asked the program to stop, or empty. Any thread. */
    juce::String getStopRequest() const { return stopRequest ? stopRequest() : juce::String(); }

    ZibWorks::Platform& getPlatform() const noexcept { return platform; }
    juce::ValueTree getAppTree() const;
    juce::ValueTree getRuntimeTree() const { return runtimeTree; }
    ValueTreeFile& getStateFile() noexcept { return stateFile; }
    ZibMainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    const juce::String& getCompanyName() const noexcept { return companyName; }

    /** The app state file of an application. */
    static juce::File findStateFile (const ZibWorks::Platform& platform, const juce::ValueTree& appTree,
                                     const juce::String& companyName, const juce::String& applicationName);

protected:
    std::unique_ptr<ZibMainWindow> mainWindow;
    SeamlessTitlebarLAF lookAndFeel;
    juce::String companyName, applicationName, versionString;
    int versionNumber;
    bool seamlessTitleBar = false;

private:
    ZibWorks::Platform& platform;
    std::function<void()> quitLoop;
    std::function<void (int)> exitProcess;
    std::function<juce::String()> stopRequest;

    juce::ValueTree appTree;
    ValueTreeFile stateFile;
    juce::ValueTree runtimeTree;
    juce::Point<int> initialWindowSize;
    bool windowFlag = false;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    bool resizable = false;
    int windowMode;

    JUCE_DECLARE_NON_COPYABLE (ZibApp)
};
} // namespace QZ
