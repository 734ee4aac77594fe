/*
 * Restores a plug-in editor's size from a settings file when it is constructed, and saves the
 * editor's bounds after the user changes them. The constructor sizes the editor from the stored
 * text, or from a marker file's percentage, and then posts `start` to the message thread. `start`
 * applies the resize limits, starts the low-priority worker when the file is writable, and arms
 * the timer. Listener callbacks restart that timer. `timerCallback` stores the unscaled bounds
 * under `pendingLock` and signals the event. `run` wakes on that signal and writes the pending
 * bounds through a temporary file.
 */
#include "widgets/PluginWindowHandler.h"

#include <cmath>
#include <cstdint>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace QZ
{
namespace
{
// Milliseconds `stopThread` waits for the worker to leave `run`.
constexpr int windowHandlerStopTimeoutMs = 5000;
constexpr int windowHandlerProbeBufferSize = 32768;
constexpr int windowHandlerWriteBufferSize = 16384;

/** True when the file opens for writing (nothing is written; the stream appends). */
bool passesWriteProbe (const juce::File& file)
{
    // A FileOutputStream on an existing file starts at its end, so the probe adds nothing. The
    // stream closes when `probe` leaves scope.
    juce::FileOutputStream probe (file, windowHandlerProbeBufferSize);
    return probe.openedOk();
}

/** The default constrainer is a member of the editor's own base object: a constrainer whose
    address lies inside that object is it, any other one belongs to someone else. */
bool usesDefaultConstrainer (juce::AudioProcessorEditor& editor)
{
    // Compares raw byte addresses. A constrainer inside [&editor, &editor + sizeof
    // (AudioProcessorEditor)) counts as the editor's own. A null constrainer also counts, so
    // `updateResizeLimits` still sets limits.
    const auto* constrainer = reinterpret_cast<const char*> (editor.getConstrainer());
    const auto* base = reinterpret_cast<const char*> (&editor);
    return constrainer == nullptr || (constrainer >= base && constrainer < base + sizeof (juce::AudioProcessorEditor));
}

// Linear search of the desktop's window list. `getConstrainedBounds` reads bounds only when the
// top-level component is itself one of these windows.
bool isOnDesktopList (const juce::Component& component)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) == &component)
            return true;

    return false;
}
} // namespace

PluginWindowHandler::PluginWindowHandler (juce::AudioProcessorEditor& editorToUse, juce::File file, int defaultW,
                                          int defaultH, bool isResizable, bool keepRatio, double minimumScale,
                                          double maximumScale, std::function<void()> startedCallback)
    : juce::Thread ("ZibPluginWindowHandlerWorker")
    , juce::WaitableEvent (false)
    , editor (&editorToUse)
    , settingsFile (std::move (file))
    , defaultWidth (defaultW)
    , defaultHeight (defaultH)
    , resizable (isResizable)
    , keepAspectRatio (keepRatio)
    , minScale (minimumScale)
    , maxScale (maximumScale)
    , onStarted (std::move (startedCallback))
{
    // The same flag both allows resizing and turns on the corner resizer.
    editor->setResizable (resizable, resizable);

    // Limits are in pixels. For example, a default of 800x600 with scales 0.5 and 2 gives 400x300
    // to 1600x1200.
    minimumSize = {minScale * defaultWidth, minScale * defaultHeight};
    maximumSize = {maxScale * defaultWidth, maxScale * defaultHeight};
    editor->addComponentListener (this);

    // `updateResizeLimits` does nothing until the editor is on the desktop, so it is posted to the
    // message thread. The weak reference drops the call if the handler is destroyed first.
    if (resizable && minimumSize.x > 0.0 && maximumSize.x > 0.0)
    {
        if (editor->resizableCorner != nullptr)
            editor->resizableCorner->setAlwaysOnTop (true);

        juce::MessageManager::callAsync (
            [weak = juce::WeakReference<PluginWindowHandler> (this)]
            {
                if (weak != nullptr)
                    weak->updateResizeLimits();
            });
    }

    // The ratio comes from the default size; the height check avoids a division by zero.
    if (keepAspectRatio && editor->getConstrainer() != nullptr && defaultHeight != 0)
        editor->getConstrainer()->setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);

    juce::String storedText;

    if (settingsFile.existsAsFile())
    {
        storedText = settingsFile.loadFileAsString();

        // Stored text containing a comma is deleted. The branch below then recreates the file and
        // writes fresh bounds.
        if (storedText.containsChar (','))
            settingsFile.deleteFile();
    }

    auto size = juce::Point<int> (defaultWidth, defaultHeight);

    if (settingsFile == juce::File() || !settingsFile.exists())
    {
        if (settingsFile != juce::File())
            settingsFile.create();

        // The default size is applied before reading bounds, so that size is what gets written.
        // `getConstrainedBounds` returns false while the editor is off the desktop, and then
        // nothing is written yet.
        resizeEditor (size);
        juce::Rectangle<int> bounds;

        if (getConstrainedBounds (bounds))
        {
            // A new file that won't open for writing is unlocked for this single write and locked
            // again. The relock posts `stopWorker`.
            if (settingsFileIsWritable())
            {
                writeBoundsToFile (bounds);
            }
            else
            {
                setPositionFileLocked (false);
                writeBoundsToFile (bounds);
                setPositionFileLocked (true);
            }
        }
    }
    else
    {
        // Uses the marker file's percentage if a marker exists, otherwise the stored width and
        // height.
        size = getSizeToRestore();
    }

    resizeEditor (size);

    // `size` is captured by value, so the posted `start` repeats the same size once the message
    // loop runs.
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<PluginWindowHandler> (this), size]
        {
            if (weak != nullptr)
                weak->start (size);
        });
}

PluginWindowHandler::~PluginWindowHandler()
{
    // The timer stops first so `timerCallback` can't signal a worker that is being stopped.
    stopTimer();

    if (editor != nullptr)
        editor->removeComponentListener (this);

    if (isThreadRunning())
        stopWorker();

    // Clears the weak references, so lambdas still queued by `callAsync` see null and do nothing.
    masterReference.clear();
}

juce::Point<int> PluginWindowHandler::getSizeToRestore() const
{
    const auto marker = getFixedMarkerFile();

    if (marker.existsAsFile())
    {
        const auto percentage = parseMarkerPercentage (marker.loadFileAsString());
        // Scales the default by the percentage and clamps it to [lowest, max (lowest, highest)].
        // For example, 150 with a default width of 800 and limits 400–1600 gives 1200, and 300
        // gives 1600.
        const auto scaled = [percentage] (int base, double lowest, double highest)
        { return juce::roundToInt (juce::jlimit (lowest, juce::jmax (lowest, highest), percentage * base / 100.0)); };

        return {scaled (defaultWidth, minimumSize.x, maximumSize.x),
                scaled (defaultHeight, minimumSize.y, maximumSize.y)};
    }

    const auto stored = parseStoredSize (settingsFile.loadFileAsString());

    // Missing or non-numeric tokens parse as 0, which selects the default size.
    if (stored.x <= 0 || stored.y <= 0)
        return {defaultWidth, defaultHeight};

    // When the minimum is not positive, the value is returned unclamped, with no maximum either.
    // Otherwise a stored 300 with a minimum of 400 becomes 400.
    const auto limited = [] (int value, double lowest, double highest)
    {
        if (lowest <= 0.0)
            return value;

        return juce::roundToInt (value < lowest ? lowest : juce::jmin (highest, (double) value));
    };

    return {limited (stored.x, minimumSize.x, maximumSize.x), limited (stored.y, minimumSize.y, maximumSize.y)};
}

void PluginWindowHandler::resizeEditor (juce::Point<int> size)
{
    editor->setSize (size.x, size.y);
}

void PluginWindowHandler::start (juce::Point<int> size)
{
    // The SafePointer is null if the editor was deleted before this posted call ran.
    if (editor == nullptr)
        return;

    resizeEditor (size);
    updateResizeLimits();

    // Bringing the host application to the front is a macOS call; elsewhere there is nothing to do.

    if (settingsFileIsWritable())
        startThread (juce::Thread::Priority::low);

    // The countdown starts even without a worker; `timerCallback` records bounds only when the
    // file is writable.
    restartCountdown();

    if (onStarted)
        onStarted();
}

void PluginWindowHandler::restartCountdown()
{
    const juce::ScopedLock lock (pendingLock);
    // Each call restarts the timer from zero, so a burst of moves produces one save, `saveDelayMs`
    // after the last one.
    startTimer (saveDelayMs);
}

void PluginWindowHandler::stopWorker()
{
    // Order matters. The exit flag is set first, then the event is signalled so `run`'s `wait
    // (-1)` returns, then the thread is stopped. Without the signal, the worker would stay blocked
    // and `stopThread` would reach its timeout.
    signalThreadShouldExit();
    signal();
    stopThread (windowHandlerStopTimeoutMs);
}

bool PluginWindowHandler::settingsFileIsWritable() const
{
    // The file must exist before probing, so the probe never creates a missing file.
    return settingsFile.existsAsFile() && passesWriteProbe (settingsFile);
}

void PluginWindowHandler::setPositionFileLocked (bool locked)
{
#if JUCE_WINDOWS
    if (settingsFile.existsAsFile())
        settingsFile.setReadOnly (locked);
#else
    struct stat status;

    if (settingsFile.existsAsFile() && ::stat (settingsFile.getFullPathName().toRawUTF8(), &status) == 0)
    {
        // Keeps the read and execute bits, drops every write bit, and adds owner write only when
        // unlocking. For example, 0664 becomes 0444 when locked and 0644 when unlocked.
        const auto bits = (status.st_mode & 0555) | (locked ? 0 : 0200);
        ::chmod (settingsFile.getFullPathName().toRawUTF8(), (mode_t) bits);
    }
#endif

    if (locked)
    {
        juce::MessageManager::callAsync (
            [weak = juce::WeakReference<PluginWindowHandler> (this)]
            {
                if (weak != nullptr)
                    weak->stopWorker();
            });
        return;
    }

    // Deleting the marker makes `getSizeToRestore` use the stored bounds from then on.
    const auto marker = getFixedMarkerFile();

    if (marker.existsAsFile())
        marker.deleteFile();

    // An idle worker that isn't flagged is started. A worker still winding down after `stopWorker`
    // (running, flag set) makes this unlock retry on a later message-loop turn. A worker that is
    // running normally is left alone.
    if (!isThreadRunning() && !threadShouldExit())
    {
        startThread (juce::Thread::Priority::low);
    }
    else if (isThreadRunning() && threadShouldExit())
    {
        juce::MessageManager::callAsync (
            [weak = juce::WeakReference<PluginWindowHandler> (this)]
            {
                if (weak != nullptr)
                    weak->setPositionFileLocked (false);
            });
    }
}

void PluginWindowHandler::writeBoundsToFile (const juce::Rectangle<int>& bounds) const
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0 || !settingsFile.existsAsFile())
        return;

    // `toString` gives "x y w h", so `parseStoredSize` finds the width and height at tokens 2 and
    // 3.
    const auto text = bounds.toString();
    // The text goes to a hidden sibling file that then replaces the settings file, rather than
    // being rewritten in place.
    juce::TemporaryFile temporary (settingsFile, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile(), windowHandlerWriteBufferSize);

        if (stream.openedOk())
            stream.writeText (text, false, false, nullptr);
    }

    temporary.overwriteTargetFileWithTemporary();
}

juce::File PluginWindowHandler::getFixedMarkerFile() const
{
    // For "Window.settings", the marker is the sibling "Window_Fixed", which has no extension.
    return settingsFile.getSiblingFile (settingsFile.getFileNameWithoutExtension() + "_Fixed");
}

bool PluginWindowHandler::getConstrainedBounds (juce::Rectangle<int>& out) const
{
    if (editor == nullptr)
        return false;

    auto* top = editor->getTopLevelComponent();

    // Needs a native peer and a window on the desktop list, so an editor not yet placed in a
    // window reports nothing.
    if (top == nullptr || top->getPeer() == nullptr || !isOnDesktopList (*top))
        return false;

    const auto screenBounds = editor->getScreenBounds();

    if (screenBounds.getWidth() <= 0 || screenBounds.getHeight() <= 0)
        return false;

    if (const auto unscaled = unscaledBounds (screenBounds, editor->getTransform()))
    {
        out = *unscaled;
        return true;
    }

    return false;
}

std::optional<juce::Rectangle<int>> PluginWindowHandler::unscaledBounds (juce::Rectangle<int> screenBounds,
                                                                         const juce::AffineTransform& transform)
{
    // The square root of |determinant| is the uniform scale. Scale 1.5 gives a determinant of
    // 2.25; then 1200x900 at (300,150) becomes 800x600 at (200,100). A zero scale leaves the
    // bounds unchanged.
    const auto scale = std::sqrt (std::abs (transform.getDeterminant()));

    if (scale <= 0.0)
        return screenBounds;

    // `getSmallestIntegerContainer` rounds outward to whole pixels.
    const auto divided = juce::Rectangle<double> (screenBounds.getX() / scale, screenBounds.getY() / scale,
                                                  screenBounds.getWidth() / scale, screenBounds.getHeight() / scale)
                             .getSmallestIntegerContainer();

    if (divided.getWidth() <= 0 || divided.getHeight() <= 0)
        return std::nullopt;

    return divided;
}

juce::Point<double> PluginWindowHandler::getLargestSize (int defaultW, int defaultH, double maximumScale,
                                                         bool keepRatio, juce::Point<int> userArea)
{
    const auto width = (double) userArea.x, height = (double) userArea.y;
    const auto maxWidth = defaultW * maximumScale, maxHeight = defaultH * maximumScale;

    if (!keepRatio)
        return {juce::jmin (width, maxWidth), juce::jmin (height, maxHeight)};

    // Example: a default of 800x600 with max scale 2 caps at 1600x1200. On a 1920x1040 user area,
    // h = 1200 exceeds 1040, so the result is 1386.67x1040. On a 1280x1040 area, h = 960 fits and
    // the result is 1280x960.
    auto h = width < maxWidth ? ((double) defaultH / defaultW) * width : maxHeight;

    if (h <= height)
        return {juce::jmin (width, maxWidth), h};

    h = height;
    return {((double) defaultW / defaultH) * height, h};
}

void PluginWindowHandler::updateResizeLimits()
{
    if (minScale <= 0.0 || maxScale <= 0.0 || editor == nullptr)
        return;

    auto* top = editor->getTopLevelComponent();

    if (top == nullptr || !top->isOnDesktop())
        return;

    const auto screenBounds = editor->getScreenBounds();
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

    if (screenBounds.isEmpty() || displays.isEmpty())
        return;

    const juce::Displays::Display* chosen = nullptr;
    int largestOverlap = -1;

    // The `>=` lets later displays win ties. Because `largestOverlap` starts at -1, even a zero
    // overlap selects a display, so `chosen` is set whenever displays is non-empty.
    for (const auto& display : displays)
    {
        const auto overlap = display.totalArea.getIntersection (screenBounds);
        const auto area = overlap.getWidth() * overlap.getHeight();

        if (area >= largestOverlap)
        {
            largestOverlap = area;
            chosen = &display;
        }
    }

    const auto largest = getLargestSize (defaultWidth, defaultHeight, maxScale, keepAspectRatio,
                                         {chosen->userArea.getWidth(), chosen->userArea.getHeight()});

    // Limits are set only when the editor uses its own constrainer; a constrainer owned elsewhere
    // is left as it is.
    if (usesDefaultConstrainer (*editor))
        editor->setResizeLimits (juce::roundToInt (defaultWidth * minScale),
                                 juce::roundToInt (defaultHeight * minScale), juce::roundToInt (largest.x),
                                 juce::roundToInt (largest.y));
}

void PluginWindowHandler::run()
{
    while (!threadShouldExit())
    {
        // The event auto-resets, so several signals before a wake-up collapse into one write of
        // the latest pending bounds.
        juce::WaitableEvent::wait (-1);

        if (threadShouldExit())
            return;

        // While the file is locked, the pending bounds are kept rather than cleared.
        if (!settingsFileIsWritable())
            continue;

        std::optional<juce::Rectangle<int>> bounds;
        {
            // Bounds are copied and cleared under the lock. The disk write happens outside it, so
            // the message thread never waits on file I/O.
            const juce::ScopedLock lock (pendingLock);

            if (hasPendingBounds)
            {
                bounds = pendingBounds;
                hasPendingBounds = false;
            }
        }

        if (bounds)
            writeBoundsToFile (*bounds);
    }
}

void PluginWindowHandler::timerCallback()
{
    // One-shot timer: `restartCountdown` re-arms it.
    stopTimer();
    // The editor may have moved to another display, so the limits are recomputed before saving.
    updateResizeLimits();

    juce::Rectangle<int> bounds;

    if (settingsFileIsWritable() && getConstrainedBounds (bounds))
    {
        {
            const juce::ScopedLock lock (pendingLock);
            pendingBounds = bounds;
            hasPendingBounds = true;
        }

        signal();
    }
}

void PluginWindowHandler::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (&component != editor.getComponent())
        return;

    // A call with both flags false only refreshes the limits.
    if (wasMoved || wasResized)
        restartCountdown();
    else
        updateResizeLimits();
}

void PluginWindowHandler::componentVisibilityChanged (juce::Component& component)
{
    if (&component == editor.getComponent())
        restartCountdown();
}

void PluginWindowHandler::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component == editor.getComponent())
        restartCountdown();
}

juce::Point<int> PluginWindowHandler::parseStoredSize (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    juce::StringArray tokens;
    juce::String current;

    // Splits on comma, semicolon, space, tab, CR and LF. Consecutive separators give empty tokens
    // that still count. "10 20 800 600" yields 800x600, but "10  20 800 600" yields tokens 10, "",
    // 20, 800, 600, so 20x800.
    for (auto character : trimmed)
    {
        if (juce::String (",; \t\r\n").containsChar (character))
        {
            tokens.add (current);
            current.clear();
        }
        else
        {
            current += juce::String::charToString (character);
        }
    }

    tokens.add (current);

    const auto token = [&tokens] (int index) { return index < tokens.size() ? tokens[index].getIntValue() : 0; };
    return {token (2), token (3)};
}

int PluginWindowHandler::parseMarkerPercentage (const juce::String& text)
{
    constexpr std::int64_t limit = 1000000;
    auto p = text.getCharPointer();

    // Skips whitespace, takes one optional sign, then reads digits up to the first non-digit. "
    // +150%" gives 150, "-20" gives -20, and "abc" gives 0.
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    std::int64_t value = 0;

    while (juce::CharacterFunctions::isDigit (*p))
    {
        // Clamping at each step keeps the value at or below 1,000,000, so a long digit run can't
        // overflow.
        value = juce::jmin (limit, value * 10 + (*p - '0'));
        ++p;
    }

    return (int) (negative ? -value : value);
}
} // namespace QZ
