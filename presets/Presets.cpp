/*
 * Keeps one audio processor's preset folder, its lazily read and naturally sorted file list, and
 * the current preset with its shown name and modified flag. A load request is checked by the
 * listeners, optionally confirmed or chosen through the dialogs, and then applied by loadNow,
 * which validates the tree, restores it and rewrites XML presets in binary form. A save captures
 * the processor state, lets listeners edit it, writes it through a temporary file, and then by
 * default loads it back. The atomic flags loading, saving and gestureCount let parameter callbacks
 * from other threads decide whether a change marks the preset modified. Work that touches the view
 * is posted to the message thread through weakThis.
 */
#include "presets/Presets.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/FolderListing.h"
#include "common/RegularFile.h"
#include "common/StoredValue.h"
#include "presets/NativePresetDialogs.h"
#include "presets/NaturalPathOrder.h"
#include "presets/PresetData.h"

#include <filesystem>

namespace ZibPresetMenu
{
namespace
{
// The tree layout completed on load: a PARAMS node whose PARAM children each carry an id and a
// value.
const juce::Identifier paramsType ("PARAMS");
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// The shown name whenever no current preset file exists.
constexpr auto noPresetName = "PRESETS";
constexpr auto factoryFolderName = "Factory Presets";
constexpr auto macMetadataFolderName = "__MACOSX";
constexpr int writeBufferSize = 16384;

/** Reads a preset file; only ordinary files are read, without blocking and up to the size limit. */
juce::ValueTree readPresetFile (const juce::File& file, bool& wasXml)
{
    // Cleared first so the flag is defined even when the file cannot be read.
    wasXml = false;
    const auto data = Tessavon::RegularFile::read (file, PresetData::maxBytes);
    // A failed read gives an invalid tree, which loadNow rejects.
    return data ? PresetData::read (*data, wasXml) : juce::ValueTree();
}

bool isInside (const juce::File& file, const juce::File& folder)
{
    std::error_code error;
    // Both paths are made canonical so that ".." parts and links in either path cannot make an
    // outside file look inside.
    const auto path = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
    const auto root = std::filesystem::weakly_canonical (folder.getFullPathName().toStdString(), error);

    if (error || root.empty())
        return false;

    // Example: root /p and file /p/a/x give "a/x", which is inside. File /q/x gives "../q/x", and
    // the root itself gives ".", and both are rejected. An empty result, for paths with no common
    // base, is also rejected.
    const auto relative = path.lexically_relative (root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}
} // namespace

//==============================================================================
Presets::Presets (juce::AudioProcessor& processorToServe, const juce::String& maker, const juce::String& brand,
                  const Config& config, const juce::String& labelToUse)
    : processor (processorToServe)
    , dialogs (std::make_unique<NativePresetDialogs>())
{
    // An empty configured folder falls back to <user app data>/maker/brand/Presets.
    rootFolder = config.presetsFolder.isNotEmpty()
                     ? juce::File (config.presetsFolder)
                     : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile (maker)
                           .getChildFile (brand)
                           .getChildFile ("Presets");

    // This must come before extractFactoryPresets, which searches for files with this extension.
    presetExtension = config.presetExtension.isNotEmpty() ? config.presetExtension : getPresetFileExtension (brand);

    if (rootFolder.getFullPathName().isEmpty() || !rootFolder.exists())
        rootFolder.createDirectory();

    extractFactoryPresets (config);

    // A non-empty label argument wins over the configured one.
    label = labelToUse.isNotEmpty() ? labelToUse : config.label;
    keepXmlPresets = config.keepXmlPresets;

    // The list of preset files is read when first asked for: a large folder does not slow the start.
    processor.addListener (this);
    // Sets the initial name: "PRESETS", because no file is current yet.
    updateCurrentPresetName();
}

Presets::~Presets()
{
    // The attachment goes before the processor listener is removed, so a user interface torn down
    // with it still finds a fully registered manager.
    attachment.reset();
    processor.removeListener (this);
}

void Presets::extractFactoryPresets (const Config& config)
{
    // There is nothing to extract without an embedded archive.
    if (config.factoryPresetsZip == nullptr || config.factoryPresetsZipSize <= 0)
        return;

    const auto factoryFolder = rootFolder.getChildFile (factoryFolderName);
    // Any preset file anywhere below the factory folder counts. Extraction happens only when there
    // is none, so a user who deleted some factory presets does not get them back while one
    // remains.
    const auto hasFactoryPresets =
        factoryFolder.isDirectory()
        && !Tessavon::FolderListing::list (factoryFolder, juce::File::findFiles, true, "*" + presetExtension).isEmpty();

    if (hasFactoryPresets)
        return;

    // The entries' own paths begin with the factory folder's name.
    juce::MemoryInputStream archiveStream (config.factoryPresetsZip, (size_t) config.factoryPresetsZipSize, false);
    juce::ZipFile archive (archiveStream);
    // Existing files are overwritten, because the second argument is true.
    archive.uncompressTo (rootFolder, true);

    // Archives made on macOS carry this metadata folder, and it would otherwise show up among the
    // presets.
    const auto macMetadata = rootFolder.getChildFile (macMetadataFolderName);

    if (macMetadata.exists())
        macMetadata.deleteRecursively();
}

juce::String Presets::getPresetFileExtension (const juce::String& brand)
{
    // Example: brand "My Brand-2" gives ".mybrand2preset".
    return "." + brand.removeCharacters (" ").removeCharacters ("-").toLowerCase() + "preset";
}

void Presets::setDialogs (std::unique_ptr<PresetDialogs> newDialogs)
{
    // The dialogs are called without null checks elsewhere, so a null replacement is not allowed.
    jassert (newDialogs != nullptr);
    dialogs = std::move (newDialogs);
}

//==============================================================================
void Presets::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    listeners.add (listener);
    // The current state is replayed at once, so a newly added listener starts in sync without
    // waiting for the next change.
    listener->presetLoaded (currentPresetFile);
    listener->presetModifiedChanged (currentPresetWasModified.load());
    listener->presetPicked (pickedPresetPath);
    listener->presetNameChanged (presetName);
}

void Presets::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void Presets::setCurrentPresetWasModified (bool modified)
{
    // A request to mark the preset while one is being applied stores false.
    const auto valueToStore = modified && !loading.load();
    // The exchange succeeds only when the flag currently holds the opposite of the request.
    // Example: with the flag false, a true request stores true and notifies; a second true request
    // finds true and returns silently.
    auto expected = !modified;

    if (!currentPresetWasModified.compare_exchange_strong (expected, valueToStore))
        return;

    listeners.call ([valueToStore] (Listener& l) { l.presetModifiedChanged (valueToStore); });

    // The name update and the repaint are posted to the message thread. The weak reference makes
    // the posted work do nothing if the manager is gone by then.
    juce::MessageManager::callAsync (
        [safeThis = weakThis]
        {
            if (auto* self = safeThis.get())
            {
                self->updateCurrentPresetName();

                if (self->view != nullptr)
                    self->view->presetsChanged();
            }
        });
}

void Presets::updateCurrentPresetName()
{
    const auto fileExists = isExistingFile (currentPresetFile);
    // The result is cached atomically because audioProcessorParameterChanged reads it off the
    // message thread.
    currentPresetFileExists = fileExists;

    auto name = juce::String (noPresetName);

    if (fileExists)
        name = currentPresetFile.getFileNameWithoutExtension() + (currentPresetWasModified.load() ? "*" : "");

    // Listeners and the view hear only of real name changes.
    if (name == presetName)
        return;

    presetName = name;
    listeners.call ([&name] (Listener& l) { l.presetNameChanged (name); });

    if (view != nullptr)
        view->presetsChanged();
}

void Presets::setCurrentPresetFile (const juce::File& file)
{
    currentPresetFile = file;
    updateCurrentPresetName();
}

bool Presets::isUsablePresetFile (const juce::File& file) const
{
    // The size check runs before isInside, so an oversized file is refused without resolving its
    // path.
    return Tessavon::RegularFile::isRegular (file)
           && (juce::uint64) file.getSize() <= (juce::uint64) PresetData::maxBytes && isInside (file, rootFolder);
}

bool Presets::isExistingFile (const juce::File& file)
{
    // A default File has an empty path and is treated as no file.
    return file != juce::File() && file.existsAsFile();
}

//==============================================================================
void Presets::refreshPresetList()
{
    {
        // The lock is released before the view is told, so the view's redraw does not run under
        // it.
        const juce::ScopedLock sl (presetListLock);
        presetFiles = listPresetFiles();
        presetFilesRead = true;
    }

    if (view != nullptr)
        view->presetListRefreshed();
}

juce::Array<juce::File> Presets::listPresetFiles() const
{
    // The search is recursive, so presets in subfolders are listed as well.
    auto files = Tessavon::FolderListing::list (rootFolder, juce::File::findFiles, true, "*" + presetExtension);
    // Entries that RegularFile::isRegular rejects are dropped, matching what readPresetFile will
    // accept.
    files.removeIf ([] (const juce::File& file) { return !Tessavon::RegularFile::isRegular (file); });

    NaturalPathOrder::sort (files);
    return files;
}

const juce::Array<juce::File>& Presets::getListedPresetFiles() const
{
    // The list is read lazily. The members are mutable so that const getters can fill them in.
    if (!presetFilesRead)
    {
        presetFiles = listPresetFiles();
        presetFilesRead = true;
    }

    return presetFiles;
}

juce::Array<juce::File> Presets::getPresetFiles() const
{
    const juce::ScopedLock sl (presetListLock);
    // A copy is returned so that the caller keeps a consistent list after the lock is released.
    return getListedPresetFiles();
}

void Presets::revealPresetFolder()
{
    auto folder = rootFolder;

    // The walk stops at the filesystem root, whose parent is itself. Example: a missing
    // /a/b/Presets whose parent /a/b exists reveals /a/b.
    while (!folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    if (folder.exists())
        dialogs->reveal (folder);
}

//==============================================================================
bool Presets::isMeterParameter (int parameterIndex) const
{
    const auto& parameters = processor.getParameters();

    if (!juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return false;

    const auto category = (int) parameters.getUnchecked (parameterIndex)->getCategory();
    // JUCE's compressor/limiter and expander/gate gain-reduction meter categories differ only in
    // the lowest bit, so masking that bit matches exactly those two.
    return (category & ~1) == (int) juce::AudioProcessorParameter::compressorLimiterGainReductionMeter;
}

void Presets::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    // Meter parameters neither open nor close a gesture window.
    if (!isMeterParameter (parameterIndex))
        gestureCount.fetch_add (1);
}

void Presets::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (isMeterParameter (parameterIndex))
        return;

    auto count = gestureCount.load();

    // The count is decremented but never taken below zero: a count of 0 stays 0, so an unmatched
    // end cannot leave the count negative.
    while (!gestureCount.compare_exchange_weak (count, std::max (count, 1) - 1))
    {
    }
}

void Presets::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    // Only changes made during a gesture mark the preset; the owner marks it for host changes.
    if (loading.load() || saving.load() || gestureCount.load() < 1 || !currentPresetFileExists.load()
        || isMeterParameter (parameterIndex))
        return;

    // The flag's own update posts the name change and the repaint.
    setCurrentPresetWasModified (true);
}

//==============================================================================
void Presets::getStateForPreset (juce::MemoryBlock& destination)
{
    processor.getStateInformation (destination);
}

void Presets::setStateFromPreset (const void* data, int sizeInBytes)
{
    processor.setStateInformation (data, sizeInBytes);
}

juce::Identifier Presets::getExpectedStateType()
{
    juce::MemoryBlock state;
    getStateForPreset (state);
    // Each call serialises the whole processor state just to read the root type.
    return Tessavon::BinaryValueTreeGuard::read (state).getType();
}

juce::File Presets::getDialogStartLocation() const
{
    // Dialogs open at a modified current file, so the user starts beside it. Otherwise they open
    // at the preset folder.
    if (currentPresetFile.exists() && currentPresetWasModified.load())
        return currentPresetFile;

    return rootFolder;
}

juce::Component* Presets::getPromptParent()
{
    if (auto* parent = promptParent.getComponent())
        return parent;

    return view != nullptr ? view->getDefaultPromptParent() : nullptr;
}

//==============================================================================
void Presets::processLoadCurrentStateFromPreset (juce::File file, bool loadImmediately, ResultCallback callback)
{
    auto allowed = true;
    // The listener call comes before the && in each step, so every listener is asked, even after
    // one has refused.
    listeners.call ([&] (Listener& l) { allowed = l.canLoadPreset (file, loadImmediately, callback) && allowed; });

    if (!allowed)
        return;

    // The file and callback are moved only after every listener has seen them.
    LoadRequest request{std::move (file), loadImmediately, std::move (callback)};

    if (loadImmediately)
    {
        runLoadStep (request);
        return;
    }

    // A deferred load runs later on the message thread, outside the caller's stack, and any locks
    // held by the caller are released by then.
    juce::MessageManager::callAsync (
        [safeThis = weakThis, request = std::move (request)]
        {
            if (auto* self = safeThis.get())
                self->runLoadStep (request);
        });
}

void Presets::runLoadStep (const LoadRequest& request)
{
    // An empty file with loadImmediately reaches loadNow, whose read fails and reports false to
    // the callback.
    if (request.file == juce::File())
    {
        if (request.loadImmediately)
            loadNow (request.file, request.callback);
        else
            openLoadDialog (request);
    }
    else if (request.file.exists())
    {
        // The prompt appears only for a deferred load that would replace an existing, modified
        // current preset.
        const auto mayDiscardChanges = !request.loadImmediately && warnBeforeLoad && isExistingFile (currentPresetFile)
                                       && currentPresetWasModified.load();

        if (mayDiscardChanges)
        {
            dialogs->askToDiscardUnsavedChanges (getPromptParent(),
                                                 [safeThis = weakThis, request] (int result)
                                                 {
                                                     // A result of 1 confirms discarding. Any other
                                                     // answer leaves the current state untouched.
                                                     if (auto* self = safeThis.get(); self && result == 1)
                                                         self->loadNow (request.file, request.callback);
                                                 });
        }
        else
        {
            loadNow (request.file, request.callback);
        }
    }
    else if (!request.loadImmediately)
    {
        openLoadDialog (request);
    }
    else
    {
        // A missing file loaded immediately fails in loadNow and reports false.
        loadNow (request.file, request.callback);
    }

    // The repaint is posted whatever branch was taken, since a dialog may have opened or a load
    // finished.
    juce::MessageManager::callAsync (
        [safeThis = weakThis]
        {
            if (auto* self = safeThis.get(); self != nullptr && self->view != nullptr)
                self->view->presetsChanged();
        });
}

void Presets::openLoadDialog (const LoadRequest& request)
{
    dialogs->chooseFileToLoad (getDialogStartLocation(), "*" + presetExtension,
                               [safeThis = weakThis, callback = request.callback] (const juce::File& chosen)
                               {
                                   auto* self = safeThis.get();

                                   if (self == nullptr)
                                       return;

                                   // A cancelled dialog loads nothing and does not call the
                                   // callback.
                                   if (chosen != juce::File())
                                       self->loadNow (chosen, callback);

                                   if (self->view != nullptr)
                                       self->view->presetsChanged();
                               });
}

void Presets::loadNow (const juce::File& file, const ResultCallback& callback)
{
    loading = true;

    auto wasXml = false;
    const auto tree = readPresetFile (file, wasXml);

    // Only a state the processor writes and takes is restored, so a foreign or refused tree is
    // never applied or written back over the user's file.
    if (!tree.isValid() || !tree.hasType (getExpectedStateType()) || (acceptsState && !acceptsState (tree)))
    {
        loading = false;

        if (callback)
            callback (false, {});

        return;
    }

    // loadingFile marks only this file-driven restore, which distinguishes it from trees handed in
    // by an owner.
    loadingFile = true;
    setStateFromPresetTree (tree);
    loadingFile = false;
    // setStateFromPresetTree clears loading on exit. It is set again so that the rewrite and the
    // flag reset below cannot mark the preset modified.
    loading = true;

    if (wasXml && !keepXmlPresets)
        saveState (file, nullptr, false);

    currentPresetFile = file;
    // With loading still true, this can only clear the flag.
    setCurrentPresetWasModified (false);

    if (callback)
        callback (true, file);

    // Revealing and relaying out the view are posted, so they run after the processor has taken
    // the new state.
    juce::MessageManager::callAsync (
        [safeThis = weakThis]
        {
            if (auto* self = safeThis.get())
            {
                self->revealInView (self->currentPresetFile);

                if (self->view != nullptr)
                {
                    self->view->presetFileLoaded();
                    self->view->presetsChanged();
                }
            }
        });

    loading = false;
    listeners.call ([&file] (Listener& l) { l.presetLoaded (file); });
    updateCurrentPresetName();
}

void Presets::setStateFromPresetTree (juce::ValueTree tree)
{
    setStateFromPresetTree (std::move (tree),
                            [this] (const juce::ValueTree& completed)
                            {
                                juce::MemoryOutputStream stream;
                                completed.writeToStream (stream);
                                // Going through the binary form sends the tree through the virtual
                                // setStateFromPreset, which subclasses may replace.
                                setStateFromPreset (stream.getData(), (int) stream.getDataSize());
                            });
}

void Presets::setStateFromPresetTree (juce::ValueTree tree,
                                      const std::function<void (const juce::ValueTree&)>& restoreTree)
{
    loading = true;

    // The PARAMS node may be the root itself or a direct child of it.
    auto params = tree.hasType (paramsType) ? tree : tree.getChildWithName (paramsType);

    if (params.isValid())
    {
        // A ValueTree shares its data, so entries appended to params also appear in tree. Every
        // ranged parameter with an ID then carries a value when the tree is restored.
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || ranged->getParameterID().isEmpty())
                continue;

            if (params.getChildWithProperty (idProperty, ranged->getParameterID()).isValid())
                continue;

            juce::ValueTree entry (paramType);
            entry.setProperty (idProperty, ranged->getParameterID(), nullptr);
            // The default is stored in real units. Example: a 0.5 normalised default on a linear
            // -60..0 range stores -30.
            entry.setProperty (valueProperty, (double) ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
            params.appendChild (entry, nullptr);
        }
    }

    restoreTree (tree);
    loading = false;
}

//==============================================================================
void Presets::saveCurrentPreset (ResultCallback callback)
{
    // With no current file this opens a save dialog. With a current path that no longer exists, it
    // writes straight to that path.
    if (!isExistingFile (currentPresetFile))
    {
        saveCurrentStateAsPreset (currentPresetFile, std::move (callback));
        return;
    }

    dialogs->askToOverwrite (getPromptParent(),
                             [safeThis = weakThis, callback] (int result)
                             {
                                 auto* self = safeThis.get();

                                 if (self == nullptr)
                                     return;

                                 // A result of 1 overwrites, after checking that the file still
                                 // exists; 2 saves as a new file; any other answer does nothing
                                 // and the callback is not called.
                                 if (result == 1 && isExistingFile (self->currentPresetFile))
                                     self->saveCurrentStateAsPreset (self->currentPresetFile, callback);
                                 else if (result == 2)
                                     self->saveCurrentStateAsPreset ({}, callback);
                             });
}

void Presets::saveCurrentStateAsPreset (const juce::File& file, ResultCallback callback)
{
    saveState (file, std::move (callback), true);
}

void Presets::saveState (const juce::File& file, ResultCallback callback, bool userInitiated)
{
    if (file != juce::File())
    {
        writePreset (file, callback, userInitiated);
        return;
    }

    const auto startLocation = getDialogStartLocation();

    // The folder is created so the dialog can open in it.
    if (startLocation == rootFolder && !rootFolder.exists())
        rootFolder.createDirectory();

    dialogs->chooseFileToSave (
        startLocation, "*" + presetExtension,
        [safeThis = weakThis, callback = std::move (callback), userInitiated] (const juce::File& chosen)
        {
            auto* self = safeThis.get();

            if (self == nullptr)
                return;

            if (chosen == juce::File())
            {
                if (callback)
                    callback (false, {});

                return;
            }

            // A name typed without the extension would not be listed.
            const auto target = chosen.hasFileExtension (self->presetExtension)
                                    ? chosen
                                    : chosen.getSiblingFile (chosen.getFileName() + self->presetExtension);
            self->writePreset (target, callback, userInitiated);
        });
}

bool Presets::writeTreeToFile (const juce::ValueTree& state, const juce::File& file) const
{
    // Subfolders typed into a save dialog may not exist yet.
    file.getParentDirectory().createDirectory();

    // Written beside the target and moved over it, so a failure leaves the old file intact.
    juce::TemporaryFile temporary (file);

    {
        // The stream is closed at the end of this block, so its data is flushed and the handle
        // released before the temporary file is moved over the target.
        juce::FileOutputStream stream (temporary.getFile(), writeBufferSize);

        if (!stream.openedOk())
            return false;

        Tessavon::StoredValue::withFiniteNumbersOnly (state).writeToStream (stream);
        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

void Presets::writePreset (const juce::File& file, const ResultCallback& callback, bool userInitiated)
{
    if (file == juce::File())
    {
        if (callback)
            callback (false, {});

        return;
    }

    // While saving is set, parameter changes caused by the state capture and the reload below do
    // not mark the preset.
    saving = true;

    juce::MemoryBlock stateData;
    getStateForPreset (stateData);
    auto state = Tessavon::BinaryValueTreeGuard::read (stateData);

    if (state.isValid())
        listeners.call ([&] (Listener& l) { l.onBeforePresetSave (file, state); });

    if (!state.isValid() || !writeTreeToFile (state, file))
    {
        saving = false;

        // Only user actions show the failure dialog. The silent XML rewrite in loadNow does not.
        if (userInitiated)
            dialogs->showSaveFailed (getPromptParent());

        if (callback)
            callback (false, {});

        return;
    }

    // The list is read again, since the save may have added a file.
    refreshPresetList();

    if (loadAfterSave)
    {
        // The load runs immediately, so listeners may still refuse it. That path reports to the
        // callback.
        processLoadCurrentStateFromPreset (file, true, callback);
    }
    else
    {
        currentPresetFile = file;

        if (callback)
            callback (true, file);
    }

    // The flag is cleared while saving is still set, so nothing triggered by the save can set it
    // again.
    setCurrentPresetWasModified (false);
    saving = false;
    updateCurrentPresetName();
    revealInView (file);
}

//==============================================================================
bool Presets::canShowPresetBrowser (bool show)
{
    auto allowed = true;
    // Every listener is asked, even after one has refused.
    listeners.call ([&] (Listener& l) { allowed = l.canShowPresetBrowser (show) && allowed; });
    return allowed;
}

void Presets::revealInView (const juce::File& file)
{
    if (view != nullptr && isExistingFile (file))
        view->revealPreset (file);
}

void Presets::pickPreset (const juce::File& file)
{
    pickedPresetPath = file.getFullPathName();
    // The path is copied, so each listener receives the same string even if one of them picks
    // another preset.
    const auto path = pickedPresetPath;
    listeners.call ([&path] (Listener& l) { l.presetPicked (path); });

    if (view != nullptr)
        view->presetPickChanged();
}

int Presets::getNumPresetFiles() const
{
    const juce::ScopedLock sl (presetListLock);
    return getListedPresetFiles().size();
}

int Presets::getCurrentPresetIndex() const
{
    const juce::ScopedLock sl (presetListLock);
    const auto& files = getListedPresetFiles();
    const auto current = currentPresetFile.getFullPathName();

    for (int i = 0; i < files.size(); ++i)
        if (files.getReference (i).getFullPathName().equalsIgnoreCase (current))
            return i;

    // 0 doubles as "not listed", so stepping from an unlisted preset starts at the list's ends.
    return 0;
}

void Presets::loadPresetAtIndex (int index)
{
    const juce::ScopedLock sl (presetListLock);
    const auto& files = getListedPresetFiles();
    // An out-of-range index yields an empty file, which makes the load ask the user for one.
    const auto file = juce::isPositiveAndBelow (index, files.size()) ? files.getReference (index) : juce::File();
    // The load is deferred, so the list lock is not held while it runs.
    processLoadCurrentStateFromPreset (file, false, nullptr);
}

void Presets::loadPreviousPreset()
{
    const auto index = getCurrentPresetIndex();
    // Example: index 0 with 5 files loads 4. With an empty list, jmax gives index 0, which is out
    // of range and opens the load dialog.
    loadPresetAtIndex (index < 1 ? juce::jmax (getNumPresetFiles(), 1) - 1 : index - 1);
}

void Presets::loadNextPreset()
{
    // Example: index 4 of 5 wraps to 0. An empty list gives (0 + 1) % 1 = 0 and opens the dialog.
    loadPresetAtIndex ((getCurrentPresetIndex() + 1) % juce::jmax (getNumPresetFiles(), 1));
}
} // namespace ZibPresetMenu
