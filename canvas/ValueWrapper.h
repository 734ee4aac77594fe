#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>

namespace Tessavon::Pellomir
{
/** Follows a juce::Value, keeping a copy that any thread may read and telling `onChange` on the
    message thread when it changes. The value is read and written on the message thread. */
template <typename Type>
class ValueWrapper : public juce::Value::Listener
{
public:
    ValueWrapper() { value.addListener (this); }
    ~ValueWrapper() override { value.removeListener (this); }

    /** Follows the given value from now on and reads it once. */
    void referTo (const juce::Value& source)
    {
        value.referTo (source);
        current.store (static_cast<Type> (value.getValue()));
    }

    void set (Type newValue) { value = newValue; }
    Type get() const noexcept { return current.load(); }

    void valueChanged (juce::Value&) override
    {
        const auto newValue = static_cast<Type> (value.getValue());
        current.store (newValue);

        if (onChange)
            onChange (newValue);
    }

    std::function<void (Type)> onChange;
    juce::Value value;
    std::atomic<Type> current{};

    JUCE_DECLARE_NON_COPYABLE (ValueWrapper)
};
} // namespace Tessavon::Pellomir
