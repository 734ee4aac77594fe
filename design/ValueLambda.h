#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace Mavrel
{
/** Listens to one juce::Value for as long as it lives and runs a function on its changes.
    The value object must outlive the listener; what it refers to may change (juce::Value::referTo
    keeps the registration). Message thread only. */
class ValueLambda : private juce::Value::Listener
{
public:
    explicit ValueLambda (juce::Value& valueToListenTo);
    ~ValueLambda() override;

    /** Runs on every change of the value; nothing happens while it is empty. */
    std::function<void (juce::Value&)> onChange;

private:
    void valueChanged (juce::Value& changedValue) override;

    juce::Value& value;

    JUCE_DECLARE_NON_COPYABLE (ValueLambda)
};
} // namespace Mavrel
