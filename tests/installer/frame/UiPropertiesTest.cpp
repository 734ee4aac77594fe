/*
 * Exercises two property wrappers over juce::ValueTree, which report changes through std::function
 * callbacks. The persistent one creates its named child under the app tree, starts at the given
 * size with zoom 1, and reports position and zoom changes. The runtime one reports active-window
 * changes. The calls go in the order setValueTree, then startListening. A wrapper's own writes
 * skip its own callbacks unless notifyAll is set, deeper children of the same name are ignored,
 * and pointing at another tree fires onTreeRedirected.
 */
#include "installer/frame/UiPersistentCallbacks.h"
#include "installer/frame/UiRuntimeCallbacks.h"

#include <gtest/gtest.h>

TEST (UiProperties, CallbacksHearTheirOwnTreeAndARedirect)
{
    juce::ValueTree appTree ("AppProperties");
    QZ::Properties::UiPersistentCallbacks persistent (495, 660);
    // True lets it create the UiPersistentProperties child, which is found valid just below.
    persistent.setValueTree (appTree, true);
    persistent.startListening();

    auto stored = appTree.getChildWithName ("UiPersistentProperties");
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (persistent.getWindowPosition().getWidth(), 495);
    EXPECT_EQ (persistent.getZoom(), 1.0f);

    juce::Array<juce::Rectangle<int>> positions;
    juce::Array<float> zooms;
    int redirects = 0;
    persistent.onWindowPositionChanged = [&positions] (juce::Rectangle<int> bounds) { positions.add (bounds); };
    persistent.onZoomChanged = [&zooms] (float zoom) { zooms.add (zoom); };
    persistent.onTreeRedirected = [&redirects] { ++redirects; };

    stored.setProperty ("windowPosition", "1 2 3 4", nullptr);
    stored.setProperty ("Zoom", 1.5, nullptr);
    // An unrelated property fires no callback.
    stored.setProperty ("other", 1, nullptr);

    // The wrapper's own write is heard by others only.
    persistent.setWindowPosition ({5, 6, 7, 8});

    // A child of the same name deeper down is not its tree.
    juce::ValueTree nested ("UiPersistentProperties");
    stored.appendChild (nested, nullptr);
    nested.setProperty ("windowPosition", "9 9 9 9", nullptr);

    // Only the outside write is heard. The wrapper's own (5, 6, 7, 8) and the nested child's
    // change are not, yet the own write still reaches the tree.
    ASSERT_EQ (positions.size(), 1);
    EXPECT_EQ (positions[0], juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (zooms, juce::Array<float> (1.5f));
    EXPECT_EQ (stored["windowPosition"].toString(), "5 6 7 8");

    juce::ValueTree other ("UiPersistentProperties");
    persistent.setValueTree (other);
    EXPECT_EQ (redirects, 1);

    other.setProperty ("windowPosition", "not a position", nullptr);
    // An unparsable position string is reported as an empty rectangle.
    EXPECT_EQ (positions.getLast(), juce::Rectangle<int>());

    juce::ValueTree runtimeTree ("RuntimeProperties");
    QZ::Properties::UiRuntimeCallbacks runtime;
    runtime.setValueTree (runtimeTree, true);
    runtime.startListening();
    juce::Array<bool> heard;
    runtime.onIsActiveWindowChanged = [&heard] (bool active) { heard.add (active); };

    // Without notifyAll the wrapper's own write is heard by others only.
    runtime.setIsActiveWindow (true, false);
    runtime.setIsActiveWindow (false, true);
    runtime.setIsActiveWindow (true, true);
    // The write without notifyAll is unheard. Both writes with it are heard, giving false then
    // true.
    EXPECT_EQ (heard, juce::Array<bool> ({false, true}));
}
