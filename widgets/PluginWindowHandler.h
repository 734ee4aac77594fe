#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace QZ
{
/** Keeps the size of a plug-in editor's window from one opening to the next.

    On construction the editor gets the size stored in the window settings file (or the
    percentage of a "<name>_Fixed" marker file beside it), limited to the minimum and maximum
    scale; while the editor lives, every move, resize, visibility or parent change restarts a
    500 ms countdown, after which the editor's bounds are written by a low-priority worker through
    a temporary file that replaces the settings file. A read-only settings file is locked: its
    size is restored, nothing is written.

    Threads: everything runs on the message thread except `run`, the worker, which reads only
    the settings file's path and the pending bounds (under `pendingLock`) and writes the file.
    The editor must outlive the handler. */
class PluginWindowHandler : public juce::Thread,
                            public juce::WaitableEvent,
                            public juce::Timer,
                            private juce::ComponentListener
{
public:
    PluginWindowHandler (
        juce::AudioProcessorEditor& editor, juce::File settingsFile, int defaultWidth, int defaultHeight,
        bool resizable, bool keepAspectRatio, double minScale, double maxScale,
        std::function<void()> onStarted = [] {});
    ~PluginWindowHandler() override;

    /** Makes the settings file read-only (stopping the worker) or writable again (deleting the
        marker file and starting the worker). */
    void setPositionFileLocked (bool locked);

    /** Writes the bounds as "x y w h" through a temporary file; only when the width and height
        are above 0 and the settings file exists. */
    void writeBoundsToFile (const juce::Rectangle<int>& bounds) const;

    juce::File getFixedMarkerFile() const;

    double getMinScale() const noexcept { return minScale; }
    double getMaxScale() const noexcept { return maxScale; }
    juce::Point<int> getDefaultSize() const noexcept { return {defaultWidth, defaultHeight}; }

    /** The editor's on-screen bounds divided by its transform's scale: false while the editor is
        not in a window on the desktop or has no area. */
    bool getConstrainedBounds (juce::Rectangle<int>& out) const;

    /** Sets the editor's resize limits from the scales and the user area of the display the
        editor is on. */
    void updateResizeLimits();

    void run() override;
    void timerCallback() override;

    /** Width and height stored in a settings file's text (tokens 3 and 4; 0 when missing). */
    static juce::Point<int> parseStoredSize (const juce::String& text);

    /** The largest size within a display's user area, keeping the default's aspect ratio when
        asked. */
    static juce::Point<double> getLargestSize (int defaultWidth, int defaultHeight, double maxScale,
                                               bool keepAspectRatio, juce::Point<int> userAreaSize);

    /** Screen bounds divided by the scale of the transform, widened to whole pixels; nothing when
        the result has no area. */
    static std::optional<juce::Rectangle<int>> unscaledBounds (juce::Rectangle<int> screenBounds,
                                                               const juce::AffineTransform& transform);

    /** The percentage of a marker file's text, read as the C library's atoi reads it. */
    static int parseMarkerPercentage (const juce::String& text);

    static constexpr int saveDelayMs = 500;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;

    juce::Point<int> getSizeToRestore() const;
    void start (juce::Point<int> size);
    void restartCountdown();
    void stopWorker();
    bool settingsFileIsWritable() const;
    void resizeEditor (juce::Point<int> size);

    juce::Component::SafePointer<juce::AudioProcessorEditor> editor;
    juce::File settingsFile;
    int defaultWidth, defaultHeight;
    bool resizable, keepAspectRatio;
    double minScale, maxScale;
    std::function<void()> onStarted;
    juce::Point<double> minimumSize, maximumSize;

    juce::CriticalSection pendingLock;
    juce::Rectangle<int> pendingBounds;
    bool hasPendingBounds = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginWindowHandler)
    JUCE_DECLARE_NON_COPYABLE (PluginWindowHandler)
};
} // namespace QZ
