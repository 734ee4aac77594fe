// The installer's pages as its window shows them (below the title bar), over the POSIX layer in a
// sandbox of their own, and the waiting overlay alone.

#include "SceneRegistry.h"
#include "installer/AppInstaller.h"
#include "installer/InstallerVocabulary.h"
#include "installer/frame/WaitingOverlay.h"
#include "installer/pages/UI.h"
#include "installer/platform/PosixPlatform.h"

namespace
{
namespace Ids = ZibWorks::Ids;

/** An installer application in a temporary sandbox, showing one page of the given mode. */
class InstallerScene : public juce::Component
{
public:
    /** before: changes the runtime tree before the page is made; after: once it shows. */
    InstallerScene (int mode, int page, const std::function<void (RuntimeProperties&)>& before = {},
                    const std::function<void (RuntimeProperties&)>& after = {})
        : sandbox (juce::File::createTempFile ("installer-scene"))
        , platform (sandbox, false)
    {
        // Assigns JUCE's static application factory to a function that creates no instance, before
        // the installer application object is made; being static, this holds for the whole
        // process.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        // The application runs on the platform layer rooted in the sandbox, with callbacks that do
        // nothing.
        app = std::make_unique<ZibWorks::AppInstaller> (QZ::ZibApp::Environment{platform, [] {}, [] (int) {}, false},
                                                        ZibWorks::AppInstaller::WorkerFactory(), 2);
        // Mode and page are set with always-notify calls, so listeners hear them even when the
        // value is already equal.
        app->getAppProperties().setIntPropertyAlwaysNotify (mode, Ids::OperationMode);
        app->getAppProperties().setIntPropertyAlwaysNotify (page, Ids::NextPageToShow);

        // The admin flag comes from the platform layer, as the pages read it from the runtime
        // tree.
        app->getRuntimeProperties().setBoolPropertyAlwaysNotify (platform.isRunningElevated(), Ids::AdminPermissions);

        // The before hook runs while no page exists, so the page finds these values in the runtime
        // tree when it is created.
        if (before)
            before (app->getRuntimeProperties());

        // The UI is built only after mode, page and runtime values are in place.
        ui = std::make_unique<UI> (*app, 30);

        // The after hook runs once the page exists, so its changes reach a page that is already
        // showing, as the log lines of the progress scene do.
        if (after)
            after (app->getRuntimeProperties());

        addAndMakeVisible (*ui);
        // The scene takes the UI's own size.
        setSize (ui->getWidth(), ui->getHeight());
    }

    // The UI goes before the application it refers to, and both go before the sandbox folder is
    // deleted.
    ~InstallerScene() override
    {
        ui.reset();
        app.reset();
        sandbox.deleteRecursively();
    }

private:
    // Declared first, since the platform is built from it in the initialiser list.
    const juce::File sandbox;
    ZibWorks::PosixPlatform platform;
    std::unique_ptr<ZibWorks::AppInstaller> app;
    std::unique_ptr<UI> ui;
};

// Each line first clears the property and then sets it, so two equal lines in a row still each
// change the value.
void logLines (RuntimeProperties& runtime, const juce::StringArray& lines)
{
    for (const auto& line : lines)
    {
        runtime.setStringProperty ({}, Ids::LastLogMessage);
        runtime.setStringProperty (line, Ids::LastLogMessage);
    }
}

// The arguments are captured by value, so each call of the returned factory builds a fresh scene
// from the same mode and page.
template <typename... Args>
std::function<std::unique_ptr<juce::Component>()> scene (Args... args)
{
    return [args...] { return std::make_unique<InstallerScene> (args...); };
}

const KestraTools::SceneRegistration installWelcome{"installer-welcome-install",
                                                    scene (AppProperties::installMode, AppProperties::welcomePage)};
const KestraTools::SceneRegistration uninstallWelcome{"installer-welcome-uninstall",
                                                      scene (AppProperties::uninstallMode, AppProperties::welcomePage)};
const KestraTools::SceneRegistration modify{"installer-modify",
                                            scene (AppProperties::modifyMode, AppProperties::modifyPage)};

// The install page with four log lines sent after the page shows, and no before hook.
const KestraTools::SceneRegistration progress{
    "installer-progress", []
    {
        return std::make_unique<InstallerScene> (
            AppProperties::installMode, AppProperties::installPage, nullptr,
            [] (RuntimeProperties& runtime)
            {
                logLines (runtime,
                          {"Installing KESTRA LT v1.0.3", "Installing Brenmoor - KESTRA LT.vst3...", "   >> Success!",
                           "Skipping Brenmoor - KESTRA LT.aaxplugin: not available on this platform"});
            });
    }};

// The result page with no installation errors set.
const KestraTools::SceneRegistration resultDone{"installer-result-done",
                                                scene (AppProperties::installMode, AppProperties::resultPage)};

// The errors are set before the page is made, so the result page is built with them.
const KestraTools::SceneRegistration resultErrors{
    "installer-result-errors", []
    {
        return std::make_unique<InstallerScene> (
            AppProperties::installMode, AppProperties::resultPage,
            [] (RuntimeProperties& runtime)
            {
                runtime.setInstallationErrors ({"Error installing /home/user/.vst3/Brenmoor - KESTRA LT.vst3.",
                                                "System message: Failed to create /home/user/.vst3: File exists"});
            });
    }};

// More errors than the list shows: it ends above the button and scrolls.
const KestraTools::SceneRegistration resultManyErrors{
    "installer-result-errors-long", []
    {
        // Three folders give three errors of three lines each, and one more line makes four
        // errors, more than the list can show at once.
        return std::make_unique<InstallerScene> (
            AppProperties::installMode, AppProperties::resultPage,
            [] (RuntimeProperties& runtime)
            {
                juce::StringArray errors;

                for (const auto* folder : {"/home/user/.vst3", "/home/user/plug-ins/vst3", "/media/user/studio/vst3"})
                    errors.add (juce::String ("Error installing ") + folder
                                + ".\nMake sure that the folder can be written and the disk is not full, then run "
                                  "the installer again.\nSystem message: Failed to create "
                                + folder + ": Permission denied");

                // A last, single-line error after the three long ones.
                errors.add ("Stopped by SIGINT: nothing changed");
                runtime.setInstallationErrors (errors);
            });
    }};

const KestraTools::SceneRegistration overlay{"installer-waiting-overlay", []
                                             {
                                                 auto waiting = std::make_unique<QZ::WaitingOverlay>();
                                                 // Given a size first, so show has an area to draw
                                                 // in.
                                                 waiting->setSize (200, 200);
                                                 waiting->show ("Please wait...", true);

                                                 // Twelve direct timer callbacks move the animation
                                                 // forward with no running timer, so the capture
                                                 // shows it part-way through.
                                                 for (int tick = 0; tick < 12; ++tick)
                                                     waiting->timerCallback();

                                                 return waiting;
                                             }};
} // namespace
