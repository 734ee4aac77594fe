#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace Mavrel
{
/** The one settings tree of the process, shared by every processor state.

    The tree may mirror itself to an XML file guarded by an inter-process lock: every change is
    saved, and load() re-reads the file when another process changed it. Without a file (the
    plug-in never sets one) the tree only lives in memory. File failures are silent.

    Threads: getSharedInstance may be called from any thread. save runs on the thread that
    changes the tree; load and the timer run on the message thread. */
class ApplicationSettings : public juce::ChangeBroadcaster, private juce::Timer, private juce::ValueTree::Listener
{
public:
    ApplicationSettings();
    ~ApplicationSettings() override;

    /** The live instance, or a new empty one when none is alive. */
    static std::shared_ptr<ApplicationSettings> getSharedInstance();

    /** Mirrors the tree to this file from now on; an empty file stops mirroring. */
    void setSettingsFile (const juce::File& file);
    juce::File getSettingsFile() const { return settingsFile; }

    /** Writes the tree to the settings file, through a temporary sibling. */
    void save();

    /** Takes over the file's tree when the file changed since it was last written or read. */
    void load();

    juce::ValueTree settings{"Settings"};

private:
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;

    juce::String lockName() const;

    juce::File settingsFile;
    juce::String lastHash;

    JUCE_DECLARE_NON_COPYABLE (ApplicationSettings)
};
} // namespace Mavrel
