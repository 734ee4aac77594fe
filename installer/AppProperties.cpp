/*
 * Wraps the installer's "AppProperties" tree: it reads the next page and the operation mode as
 * ints, and turns changes to those two properties into calls of the optional callbacks.
 */
#include "installer/AppProperties.h"

#include "installer/InstallerVocabulary.h"

AppProperties::AppProperties()
    : ValueTreeWrapper (ZibWorks::Ids::AppProperties)
{
}

// Always-notify setters make listeners hear these defaults even when the values are unchanged.
void AppProperties::setDefaultProperties()
{
    setIntPropertyAlwaysNotify (welcomePage, ZibWorks::Ids::NextPageToShow);
    setIntPropertyAlwaysNotify (installMode, ZibWorks::Ids::OperationMode);
}

int AppProperties::getNextPageToShow() const
{
    return getIntProperty (ZibWorks::Ids::NextPageToShow);
}

int AppProperties::getOperationMode() const
{
    return getIntProperty (ZibWorks::Ids::OperationMode);
}

void AppProperties::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Any other property change calls nothing; an unset callback is skipped.
    if (property == ZibWorks::Ids::NextPageToShow)
    {
        if (onNextPageToShowChanged)
            onNextPageToShowChanged ((PageType) getNextPageToShow());
    }
    else if (property == ZibWorks::Ids::OperationMode)
    {
        if (onOperationModeChanged)
            onOperationModeChanged (getOperationMode());
    }
}
