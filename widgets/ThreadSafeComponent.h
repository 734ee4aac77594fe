#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace QZ
{
/** Hover and press state of a control that other threads may read, and the observer lists its
    owners append to.

    Message thread: the mouse handlers of the controls, the observer calls and changes to the
    lists (appended after construction, never removed). Any thread: reads of `hovered` and
    `pressed`, which are written with sequentially consistent exchanges. */
class ThreadSafeComponent
{
public:
    virtual ~ThreadSafeComponent() = default;

    /** False when the control or any of its parents is disabled. */
    virtual bool isComponentEnabled() const = 0;
    virtual juce::String getComponentName() const = 0;
    /** The control's bounds in its parent. */
    virtual juce::Rectangle<int> getComponentBounds() const = 0;

    /** Called with true when the mouse enters, false when it leaves. */
    juce::Array<std::function<void (bool)>> hoverObservers;
    /** Called with true on a press and false on a release, with the event's modifier keys. */
    juce::Array<std::function<void (bool, juce::ModifierKeys)>> pressObservers;
    /** Called with true before and false after the control handles a wheel move. */
    juce::Array<std::function<void (juce::MouseWheelDetails, bool)>> wheelObservers;

    std::atomic<bool> hovered{false};
    std::atomic<bool> pressed{false};

protected:
    void notifyHover (bool isOver) const;
    void notifyPress (bool isDown, juce::ModifierKeys modifiers) const;
    void notifyWheel (const juce::MouseWheelDetails& wheel, bool beforeHandling) const;
};
} // namespace QZ
