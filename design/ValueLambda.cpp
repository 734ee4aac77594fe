/*
 * Runs onChange on each change of one juce::Value, registering at construction and unregistering
 * at destruction.
 */
#include "design/ValueLambda.h"

namespace Mavrel
{
ValueLambda::ValueLambda (juce::Value& valueToListenTo)
    : value (valueToListenTo)
{
    value.addListener (this);
}

ValueLambda::~ValueLambda()
{
    value.removeListener (this);
}

void ValueLambda::valueChanged (juce::Value& changedValue)
{
    if (onChange)
        onChange (changedValue);
}
} // namespace Mavrel
