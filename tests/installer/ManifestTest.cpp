/*
 * Tests ManifestProperties as a reader over a manifest ValueTree. It covers the shipped manifest's
 * values, how version texts pack into numbers, and how attribute texts become flags, lists and
 * orders. It also covers the search for the OpenGL option, edits of objects matched by path, and
 * behaviour over an absent tree. Small manifests are built from XML text and wrapped over
 * ManifestProperties(false), which on its own reports version number 0.
 */
#include "InstallerFixture.h"
#include "installer/InstallerVocabulary.h"
#include "installer/ManifestProperties.h"

#include <gtest/gtest.h>

namespace ManifestTest
{
namespace Ids = ZibWorks::Ids;

/** A manifest wrapper over the document. */
std::unique_ptr<ManifestProperties> wrap (const juce::String& xml)
{
    auto manifest = std::make_unique<ManifestProperties> (false);
    const auto parsed = juce::parseXML (xml);
    // Unparsable text gives an invalid ValueTree, which the last test relies on.
    manifest->setValueTree (parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree());
    return manifest;
}

juce::String withObjects (const juce::String& objects)
{
    // Holds only a name, a version and the Objects element, so everything an object has beyond
    // what is given comes from defaults.
    return "<Manifest AppName=\"P\" AppVersion=\"1\"><Objects>" + objects + "</Objects></Manifest>";
}
} // namespace ManifestTest

using namespace ManifestTest;

TEST (ManifestProperties, ShippedManifestDescribesTheTwoBundles)
{
    std::unique_ptr<ManifestProperties> loaded;
    const auto output = KestraTest::captureOutput ([&loaded] { loaded = std::make_unique<ManifestProperties> (true); });
    EXPECT_EQ (output, ""); // the log is the run's, not the manifest's
    const auto& manifest = *loaded;

    EXPECT_EQ (manifest.getAppName(), "KESTRA LT");
    EXPECT_EQ (manifest.getAppVersion(), "1.0.3");
    EXPECT_EQ (manifest.getCompanyName(), "Brenmoor");
    // "1.0.3" packs to 1 * 65536 + 0 * 256 + 3 = 65539.
    EXPECT_EQ (manifest.getAppVersionNumber(), 65539);
    EXPECT_FALSE (manifest.hasOpenGLOption());
    EXPECT_FALSE (manifest.getOpenGLOptionDefault());

    const auto uuid = manifest.getStringProperty (Ids::AppUuid);
    EXPECT_EQ (uuid.length(), 32);
    EXPECT_TRUE (uuid.containsOnly ("0123456789abcdef"));

    const auto objects = manifest.getObjects();
    ASSERT_EQ (objects.size(), 2);

    const struct
    {
        const char* name;
        bool main;
        const char* path;
    } expected[] = {
        {"Brenmoor - KESTRA LT.vst3", true, "C:/Program Files/Common Files/VST3"},
        {"Brenmoor - KESTRA LT.aaxplugin", false, "C:/Program Files/Common Files/Avid/Audio/Plug-Ins"},
    };

    for (int i = 0; i < 2; ++i)
    {
        const auto& o = objects.getReference (i);
        SCOPED_TRACE (o.objectName);
        EXPECT_EQ (o.objectName, expected[i].name);
        EXPECT_EQ (o.objectPath, juce::String (expected[i].name) + ".zip");
        EXPECT_EQ (o.isMainApplication, expected[i].main);
        EXPECT_FALSE (o.isUninstaller);
        EXPECT_TRUE (o.visible);
        EXPECT_FALSE (o.allowUserPath);
        EXPECT_TRUE (o.installationOptional);
        EXPECT_TRUE (o.defaultSelection);
        EXPECT_EQ (o.defaultInstallPath, expected[i].path);
        EXPECT_FALSE (o.runPostInstall);
        EXPECT_EQ (o.postInstallArgs, "");
        EXPECT_FALSE (o.preventUninstall);
        EXPECT_FALSE (o.createUninstallBatScript);
        EXPECT_EQ (o.uninstallOptionId, "");
        EXPECT_EQ (o.uninstallOptionLabel, "");
        EXPECT_FALSE (o.uninstallOptionDefaultSelection);
        EXPECT_TRUE (o.uninstallOptionRequires.isEmpty());
        // An object without uninstallOrder gets 1000, as the conversion test also shows.
        EXPECT_EQ (o.uninstallOrder, 1000);
        EXPECT_FALSE (o.runPreUninstall);
        EXPECT_EQ (o.preUninstallArgs, "");
    }
}

TEST (ManifestProperties, VersionNumbers)
{
    const auto number = [] (const juce::String& version)
    { return wrap ("<Manifest AppVersion=\"" + version + "\"/>")->getAppVersionNumber(); };

    // Each part takes a byte: with up to three parts the value is major * 65536 + minor * 256 +
    // patch, so "2" gives 131072. A fourth part shifts the first three up a byte, parts past the
    // fourth are ignored, and empty text gives 0.
    EXPECT_EQ (number ("1.0"), 65536);
    EXPECT_EQ (number ("2"), 131072);
    EXPECT_EQ (number (""), 0);
    EXPECT_EQ (number ("1.2.3.4"), ((1 * 65536 + 2 * 256 + 3) * 256 + 4));
    EXPECT_EQ (number ("1.2.3.4.5"), number ("1.2.3.4"));
    // Commas also separate parts, spaces around a part are ignored, and an empty part is dropped:
    // " 1 , 0 ,, 3" reads as 1, 0, 3, which gives 65539 and not the four-part value.
    EXPECT_EQ (number (" 1 , 0 ,, 3"), 65539);
    EXPECT_EQ (ManifestProperties (false).getAppVersionNumber(), 0);
}

TEST (ManifestProperties, AttributeTextsAreConverted)
{
    // "true" and "yes" count in any case and after trimming, as do the numbers 1 and 2; "0", "on",
    // empty text and a void var are false.
    for (const auto* text : {"TRUE", "yes", "1", " true ", "Yes", "2"})
        EXPECT_TRUE (ManifestProperties::readFlag (juce::String (text))) << text;

    for (const auto* text : {"0", "false", "no", "", "on"})
        EXPECT_FALSE (ManifestProperties::readFlag (juce::String (text))) << text;

    EXPECT_FALSE (ManifestProperties::readFlag (juce::var()));

    // uninstallOptionRequires splits on commas and semicolons, trimming parts and dropping empty
    // ones. A non-numeric uninstallOrder reads as 0 rather than the default 1000. The Plugin child
    // is still listed, so the object list is not limited to Object elements.
    const auto manifest = wrap (withObjects (R"(<Object objectPath="a" uninstallOptionRequires=" a, b;;c ;"/>)"
                                             R"(<Object objectPath="b" uninstallOrder="first"/>)"
                                             R"(<Plugin objectPath="c" uninstallOrder="7"/>)"));
    const auto objects = manifest->getObjects();
    ASSERT_EQ (objects.size(), 3);
    EXPECT_EQ (objects[0].uninstallOptionRequires, juce::StringArray ({"a", "b", "c"}));
    EXPECT_EQ (objects[0].uninstallOrder, 1000);
    EXPECT_EQ (objects[1].uninstallOrder, 0);
    EXPECT_EQ (objects[2].objectPath, "c");
    EXPECT_EQ (objects[2].uninstallOrder, 7);
}

TEST (ManifestProperties, OpenGLOptionIsFoundAnywhereBelowTheRoot)
{
    // The option sits two levels below PostRun and an unrelated PreRun sibling follows, so the
    // search has to go below the root's direct children.
    const auto manifest =
        wrap (R"(<Manifest><PostRun><Deep><HasOpenGLOption value="yes" defaultValue="1"/></Deep></PostRun>)"
              R"(<PreRun/></Manifest>)");

    EXPECT_TRUE (manifest->hasOpenGLOption());
    EXPECT_TRUE (manifest->getOpenGLOptionDefault());
    EXPECT_FALSE (wrap ("<Manifest/>")->hasOpenGLOption());
}

TEST (ManifestProperties, ObjectsAreChangedByTheirExactPath)
{
    const auto manifest = wrap (withObjects (R"(<Object objectPath="a.zip"/><Object objectPath="b.zip"/>)"));
    int changes = 0;

    struct Counter : juce::ValueTree::Listener
    {
        explicit Counter (int& c)
            : count (c)
        {
        }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++count; }
        int& count;
    } counter (changes);

    // The returned tree shares its data with the wrapper's, so this listener hears edits made
    // through the wrapper.
    auto tree = manifest->getValueTree();
    tree.addListener (&counter);

    // Paths match exactly and case-sensitively, so "B.zip" and "A.zip" touch nothing and the count
    // stays 0.
    manifest->setObjectInstallPath ("B.zip", "/nowhere");
    manifest->removeObject ("A.zip");
    EXPECT_EQ (changes, 0);

    manifest->setObjectInstallPath ("b.zip", "/chosen");
    manifest->removeObject ("a.zip");
    // One property change for the new path and one child removal.
    EXPECT_EQ (changes, 2);

    const auto objects = manifest->getObjects();
    ASSERT_EQ (objects.size(), 1);
    EXPECT_EQ (objects[0].defaultInstallPath, "/chosen");
    tree.removeListener (&counter);
}

TEST (ManifestProperties, WithoutATreeEverythingIsEmpty)
{
    const auto manifest = wrap ("<Manifest unclosed");

    EXPECT_TRUE (manifest->isEmpty());
    EXPECT_TRUE (manifest->getObjects().isEmpty());
    EXPECT_EQ (manifest->getAppName(), "");
    // Neither edit has an object to find; the test only requires that both return.
    manifest->removeObject ("x");
    manifest->setObjectInstallPath ("x", "y");
}
