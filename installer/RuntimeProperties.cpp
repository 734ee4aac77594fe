/*
 * Holds the runtime tree and turns changes of three of its properties into the owner's optional
 * callbacks. The error list and the headless flag raise no callback here.
 */
#include "installer/RuntimeProperties.h"

#include "installer/InstallerVocabulary.h"

RuntimeProperties::RuntimeProperties()
    : ValueTreeWrapper (ZibWorks::Ids::RuntimeProperties)
{
}

void RuntimeProperties::setDefaultProperties()
{
    setBoolPropertyAlwaysNotify (false, ZibWorks::Ids::AdminPermissions);
    // The defaults include a page flip, so resetting the tree also fires onPageChangeRequested
    // once a listener is set.
    triggerPageChange();
    setInstallationErrors ({});
    setBoolPropertyAlwaysNotify (false, ZibWorks::Ids::RunningHeadless);
}

bool RuntimeProperties::getAdminPermissions() const
{
    return getBoolProperty (ZibWorks::Ids::AdminPermissions);
}

juce::String RuntimeProperties::getLastLogMessage() const
{
    return getStringProperty (ZibWorks::Ids::LastLogMessage);
}

void RuntimeProperties::triggerPageChange()
{
    // Flipping the stored value guarantees a real change each time: false becomes true, and the
    // next call makes it false again.
    setBoolPropertyAlwaysNotify (!getBoolProperty (ZibWorks::Ids::ChangePage), ZibWorks::Ids::ChangePage);
}

void RuntimeProperties::setInstallationErrors (const juce::StringArray& errors)
{
    // An empty list stores an empty string, and {"a","b"} stores "a;b".
    setStringProperty (errors.joinIntoString (";"), ZibWorks::Ids::InstallationErrors);
}

void RuntimeProperties::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Each callback may be unset and is checked before it is called.
    if (property == ZibWorks::Ids::AdminPermissions)
    {
        if (onAdminPermissionsChanged)
            onAdminPermissionsChanged (getAdminPermissions());
    }
    else if (property == ZibWorks::Ids::ChangePage)
    {
        if (onPageChangeRequested)
            onPageChangeRequested();
    }
    else if (property == ZibWorks::Ids::LastLogMessage)
    {
        if (onLastLogMessageChanged)
            onLastLogMessageChanged (getLastLogMessage());
    }
}
