/*
 * Provides test scaffolding for the installer application. TestWorker runs a given body in place
 * of the install worker and records pauses instead of waiting. InstallerFixture gives each test a
 * new temporary folder with a FakePlatform rooted there, and builds AppInstaller objects whose
 * quit and exit callbacks are counted. It also writes and reads the saved state file.
 */
#include "InstallerFixture.h"

#include "common/BinaryValueTreeGuard.h"
#include "installer/InstallerVocabulary.h"

namespace KestraTest
{
TestWorker::TestWorker (ZibWorks::AppInstaller& owner, Body workerBody)
    : InstallerProcess (owner)
    , body (std::move (workerBody))
{
}

TestWorker::~TestWorker()
{
    // The worker is stopped here, before its body and other members are destroyed.
    stopWorker();
}

void TestWorker::run()
{
    if (body)
        body (*this);
}

void TestWorker::pause (int milliseconds)
{
    // The pause is recorded and not waited out, so tests can check delays without time passing.
    pauses.add (milliseconds);
}

InstallerFixture::InstallerFixture()
    : folder (juce::File::createTempFile ("installer-test"))
    , platform (folder)
{
    // createTempFile only picks an unused name, and this line makes that name a folder.
    folder.createDirectory();

    // An application object may be made only where a program could make one.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
}

InstallerFixture::~InstallerFixture()
{
    folder.deleteRecursively();
}

std::unique_ptr<ZibWorks::AppInstaller> InstallerFixture::makeApp (ZibWorks::AppInstaller::WorkerFactory workers,
                                                                   int windowMode)
{
    // Quits are counted and exit codes are collected, so tests can check both after the
    // application acts.
    QZ::ZibApp::Environment environment{platform, [this] { ++quits; }, [this] (int code) { exitCodes.add (code); },
                                        false};
    return std::make_unique<ZibWorks::AppInstaller> (environment, std::move (workers), windowMode);
}

ZibWorks::AppInstaller::WorkerFactory InstallerFixture::workersRunning (TestWorker::Body body)
{
    // The factory ignores its int argument and makes a new worker running the same body on each
    // call.
    return [body] (ZibWorks::AppInstaller& owner, int) { return std::make_unique<TestWorker> (owner, body); };
}

juce::File InstallerFixture::stateFile() const
{
    return platform.userAppData.getChildFile ("Brenmoor/KESTRA LT Installer/AppProperties.properties");
}

void InstallerFixture::writeStateFile (int page, int mode, const juce::String& token,
                                       const std::function<void (juce::ValueTree&)>& edit) const
{
    namespace Ids = ZibWorks::Ids;
    juce::ValueTree app (Ids::AppProperties);
    app.setProperty (Ids::NextPageToShow, page, nullptr);
    app.setProperty (Ids::OperationMode, mode, nullptr);

    // An empty token leaves ResumeToken unset, so a test can write a state without one.
    if (token.isNotEmpty())
        app.setProperty (Ids::ResumeToken, token, nullptr);

    auto manifest = juce::ValueTree::fromXml (*juce::parseXML (ManifestProperties::getEmbeddedText()));

    if (edit)
        edit (manifest);

    app.appendChild (manifest, nullptr);
    stateFile().getParentDirectory().createDirectory();
    juce::FileOutputStream out (stateFile());
    // Position and truncation replace any earlier contents, so a shorter state leaves no old bytes
    // at the end of the file.
    out.setPosition (0);
    out.truncate();
    app.writeToStream (out);
}

juce::ValueTree InstallerFixture::readStateFile() const
{
    juce::MemoryBlock bytes;
    stateFile().loadFileAsData (bytes);
    return Tessavon::BinaryValueTreeGuard::read (bytes);
}

juce::String captureOutput (const std::function<void()>& function)
{
    ::testing::internal::CaptureStdout();
    function();
    return ::testing::internal::GetCapturedStdout();
}
} // namespace KestraTest
