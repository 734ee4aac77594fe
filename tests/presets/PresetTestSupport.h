/*
 * Shared helpers for the preset manager tests. FakeProcessor is a plugin whose whole saved state
 * is one ValueTree, and it records every restore it receives. FakeDialogs takes the manager's
 * dialogs and stores each result callback, so a test can answer later with answerFile or
 * answerButton. RecordingListener turns listener calls into text, and CallbackRecord captures one
 * load or save result. PresetsFixture joins them on a fresh temporary folder: makePresets must run
 * before presets or dialogs are used, and it clears the event log so only later events are seen.
 */
#pragma once

#include "presets/Presets.h"
#include "support/MouseEvents.h"
#include "support/StubProcessor.h"
#include "support/UniqueFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace PresetTest
{
/** A processor whose whole state is one value tree. */
class FakeProcessor : public KestraTest::StubProcessor
{
public:
    FakeProcessor()
    {
        // Gain ranges from 0 to 10 with a default of 2.5. A third parameter carries the
        // expander/gate gain-reduction meter category.
        addParameter (gain = new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                                            juce::NormalisableRange<float> (0.0f, 10.0f), 2.5f));
        addParameter (enabled = new juce::AudioParameterBool (juce::ParameterID{"enabled", 1}, "Enabled", true));
        addParameter (
            meter = new juce::AudioParameterFloat (juce::ParameterID{"reduction", 1}, "Reduction",
                                                   juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f,
                                                   juce::AudioParameterFloatAttributes().withCategory (
                                                       juce::AudioProcessorParameter::expanderGateGainReductionMeter)));
        state.setProperty ("tag", "initial", nullptr);
    }

    const juce::String getName() const override { return "Fake"; }

    // Passing false to MemoryOutputStream replaces the block's contents instead of appending, so
    // each call yields exactly the state tree in ValueTree binary form.
    void getStateInformation (juce::MemoryBlock& destination) override
    {
        juce::MemoryOutputStream stream (destination, false);
        state.writeToStream (stream);
    }

    // Data that does not parse gives an invalid tree, whose tag reads as an empty string, so every
    // call still adds one entry. The count is raised before onRestore runs, so the hook sees the
    // new count.
    void setStateInformation (const void* data, int size) override
    {
        restored = juce::ValueTree::readFromData (data, (size_t) size);
        restoredTags.add (restored["tag"].toString());
        ++restoreCount;

        if (onRestore)
            onRestore();
    }

    juce::ValueTree state{"ZibboParamTree"};
    juce::ValueTree restored;
    juce::StringArray restoredTags;
    int restoreCount = 0;
    std::function<void()> onRestore;

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterBool* enabled = nullptr;
    juce::AudioParameterFloat* meter = nullptr;
};

/** Dialogs that record what was asked and let the test answer later. */
class FakeDialogs : public ZibPresetMenu::PresetDialogs
{
public:
    // The callback is stored rather than called, leaving the manager waiting until the test calls
    // answerFile.
    void chooseFileToLoad (const juce::File& start, const juce::String& pattern, FileResult result) override
    {
        asked.push_back ("load");
        startLocation = start;
        lastPattern = pattern;
        pendingFile = std::move (result);
    }

    void chooseFileToSave (const juce::File& start, const juce::String& pattern, FileResult result) override
    {
        asked.push_back ("save");
        startLocation = start;
        lastPattern = pattern;
        pendingFile = std::move (result);
    }

    void askToDiscardUnsavedChanges (juce::Component*, ButtonResult result) override
    {
        asked.push_back ("discard?");
        pendingButton = std::move (result);
    }

    void askToOverwrite (juce::Component*, ButtonResult result) override
    {
        asked.push_back ("overwrite?");
        pendingButton = std::move (result);
    }

    void showSaveFailed (juce::Component*) override { asked.push_back ("save failed"); }
    void reveal (const juce::File& file) override { revealed.push_back (file); }

    // std::exchange empties the slot before the callback runs. A callback that opens another
    // dialog can therefore store a new pending answer without it being cleared. Answering with
    // nothing pending calls an empty std::function, which throws std::bad_function_call.
    void answerFile (const juce::File& file) { std::exchange (pendingFile, nullptr) (file); }
    void answerButton (int button) { std::exchange (pendingButton, nullptr) (button); }

    std::vector<std::string> asked;
    std::vector<juce::File> revealed;
    juce::File startLocation;
    juce::String lastPattern;
    FileResult pendingFile;
    ButtonResult pendingButton;
};

/** Records every listener call as text. */
class RecordingListener : public ZibPresetMenu::Presets::Listener
{
public:
    void presetModifiedChanged (bool modified) override { events.add ("modified:" + juce::String ((int) modified)); }

    // The result callback is never called; the answer is only the returned allowLoad.
    bool canLoadPreset (const juce::File&, bool, ZibPresetMenu::Presets::ResultCallback) override { return allowLoad; }

    void presetLoaded (const juce::File& file) override { events.add ("loaded:" + file.getFileName()); }
    void presetPicked (const juce::String& path) override { events.add ("picked:" + path); }
    void presetNameChanged (const juce::String& name) override { events.add ("name:" + name); }

    void onBeforePresetSave (const juce::File&, juce::ValueTree& state) override
    {
        if (editBeforeSave)
            editBeforeSave (state);
    }

    int count (const juce::String& event) const
    {
        int n = 0;

        for (const auto& e : events)
            n += (e == event) ? 1 : 0;

        return n;
    }

    juce::StringArray events;
    bool allowLoad = true;
    std::function<void (juce::ValueTree&)> editBeforeSave;
};

/** Result of a load or save callback. */
struct CallbackRecord
{
    int calls = 0;
    bool success = false;
    juce::File file;

    // The lambda captures this, so the record must outlive every call of the callback it returns.
    ZibPresetMenu::Presets::ResultCallback make()
    {
        return [this] (bool ok, juce::File f)
        {
            ++calls;
            success = ok;
            file = f;
        };
    }
};

/** A manager on a fresh temporary preset folder, with fake dialogs. */
class PresetsFixture : public ::testing::Test
{
protected:
    void SetUp() override { folder = KestraTest::makeUniqueFolder ("kestra-presets"); }

    // The listener is removed before the manager is destroyed. The folder is made writable
    // recursively first, so tests that made parts of it read-only do not block deletion.
    void TearDown() override
    {
        if (presets != nullptr)
            presets->removeListener (&listener);

        presets.reset();
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    // An empty presetsFolder is replaced by the fixture folder. The manager owns the dialogs, so
    // the raw dialogs pointer is valid only while presets lives. Events raised during construction
    // are dropped.
    ZibPresetMenu::Presets& makePresets (ZibPresetMenu::Config config = {})
    {
        if (config.presetsFolder.isEmpty())
            config.presetsFolder = folder.getFullPathName();

        presets = std::make_unique<ZibPresetMenu::Presets> (processor, "Tessavon", "Quenbry", config, "");
        auto fake = std::make_unique<FakeDialogs>();
        dialogs = fake.get();
        presets->setDialogs (std::move (fake));
        presets->addListener (&listener);
        listener.events.clear();
        return *presets;
    }

    // Parent folders are created first. FileOutputStream opens an existing file at its end, so the
    // position is reset and the file truncated to replace old contents rather than append to them.
    juce::File writePreset (const juce::String& relativePath, const juce::ValueTree& tree) const
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream stream (file);
        stream.setPosition (0);
        stream.truncate();
        tree.writeToStream (stream);
        return file;
    }

    static juce::ValueTree makeState (const juce::String& tag)
    {
        juce::ValueTree tree ("ZibboParamTree");
        tree.setProperty ("tag", tag, nullptr);
        return tree;
    }

    static juce::ValueTree readFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return juce::ValueTree::readFromData (data.getData(), data.getSize());
    }

    juce::File folder;
    FakeProcessor processor;
    RecordingListener listener;
    std::unique_ptr<ZibPresetMenu::Presets> presets;
    FakeDialogs* dialogs = nullptr;
};

/** A mouse event at a whole-pixel position in the component, for components without a window. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position,
                                      juce::ModifierKeys modifiers = {}, int clicks = 1)
{
    return KestraTest::mouseEvent (component, position.toFloat(), modifiers, clicks);
}

// An effective user id of 0 is root, for whom file permission bits do not block access.
inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}
} // namespace PresetTest
