#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Tessavon::FxRack
{
/** An editor value kept on the processing side under its control's name, so that it outlives
    the editor and travels with the saved state. An editor attaches its control; from then on the
    entry follows the control through its listener, and a value restored later is shown in it.

    Threads: `setValue` and `readValue` may be called from any thread; the control is touched
    only on the message thread (a value set elsewhere reaches it through a posted call that does
    nothing once the entry is gone; off the message thread `readValue` answers the stored value,
    which the control's listener keeps current). Attaching and the listener callbacks run on the
    message thread. */
class SavedStateUiComponent : public juce::Slider::Listener,
                              public juce::ComboBox::Listener,
                              public juce::Button::Listener
{
public:
    /** A control of another kind that takes part: it reports its value and shows a given one. */
    class ValueProvider
    {
    public:
        virtual ~ValueProvider() = default;
        virtual float getSavedValue() const = 0;
        /** `flags` is always 0. */
        virtual void setSavedValue (float value, int flags) = 0;
    };

    explicit SavedStateUiComponent (const juce::String& name);
    ~SavedStateUiComponent() override;

    /** Binds the entry to a control (taking its name): a stored value is shown in it, otherwise
        the control's value is taken. */
    void attachComponent (juce::Component* control);

    /** Stores a value and shows it in the attached control (now on the message thread, posted
        from any other). */
    void setValue (float newValue, juce::Component* unused = nullptr);

    /** The value to save now. */
    float readValue() const;

    /** Shows the value in the attached control. Message thread. */
    void applyValue (float value);

    const juce::String& getName() const noexcept { return name; }
    bool hasStoredValue() const noexcept { return hasValue.load(); }

    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

private:
    float readControl() const;
    void store (float newValue) noexcept;

    juce::WeakReference<juce::Component> control;
    std::atomic<float> value{0.0f};
    juce::String name;
    std::atomic<bool> hasValue{false};

    JUCE_DECLARE_WEAK_REFERENCEABLE (SavedStateUiComponent)
    JUCE_DECLARE_NON_COPYABLE (SavedStateUiComponent)
};
} // namespace Tessavon::FxRack
