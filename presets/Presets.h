#pragma once

#include "compat/ListenerList.h"
#include "presets/Config.h"
#include "presets/PresetDialogs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ZibPresetMenu
{
/** The preset manager of one audio processor.

    Owns the processor's preset folder and the sorted list of preset files in it (read when first
    asked for, so that a large folder does not slow an instance's start), keeps the
    current preset file with its shown name and modified flag, loads preset files into the
    processor and saves its state into them, and tells its listeners about all of it. The preset
    bar (`PresetsBar`) shows it through the `View` it sets.

    Everything runs on the message thread except the processor's parameter callbacks and
    setCurrentPresetWasModified, which may come from any thread.
*/
class Presets : public juce::AudioProcessorListener
{
public:
    /** Receives (success, file); a failure passes an empty file. */
    using ResultCallback = std::function<void (bool, juce::File)>;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void presetModifiedChanged (bool modified) {}

        /** Asked before every load; any listener answering false cancels it. */
        virtual bool canLoadPreset (const juce::File& file, bool loadImmediately, ResultCallback callback)
        {
            return true;
        }

        virtual void presetLoaded (const juce::File& file) {}
        virtual bool canShowPresetBrowser (bool show) { return true; }
        virtual void presetPicked (const juce::String& path) {}
        virtual void presetNameChanged (const juce::String& name) {}

        /** Called with the state about to be written; may edit it. */
        virtual void onBeforePresetSave (const juce::File& file, juce::ValueTree& state) {}
    };

    /** What shows the manager, told on the message thread where it must follow. */
    class View
    {
    public:
        virtual ~View() = default;

        /** The shown name or flags changed, or a load or a dialog ended: draw again. */
        virtual void presetsChanged() = 0;

        /** The list of preset files was read again. */
        virtual void presetListRefreshed() = 0;

        /** A preset was picked. */
        virtual void presetPickChanged() = 0;

        /** The existing file was loaded or written: show it. */
        virtual void revealPreset (const juce::File& file) = 0;

        /** A preset file has been loaded: lay out around the view again. */
        virtual void presetFileLoaded() = 0;

        /** The component prompts attach to when `promptParent` is gone; may be null. */
        virtual juce::Component* getDefaultPromptParent() = 0;
    };

    Presets (juce::AudioProcessor& processor, const juce::String& maker, const juce::String& brand,
             const Config& config, const juce::String& label);
    ~Presets() override;

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** Captures the served processor's state. */
    virtual void getStateForPreset (juce::MemoryBlock& destination);

    /** Restores the served processor from a binary value tree. */
    virtual void setStateFromPreset (const void* data, int sizeInBytes);

    /** The type of the tree the served processor writes: a preset file is loaded only when its
        root has this type. */
    juce::Identifier getExpectedStateType();

    //==============================================================================
    /** Registers a listener once and replays the current state to it (also when it was registered already). */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Sets what shows the manager (null for none); the view clears itself before it goes. */
    void setView (View* newView) noexcept { view = newView; }
    View* getView() const noexcept { return view; }

    /** "." + the brand without blanks and hyphens, in lower case, + "preset". */
    static juce::String getPresetFileExtension (const juce::String& brand);

    //==============================================================================
    /** Loads a preset; with an empty or missing file and loadImmediately false, asks for one. */
    void processLoadCurrentStateFromPreset (juce::File file, bool loadImmediately, ResultCallback callback);

    /** Writes the current state to the file, or asks for a file when it is empty. */
    void saveCurrentStateAsPreset (const juce::File& file, ResultCallback callback);

    /** The Save action: overwrites the current preset after asking, or saves a new one. */
    void saveCurrentPreset (ResultCallback callback);

    /** Completes a tree's "PARAMS" with the defaults it lacks and restores the processor from it,
        through the binary form setStateFromPreset takes, which checks it and gives the processor
        a copy of its own. */
    void setStateFromPresetTree (juce::ValueTree tree);

    /** As above, handing the completed tree itself to restoreTree: only for a tree that no one
        else holds and that is known to pass the checks of the binary form. */
    void setStateFromPresetTree (juce::ValueTree tree, const std::function<void (const juce::ValueTree&)>& restoreTree);

    //==============================================================================
    void setCurrentPresetWasModified (bool modified);
    bool isCurrentPresetModified() const noexcept { return currentPresetWasModified.load(); }

    /** Recomputes the shown name from the current file and the modified flag. */
    void updateCurrentPresetName();
    const juce::String& getPresetName() const noexcept { return presetName; }

    const juce::File& getCurrentPresetFile() const noexcept { return currentPresetFile; }

    /** Sets the current preset file (as an owner does when it restores its state) and updates the name. */
    void setCurrentPresetFile (const juce::File& file);

    /** True for a regular file of at most 64 MiB inside the preset folder: the only kind of
        path that an owner should take over from a stored tree. */
    bool isUsablePresetFile (const juce::File& file) const;

    //==============================================================================
    /** Reads the list of preset files again and tells the view. */
    void refreshPresetList();

    /** The preset files, sorted naturally by path; read from the folder the first time. */
    juce::Array<juce::File> getPresetFiles() const;

    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    const juce::String& getPresetExtension() const noexcept { return presetExtension; }
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getPickedPresetPath() const noexcept { return pickedPresetPath; }

    int getNumPresetFiles() const;

    /** Index of the current preset in the file list; 0 when it is not listed. */
    int getCurrentPresetIndex() const;

    /** Requests the load of the listed file at the index (of an empty file when out of range,
        which asks the user for one). */
    void loadPresetAtIndex (int index);

    /** The previous or next preset of the list, wrapping at both ends. */
    void loadPreviousPreset();
    void loadNextPreset();

    /** Shows the preset folder in the system's file browser, or its nearest existing parent while
        it does not exist. */
    void revealPresetFolder();

    //==============================================================================
    /** Asks the listeners whether the browser may be shown or hidden; any false refuses. */
    bool canShowPresetBrowser (bool show);

    /** Records a preset picked in the browser and tells the listeners and the view. */
    void pickPreset (const juce::File& file);

    bool isLoading() const noexcept { return loading.load(); }

    /** Sets the loading flag around a change the system makes itself, so that it marks nothing
        modified; returns the flag's previous value. */
    bool setLoading (bool isLoading) noexcept { return loading.exchange (isLoading); }
    bool isSaving() const noexcept { return saving.load(); }

    /** True while a preset file read by the manager is applied to the processor; not while an
        owner hands it a tree of its own (setStateFromPresetTree). */
    bool isLoadingPresetFile() const noexcept { return loadingFile.load(); }

    /** After a preset has been written: true loads it back as the current preset, false only
        makes the written file the current preset. */
    bool loadAfterSave = true;

    /** Replaces the dialogs (JUCE's own by default). */
    void setDialogs (std::unique_ptr<PresetDialogs> newDialogs);

    /** Ask before a load discards modifications. */
    bool warnBeforeLoad = true;

    /** Whether the served processor would take a preset's tree (it refuses, for example, one
        over its caps); a refused preset file is not loaded, and not rewritten. Empty: every
        tree of the expected type is taken. */
    std::function<bool (const juce::ValueTree&)> acceptsState;

    /** The component that prompts attach to; when gone, the view's default is used. */
    juce::Component::SafePointer<juce::Component> promptParent;

    /** What a user interface keeps for as long as the manager lives (the preset bar that every
        editor shows); released first when the manager goes. Message thread only. */
    class Attachment
    {
    public:
        virtual ~Attachment() = default;
    };

    void setAttachment (std::unique_ptr<Attachment> newAttachment) { attachment = std::move (newAttachment); }
    Attachment* getAttachment() const noexcept { return attachment.get(); }

private:
    struct LoadRequest
    {
        juce::File file;
        bool loadImmediately = false;
        ResultCallback callback;
    };

    void extractFactoryPresets (const Config& config);
    void runLoadStep (const LoadRequest& request);
    void openLoadDialog (const LoadRequest& request);
    void loadNow (const juce::File& file, const ResultCallback& callback);
    void saveState (const juce::File& file, ResultCallback callback, bool userInitiated);
    void writePreset (const juce::File& file, const ResultCallback& callback, bool userInitiated);
    bool writeTreeToFile (const juce::ValueTree& state, const juce::File& file) const;
    juce::File getDialogStartLocation() const;
    juce::Component* getPromptParent();
    bool isMeterParameter (int parameterIndex) const;
    juce::Array<juce::File> listPresetFiles() const;

    /** The list, read first if it has not been yet; presetListLock must be held. */
    const juce::Array<juce::File>& getListedPresetFiles() const;
    static bool isExistingFile (const juce::File& file);
    void revealInView (const juce::File& file);

    juce::AudioProcessor& processor;
    juce::File rootFolder;
    juce::String presetExtension;
    juce::String label;
    bool keepXmlPresets = false;

    juce::File currentPresetFile;
    juce::String presetName;
    juce::String pickedPresetPath;

    std::atomic<bool> loading{false}, saving{false}, loadingFile{false};
    std::atomic<bool> currentPresetWasModified{false};
    std::atomic<bool> currentPresetFileExists{false};
    std::atomic<int> gestureCount{0};

    juce::CriticalSection presetListLock;
    mutable juce::Array<juce::File> presetFiles;
    mutable bool presetFilesRead = false;

    compat::ListenerList<Listener, juce::CriticalSection> listeners;
    std::unique_ptr<PresetDialogs> dialogs;

    View* view = nullptr;
    std::unique_ptr<Attachment> attachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Presets)

    // Copied by work posted from other threads; made here, on the message thread.
    const juce::WeakReference<Presets> weakThis{this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Presets)
};
} // namespace ZibPresetMenu
