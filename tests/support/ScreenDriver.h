#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct _XDisplay;

namespace KestraTest
{
/** Drives the virtual X screen as a user does: moves the pointer, presses its buttons and the
    keyboard's keys through the X server (its XTEST extension), and reads the screen's pixels
    back. The events reach every window through the server, those of a hosted plug-in included;
    each action flushes them and then runs the message loop for `settleMs`, so that the windows
    have handled and drawn them. Without a display or XTEST nothing is driven, `isAvailable` is
    false and captures are null images. Message thread only. */
class ScreenDriver
{
public:
    ScreenDriver();
    ~ScreenDriver();

    bool isAvailable() const noexcept { return display != nullptr; }

    /** The screen rectangle of a design rectangle of a window that shows a design `designWidth`
        units wide scaled to its width (the editor's design is 604 wide). */
    static juce::Rectangle<int> designToScreen (const juce::Component& window, juce::Rectangle<float> designArea,
                                                float designWidth = 604.0f);

    /** The same for a design point. */
    static juce::Point<int> designToScreen (const juce::Component& window, juce::Point<float> designPoint,
                                            float designWidth = 604.0f);

    void moveTo (juce::Point<int> screenPosition);
    void pressButton (int button = 1);
    void releaseButton (int button = 1);

    /** Moves there, presses and releases. */
    void click (juce::Point<int> screenPosition, int button = 1);

    /** Presses at `from`, moves to `to` in `steps` equal steps, and releases there. */
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 10, int button = 1);

    /** A key by its X key-symbol name ("Control_L", "Shift_L", "Return", "a"). */
    void pressKey (const juce::String& keySymbolName);
    void releaseKey (const juce::String& keySymbolName);

    /** Presses and releases the key. */
    void typeKey (const juce::String& keySymbolName);

    /** The screen's pixels in the area (opaque RGB), read from the server. */
    juce::Image capture (juce::Rectangle<int> screenArea) const;

    /** The area's pixels once they have stayed the same for 100 ms (at most 10 s), for drawing
        that fades or follows a timer. */
    juce::Image captureSettled (juce::Rectangle<int> screenArea) const;

    int settleMs = 60;

private:
    void flushAndSettle() const;
    void sendKey (const juce::String& keySymbolName, bool down);

    ::_XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScreenDriver)
};
} // namespace KestraTest
