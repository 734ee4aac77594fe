/*
 * Implements the delayed, off-thread saving of a value tree. Tree changes reach markChanged, which
 * starts the clock's ticks. Once the quiet or maximum delay has passed, tick takes a "Transfer"
 * snapshot and wakes the writer thread, whose run hands the snapshot to write. pendingLock guards
 * the one snapshot in flight, and writeLock keeps the writer and save() from writing at once.
 */
#include "installer/ValueTreeFile.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/RegularFile.h"
#include "common/XmlPresetGuard.h"

namespace
{
/** The millisecond counter and a message-thread timer. */
class SystemClock final : public ValueTreeFile::Clock, private juce::Timer
{
public:
    ~SystemClock() override { stopTimer(); }

    juce::uint32 now() const override { return juce::Time::getMillisecondCounter(); }

    void startTicks (int intervalMs, std::function<void()> onTick) override
    {
        callback = std::move (onTick);
        startTimer (intervalMs);
    }

    void stopTicks() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (callback)
            callback();
    }

    std::function<void()> callback;
};

const juce::Identifier transferType{"Transfer"};
} // namespace

// ownClock is declared before clock, so clock binds to a SystemClock that already exists.
ValueTreeFile::ValueTreeFile (const juce::ValueTree& treeToKeep, const juce::File& fileToUse)
    : juce::Thread ("ValueTreeFile")
    , ownClock (std::make_unique<SystemClock>())
    , clock (*ownClock)
{
    setTreeAndFile (treeToKeep, fileToUse);
}

ValueTreeFile::ValueTreeFile (const juce::ValueTree& treeToKeep, const juce::File& fileToUse, Clock& clockToUse)
    : juce::Thread ("ValueTreeFile")
    , clock (clockToUse)
{
    setTreeAndFile (treeToKeep, fileToUse);
}

ValueTreeFile::~ValueTreeFile()
{
    stop();
}

void ValueTreeFile::setTreeAndFile (const juce::ValueTree& treeToKeep, const juce::File& fileToUse)
{
    tree.removeListener (this);
    tree = treeToKeep;
    file = fileToUse;

    if (file == juce::File() || !file.existsAsFile())
        save();

    if (!isThreadRunning())
        startThread();

    isActive = true;
    tree.addListener (this);
    load();
}

void ValueTreeFile::stop()
{
    isActive = false;
    hasUnsavedChange = false;
    clock.stopTicks();
    tree.removeListener (this);

    signalThreadShouldExit();
    writeEvent.signal();
    // Signalling the event wakes the writer from wait (-1) so it sees the exit flag; stopThread
    // waits up to 5 seconds.
    stopThread (5000);

    const juce::ScopedLock sl (pendingLock);
    // A snapshot the writer never took is dropped unwritten.
    pendingTree.reset();
}

void ValueTreeFile::markChanged()
{
    if (!isActive || isLoading)
        return;

    const auto now = clock.now();

    if (!hasUnsavedChange)
    {
        hasUnsavedChange = true;
        firstChangeTime = now;
        // Ticks come at half the quiet delay, every 500 ms by default.
        clock.startTicks (saveDelayMs / 2, [this] { tick(); });
    }

    lastChangeTime = now;
}

void ValueTreeFile::tick()
{
    const auto now = clock.now();

    // The unsigned differences stay right when the counter wraps. With the defaults and a last
    // change at 1200 ms, the ticks at 1500 and 2000 wait and the one at 2500 saves; changes every
    // 300 ms from 0 are saved by the tick at 5000.
    if ((int) (now - lastChangeTime) < saveDelayMs && (int) (now - firstChangeTime) < maxSaveDelayMs)
        return;

    const juce::ScopedLock sl (pendingLock);

    if (pendingTree != nullptr)
        return;

    clock.stopTicks();
    // The snapshot's root is "Transfer"; only the live tree's properties and children are copied,
    // and load puts exactly those back into the tree.
    pendingTree = std::make_unique<juce::ValueTree> (transferType);
    copyTreeForSaving (tree, *pendingTree);
    hasUnsavedChange = false;
    writeEvent.signal();
}

void ValueTreeFile::run()
{
    while (!threadShouldExit())
    {
        writeEvent.wait (-1);

        if (threadShouldExit())
            return;

        std::unique_ptr<juce::ValueTree> snapshot;
        {
            const juce::ScopedLock sl (pendingLock);
            // The write happens outside the lock, so tick is not held up by disk work.
            snapshot = std::move (pendingTree);
        }

        if (snapshot != nullptr)
            write (*snapshot);
    }
}

void ValueTreeFile::copyTreeForSaving (const juce::ValueTree& source, juce::ValueTree& destination)
{
    destination.copyPropertiesAndChildrenFrom (source, nullptr);
}

bool ValueTreeFile::save()
{
    return write (tree);
}

bool ValueTreeFile::write (const juce::ValueTree& treeToWrite)
{
    if (file == juce::File())
        return false;

    const juce::ScopedLock sl (writeLock);

    if (!file.getParentDirectory().createDirectory())
        return false;

    // The output stream is closed at the end of this block, before the temporary replaces the
    // file; on any failure the temporary is discarded and the old file stays.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (!out.openedOk())
            return false;

        if (useXml)
            out << treeToWrite.toXmlString();
        else
            treeToWrite.writeToStream (out);

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

void ValueTreeFile::load()
{
    if (file == juce::File() || !file.existsAsFile())
        return;

    const auto bytes = Tessavon::RegularFile::read (file, Tessavon::BinaryValueTreeGuard::maxBytes);

    if (!bytes.has_value())
        return;

    const auto read = useXml ? Tessavon::XmlPresetGuard::readTree (bytes->getData(), bytes->getSize())
                             : Tessavon::BinaryValueTreeGuard::read (*bytes);

    if (!read.isValid())
        return;

    // Marks the copy as loading so its change callbacks do not schedule a save of what was just
    // read.
    const juce::ScopedValueSetter<bool> loading (isLoading, true);
    tree.copyPropertiesAndChildrenFrom (read, nullptr);
}
