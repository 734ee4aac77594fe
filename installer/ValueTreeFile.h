#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

/** Keeps one value tree in a file.

    Attaching writes the file from the tree when it is missing, otherwise reads the file into the
    tree. From then on every change of the tree is written back shortly after: once the tree has
    been quiet for saveDelayMs, and never later than maxSaveDelayMs after the first unsaved change.
    The message thread tracks the changes and takes a snapshot of the tree; the writer thread
    "ValueTreeFile" serialises the snapshot, so the live tree is never read off the message thread.

    Every write goes to a temporary sibling that then replaces the file, and the writer's writes and
    save() take one lock, so a reader never meets a half-written file. Files are read through the
    binary-tree and XML guards: a damaged or oversized file changes nothing.

    Message thread: everything but the writer's own work. The destructor (or stop()) ends the writer;
    changes not yet taken as a snapshot are not written then.
*/
class ValueTreeFile : private juce::ValueTree::Listener, private juce::Thread
{
public:
    /** Time source and periodic tick of the saving steps. Tests drive both. */
    class Clock
    {
    public:
        virtual ~Clock() = default;

        /** A millisecond counter. */
        virtual juce::uint32 now() const = 0;

        /** Calls onTick every intervalMs on the message thread until stopTicks(). */
        virtual void startTicks (int intervalMs, std::function<void()> onTick) = 0;
        virtual void stopTicks() = 0;
    };

    /** Keeps the tree in the file, on the system's clock and a timer. */
    ValueTreeFile (const juce::ValueTree& tree, const juce::File& file);

    /** The same on the given clock, which must outlive this object. */
    ValueTreeFile (const juce::ValueTree& tree, const juce::File& file, Clock& clock);

    ~ValueTreeFile() override;

    /** Attaches the tree and the file (see the class comment). A file with an empty path is never
        written or read. */
    void setTreeAndFile (const juce::ValueTree& tree, const juce::File& file);

    /** Writes the tree now, on the calling thread. False when the file could not be written. */
    bool save();

    /** Reads the file into the tree: the tree keeps its type and identity and takes the properties
        and children read. A missing, damaged or oversized file changes nothing. */
    void load();

    /** Ends the writer thread and stops tracking changes; nothing is written after it returns. */
    void stop();

    const juce::File& getFile() const noexcept { return file; }

    int saveDelayMs = 1000;
    int maxSaveDelayMs = 5000;
    bool useXml = false;

protected:
    /** Makes destination hold the properties and children of source; destination keeps its type. */
    virtual void copyTreeForSaving (const juce::ValueTree& source, juce::ValueTree& destination);

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { markChanged(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { markChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { markChanged(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { markChanged(); }

    void markChanged();
    void tick();
    void run() override;
    bool write (const juce::ValueTree& treeToWrite);

    std::unique_ptr<Clock> ownClock;
    Clock& clock;

    juce::ValueTree tree;
    juce::File file;
    juce::uint32 lastChangeTime = 0;
    juce::uint32 firstChangeTime = 0;
    bool hasUnsavedChange = false;
    bool isActive = false;
    bool isLoading = false;

    juce::CriticalSection pendingLock;
    std::unique_ptr<juce::ValueTree> pendingTree;
    juce::WaitableEvent writeEvent;
    juce::CriticalSection writeLock;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeFile)
};
