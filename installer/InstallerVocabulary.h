/*
 * Gives the tree types, property names, switches and environment variable the installer shares one
 * definition each, so the manifest reader, the checker and the pages spell them alike. The
 * identifiers are inline objects, so each is a single object across all translation units. Ids
 * holds the tree and property names, grouped by the tree that carries them. Texts holds the plain
 * strings used in file names and on the command line.
 */
#pragma once

#include <juce_core/juce_core.h>

// Names of the installer's trees and properties, of its manifest document and of its switches.
namespace ZibWorks::Ids
{
// Application tree
inline const juce::Identifier AppProperties{"AppProperties"};
// The page index the pages switch to; finish writes the result page here.
inline const juce::Identifier NextPageToShow{"NextPageToShow"};
inline const juce::Identifier OperationMode{"OperationMode"};
inline const juce::Identifier ResumeToken{"ResumeToken"};

// Runtime tree
inline const juce::Identifier RuntimeProperties{"RuntimeProperties"};
inline const juce::Identifier AdminPermissions{"AdminPermissions"};
inline const juce::Identifier ChangePage{"ChangePage"};
// showLogLine sets this empty and then to the line, so a repeated line still counts as a change.
inline const juce::Identifier LastLogMessage{"LastLogMessage"};
// Receives the run's errors through writeErrorsToRuntimeProperties, before the end is handled.
inline const juce::Identifier InstallationErrors{"InstallationErrors"};
// When true, finish prints the closing lines, pauses and forces the exit instead of showing the
// result page.
inline const juce::Identifier RunningHeadless{"RunningHeadless"};

// Manifest document
inline const juce::Identifier Manifest{"Manifest"};
// ManifestCheck refuses a manifest unless AppName and AppVersion are non-empty and AppUuid is 32
// hexadecimal digits.
inline const juce::Identifier AppName{"AppName"};
inline const juce::Identifier AppVersion{"AppVersion"};
inline const juce::Identifier AppUuid{"AppUuid"};
inline const juce::Identifier CompanyName{"CompanyName"};
inline const juce::Identifier WebLink{"WebLink"};
inline const juce::Identifier PreRun{"PreRun"};
// hasOpenGLOption and getOpenGLOptionDefault read the value and defaultValue properties of a node
// of this type.
inline const juce::Identifier HasOpenGLOption{"HasOpenGLOption"};
inline const juce::Identifier value{"value"};
inline const juce::Identifier defaultValue{"defaultValue"};
inline const juce::Identifier Objects{"Objects"};
inline const juce::Identifier Object{"Object"};
// objectName, objectPath and defaultInstallPath must be non-empty in every Object. objectPath is
// also the key that setObjectInstallPath and removeObject match on.
inline const juce::Identifier objectName{"objectName"};
// Flags like this one are read by readFlag: a nonzero number, true or yes in any case means set,
// and anything else or absent means clear.
inline const juce::Identifier isMainApplication{"isMainApplication"};
inline const juce::Identifier isUninstaller{"isUninstaller"};
inline const juce::Identifier objectPath{"objectPath"};
inline const juce::Identifier visible{"visible"};
inline const juce::Identifier allowUserPath{"allowUserPath"};
inline const juce::Identifier installationOptional{"installationOptional"};
inline const juce::Identifier defaultSelection{"defaultSelection"};
inline const juce::Identifier defaultInstallPath{"defaultInstallPath"};
inline const juce::Identifier runPostInstall{"runPostInstall"};
inline const juce::Identifier postInstallArgs{"postInstallArgs"};
inline const juce::Identifier preventUninstall{"preventUninstall"};
inline const juce::Identifier createUninstallBatScript{"createUninstallBatScript"};
inline const juce::Identifier uninstallOptionId{"uninstallOptionId"};
inline const juce::Identifier uninstallOptionLabel{"uninstallOptionLabel"};
inline const juce::Identifier uninstallOptionDefaultSelection{"uninstallOptionDefaultSelection"};
// Read as a list split on commas and semicolons, with pieces trimmed and empty ones dropped.
inline const juce::Identifier uninstallOptionRequires{"uninstallOptionRequires"};
// Read as a number; when absent it is ObjectInfo::defaultUninstallOrder, and text that is not a
// number reads as 0.
inline const juce::Identifier uninstallOrder{"uninstallOrder"};
inline const juce::Identifier runPreUninstall{"runPreUninstall"};
inline const juce::Identifier preUninstallArgs{"preUninstallArgs"};
inline const juce::Identifier PostRun{"PostRun"};
inline const juce::Identifier SelectedUninstallOptions{"SelectedUninstallOptions"};
} // namespace ZibWorks::Ids

namespace ZibWorks::Texts
{
/** File-name mark of the payload's pieces. */
inline constexpr const char* payloadChunkSuffix = ".zibChunk";

/** Command-line switches. */
inline constexpr const char* headlessSwitch = "--headless";
inline constexpr const char* uninstallSwitch = "--uninstall";
// These two switches end in "=" because their value follows in the same argument.
inline constexpr const char* resumeSwitch = "--resume=";
inline constexpr const char* sandboxSwitch = "--sandbox=";

/** Environment variable that names a sandbox folder. */
inline constexpr const char* sandboxVariable = "KESTRA_INSTALLER_SANDBOX";
} // namespace ZibWorks::Texts
