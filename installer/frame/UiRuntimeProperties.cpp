/*
 * Keeps whether the main window is active in the wrapped tree, false by default; setIsActiveWindow
 * passes notifyAll straight to the base class's setter.
 */
#include "installer/frame/UiRuntimeProperties.h"

namespace QZ::Properties
{
UiRuntimeProperties::UiRuntimeProperties()
    : ValueTreeWrapper (type)
{
}

void UiRuntimeProperties::setDefaultProperties()
{
    setBoolPropertyAlwaysNotify (false, isActiveWindow);
}

void UiRuntimeProperties::setIsActiveWindow (bool value, bool notifyAll)
{
    setBoolPropertyAlwaysNotify (value, isActiveWindow, notifyAll);
}

bool UiRuntimeProperties::getIsActiveWindow() const
{
    return getBoolProperty (isActiveWindow);
}
} // namespace QZ::Properties
