/*
 * Tests that a GlobalMouseListener forwards each of its nine mouse events to its own callback and
 * to no other, and drops any event whose callback is empty. setOnly installs a single counting
 * callback by index, and sendAll fires all nine events once. The test then checks that only the
 * chosen slot counts one. A last part sends events to a bare listener and to one whose callback
 * was set and then cleared.
 */
#include "canvas/items/GlobalMouseListener.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <array>

namespace MouseToolsTests
{
namespace
{
using Tessavon::Pellomir::Tools::GlobalMouseListener;

constexpr int numCallbacks = 9;
// Names in the same order as the indices setOnly uses, for the trace output.
const char* const callbackNames[numCallbacks] = {"move", "enter", "exit",  "down",   "drag",
                                                 "up",   "double", "wheel", "magnify"};

/** Sets the one callback of the index to count into `calls`; the others stay empty. */
void setOnly (GlobalMouseListener& listener, int index, std::array<int, numCallbacks>& calls)
{
    // The lambda captures calls by reference, so the array must outlive the listener's use of it,
    // which holds within each loop pass.
    const auto counter = [&calls, index] (const juce::MouseEvent&) { ++calls[(size_t) index]; };

    switch (index)
    {
        case 0: listener.onMouseMove = counter; break;
        case 1: listener.onMouseEnter = counter; break;
        case 2: listener.onMouseExit = counter; break;
        case 3: listener.onMouseDown = counter; break;
        case 4: listener.onMouseDrag = counter; break;
        case 5: listener.onMouseUp = counter; break;
        case 6: listener.onMouseDoubleClick = counter; break;
        case 7:
            // A positive deltaY adds 1 and anything else adds 100, so the expected count of one
            // also checks the wheel payload that sendAll passes.
            listener.onMouseWheelMove = [&calls] (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
            { calls[7] += wheel.deltaY > 0.0f ? 1 : 100; };
            break;
        case 8:
            // Likewise, any scale other than the 2.0 that sendAll passes adds 100 instead of 1.
            listener.onMouseMagnify = [&calls] (const juce::MouseEvent&, float scale)
            { calls[8] += scale == 2.0f ? 1 : 100; };
            break;
        default: break;
    }
}

/** Every one of the nine events once. */
void sendAll (juce::MouseListener& listener, const juce::MouseEvent& event)
{
    listener.mouseMove (event);
    listener.mouseEnter (event);
    listener.mouseExit (event);
    listener.mouseDown (event);
    listener.mouseDrag (event);
    listener.mouseUp (event);
    listener.mouseDoubleClick (event);
    listener.mouseWheelMove (event, KestraTest::wheelStep());
    listener.mouseMagnify (event, 2.0f);
}

TEST (MouseTools, EachEventReachesOnlyItsOwnCallbackAndEventsWithoutOneAreDropped)
{
    juce::Component component;
    component.setSize (50, 50);
    const auto event = KestraTest::mouseEventAtCentre (component, KestraTest::leftButton);

    for (int index = 0; index < numCallbacks; ++index)
    {
        SCOPED_TRACE (callbackNames[index]);
        GlobalMouseListener listener;
        std::array<int, numCallbacks> calls{};
        setOnly (listener, index, calls);

        sendAll (listener, event);

        for (int other = 0; other < numCallbacks; ++other)
            EXPECT_EQ (calls[(size_t) other], other == index ? 1 : 0) << callbackNames[other];
    }

    // With nothing set every event is dropped; a callback cleared again hears nothing more.
    GlobalMouseListener listener;
    // Sent with every callback empty; this part only requires the call to return normally.
    sendAll (listener, event);
    std::array<int, numCallbacks> calls{};
    setOnly (listener, 3, calls);
    listener.onMouseDown = nullptr;
    sendAll (listener, event);
    EXPECT_EQ (calls[3], 0);
}
} // namespace
} // namespace MouseToolsTests
