/*
 * Drives the X server through XTEST and reads its pixels. The constructor keeps a display
 * connection only when DISPLAY is set, the server opens and XTEST is present; otherwise every
 * action returns at once. Each pointer and key action sends one fake event, then flushAndSettle
 * syncs with the server and runs the message loop for settleMs, so that windows handle and draw
 * it. click, drag and typeKey compose the single actions, and captureSettled repeats capture until
 * the pixels stop changing.
 */
#include "support/ScreenDriver.h"
#include "support/ImageDifference.h"
#include "support/MessagePump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace KestraTest
{
ScreenDriver::ScreenDriver()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Without XTEST the connection is closed again, so display being non-null means that events
    // can be faked.
    if (!XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
    }
}

ScreenDriver::~ScreenDriver()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

juce::Rectangle<int> ScreenDriver::designToScreen (const juce::Component& window, juce::Rectangle<float> designArea,
                                                   float designWidth)
{
    // A window 1208 wide showing a 604-wide design scales by 2, so design point (10, 20) in a
    // window at screen (100, 50) lands at (120, 90).
    const auto scale = (float) window.getWidth() / designWidth;
    return (designArea * scale).translated ((float) window.getScreenX(), (float) window.getScreenY()).toNearestInt();
}

juce::Point<int> ScreenDriver::designToScreen (const juce::Component& window, juce::Point<float> designPoint,
                                               float designWidth)
{
    const auto scale = (float) window.getWidth() / designWidth;
    return (designPoint * scale + window.getScreenPosition().toFloat()).roundToInt();
}

void ScreenDriver::flushAndSettle() const
{
    if (display == nullptr)
        return;

    // XSync waits until the server has processed every request sent so far, so the pumped messages
    // include the events just faked.
    XSync (display, False);
    pumpMessagesFor (settleMs);
}

void ScreenDriver::moveTo (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;

    // Screen -1 means the pointer's current screen.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    flushAndSettle();
}

void ScreenDriver::pressButton (int button)
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    flushAndSettle();
}

void ScreenDriver::releaseButton (int button)
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    flushAndSettle();
}

void ScreenDriver::click (juce::Point<int> screenPosition, int button)
{
    moveTo (screenPosition);
    pressButton (button);
    releaseButton (button);
}

void ScreenDriver::drag (juce::Point<int> from, juce::Point<int> to, int steps, int button)
{
    moveTo (from);
    pressButton (button);

    // Steps below 1 count as 1, and i ends at steps, so the last move reaches `to` exactly: from
    // (0, 0) to (10, 0) in 5 steps visits x = 2, 4, 6, 8, 10.
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
    {
        const auto t = (float) i / (float) juce::jmax (1, steps);
        moveTo (from + ((to - from).toFloat() * t).roundToInt());
    }

    releaseButton (button);
}

void ScreenDriver::sendKey (const juce::String& keySymbolName, bool down)
{
    if (display == nullptr)
        return;

    const auto symbol = XStringToKeysym (keySymbolName.toRawUTF8());
    // An unknown name gives NoSymbol, and a key symbol with no key on the server's keyboard gives
    // keycode 0; either way no event is sent.
    const auto code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;

    if (code == 0)
        return;

    XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
    flushAndSettle();
}

void ScreenDriver::pressKey (const juce::String& keySymbolName)
{
    sendKey (keySymbolName, true);
}

void ScreenDriver::releaseKey (const juce::String& keySymbolName)
{
    sendKey (keySymbolName, false);
}

void ScreenDriver::typeKey (const juce::String& keySymbolName)
{
    pressKey (keySymbolName);
    releaseKey (keySymbolName);
}

juce::Image ScreenDriver::capture (juce::Rectangle<int> screenArea) const
{
    if (display == nullptr || screenArea.isEmpty())
        return {};

    // Syncing first makes drawing requests already sent reach the screen before it is read.
    XSync (display, False);
    auto* shot =
        XGetImage (display, DefaultRootWindow (display), screenArea.getX(), screenArea.getY(),
                   (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);

    if (shot == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false);

    for (int y = 0; y < screenArea.getHeight(); ++y)
        for (int x = 0; x < screenArea.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (shot, x, y);
            // Each channel is masked out of the server pixel and shifted into a byte; the result
            // is opaque RGB.
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> 16),
                                            (juce::uint8) ((pixel & shot->green_mask) >> 8),
                                            (juce::uint8) (pixel & shot->blue_mask)));
        }

    XDestroyImage (shot);
    return image;
}

juce::Image ScreenDriver::captureSettled (juce::Rectangle<int> screenArea) const
{
    constexpr juce::uint32 stillForMs = 100;
    auto last = capture (screenArea);
    auto sameSince = juce::Time::getMillisecondCounter();

    // Any change in a new capture makes it the latest one and restarts the 100 ms still period;
    // after 10 s the latest capture is returned whether or not it has settled.
    pumpMessagesUntil (
        [&]
        {
            auto now = capture (screenArea);

            if (imageDifference (now, last) > 0.0f)
            {
                last = now;
                sameSince = juce::Time::getMillisecondCounter();
            }

            return juce::Time::getMillisecondCounter() - sameSince >= stillForMs;
        },
        10000);

    return last;
}
} // namespace KestraTest
