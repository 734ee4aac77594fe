#pragma once

#include "common/ValueTreeWrapper.h"

/** The installer's manifest: the embedded "Manifest.xml" parsed into a tree of type "Manifest", or
    the run's working copy of it under the application tree.

    Every walk or change of the object list holds the manifest lock, one process-wide recursive lock
    that the pages and the worker share; the getters of the root's texts and of the version number
    read without it. Any thread, under that rule.
*/
class ManifestProperties : public ValueTreeWrapper
{
public:
    /** One installable object as the manifest describes it. */
    struct ObjectInfo
    {
        juce::String objectName;
        juce::String objectPath;
        bool isMainApplication = false;
        bool isUninstaller = false;
        bool visible = false;
        bool allowUserPath = false;
        bool installationOptional = false;
        bool defaultSelection = false;
        juce::String defaultInstallPath;
        bool runPostInstall = false;
        juce::String postInstallArgs;
        bool preventUninstall = false;
        bool createUninstallBatScript = false;
        juce::String uninstallOptionId;
        juce::String uninstallOptionLabel;
        bool uninstallOptionDefaultSelection = false;
        juce::StringArray uninstallOptionRequires;
        int uninstallOrder = defaultUninstallOrder;
        bool runPreUninstall = false;
        juce::String preUninstallArgs;

        static constexpr int defaultUninstallOrder = 1000;
    };

    /** With loadResource, parses the embedded manifest and echoes its text on standard output (every
        loading construction does); without it, wraps nothing until setValueTree. */
    explicit ManifestProperties (bool loadResource);
    ~ManifestProperties() override;

    /** The lock that guards every manifest tree. */
    static juce::CriticalSection& getLock();

    /** One record per child of "Objects", in document order; empty without objects or tree. */
    juce::Array<ObjectInfo> getObjects() const;

    /** Sets "defaultInstallPath" of the first object with that exact "objectPath". */
    void setObjectInstallPath (const juce::String& objectPath, const juce::String& path);

    /** Removes the first object with that exact "objectPath". */
    void removeObject (const juce::String& objectPath);

    juce::String getAppName() const;
    juce::String getAppVersion() const;
    juce::String getCompanyName() const;

    /** The version as one number: a * 65536 + b * 256 + c, then * 256 + d when there is a fourth
        part (1.0.3 gives 65539). */
    int getAppVersionNumber() const;

    /** Whether the welcome page offers the OpenGL choice, and its initial state: the first
        "HasOpenGLOption" anywhere below the root. */
    bool hasOpenGLOption() const;
    bool getOpenGLOptionDefault() const;

    /** The parts of a version text split at "," and ".", trimmed, empty parts dropped. */
    static juce::StringArray splitVersionString (const juce::String& version);

    /** Text conversions of the manifest's attributes: a flag is true for a non-zero integer or for
        "true" or "yes" in any case; a number is the leading integer (0 when there is none); a list
        is split at "," and ";", trimmed, empty pieces dropped. */
    static bool readFlag (const juce::var& value);
    static int readNumber (const juce::var& value, int whenAbsent);
    static juce::StringArray readList (const juce::var& value);

    /** The record of one object node. */
    static ObjectInfo readObject (const juce::ValueTree& object);

    /** The embedded manifest's text. */
    static juce::String getEmbeddedText();

protected:
    void setDefaultProperties() override {}
};
