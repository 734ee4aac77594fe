#pragma once

#include "design/state/ApplicationSettings.h"
#include "design/state/MagicPlotSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace Mavrel
{
/** Base of every object that the GUI state's registry holds. */
class ObjectBase
{
public:
    virtual ~ObjectBase() = default;
};

/** The state a processor keeps for its designed editor: the stored design ("magic"), the
    persisted state ("state"), the editor flags ("Editor"), a registry of named objects that the
    processing side publishes for the editor (plot sources), and the visualiser thread on which
    those objects do background work.

    Threads: the registry and prepareToPlay may be used from any thread (every registry operation
    holds the recursive registry lock; the rate and block size are atomics). The trees belong to
    the thread that owns the state, normally the message thread. */
class MagicGUIState
{
public:
    /** A registry entry's object built in place; the registry owns it. */
    template <typename T>
    class ErasedObject : public ObjectBase, public T
    {
    public:
        template <typename... Args>
        explicit ErasedObject (Args&&... args)
            : T (std::forward<Args> (args)...)
        {
        }

        ~ErasedObject() override
        {
            if constexpr (std::is_base_of_v<MagicPlotSource, T>)
                this->aboutToBeDestroyed();
        }
    };

    /** A registry entry that refers to an object owned elsewhere. */
    template <typename T>
    class ReferencedObject : public ObjectBase
    {
    public:
        explicit ReferencedObject (T& object)
            : referent (&object)
        {
        }

        T* get() const noexcept { return referent; }

    private:
        T* referent;
    };

    MagicGUIState();
    virtual ~MagicGUIState();

    //==============================================================================
    virtual juce::StringArray getParameterIds() { return {}; }
    virtual juce::RangedAudioParameter* getParameter (const juce::String&) { return nullptr; }
    virtual std::unique_ptr<juce::SliderParameterAttachment> createSliderAttachment (const juce::String&, juce::Slider&)
    {
        return {};
    }
    virtual std::unique_ptr<juce::ComboBoxParameterAttachment> createComboBoxAttachment (const juce::String&,
                                                                                         juce::ComboBox&)
    {
        return {};
    }
    virtual std::unique_ptr<juce::ButtonParameterAttachment> createButtonAttachment (const juce::String&, juce::Button&)
    {
        return {};
    }
    virtual juce::PopupMenu createParameterMenu() { return {}; }
    virtual juce::ValueTree createDefaultGUITree() { return {}; }

    /** The value at a ":"-separated path below the state tree's "Properties", created on first
        use. Empty segments are ignored; a path without segments, or with more than StateCaps
        allows, gives an unbound value. */
    virtual juce::Value getPropertyAsValue (const juce::String& path, bool updateSynchronously = false);

    virtual juce::AudioProcessor* getProcessor() { return nullptr; }

    //==============================================================================
    /** Builds and registers an owned T under the id; null when the id is taken. A plot source is
        prepared with the last rate and block size, and its background job starts the thread. */
    template <typename T, typename... Args>
    T* emplaceObject (const juce::Identifier& id, Args&&... args)
    {
        const juce::ScopedLock sl (registryLock);

        if (registry.find (id) != registry.end())
            return nullptr;

        auto* object = new ErasedObject<T> (std::forward<Args> (args)...);
        registry.emplace (id, std::unique_ptr<ObjectBase> (object));

        if constexpr (std::is_base_of_v<MagicPlotSource, T>)
            plotSourceAdded (*object);

        return object;
    }

    /** Registers an object owned elsewhere under the id; false when the id is taken. */
    template <typename T>
    bool addReferencedObject (const juce::Identifier& id, T& object)
    {
        const juce::ScopedLock sl (registryLock);
        if (registry.find (id) != registry.end())
            return false;

        registry.emplace (id, std::make_unique<ReferencedObject<T>> (object));
        return true;
    }

    /** Removes the entry, deleting an owned object; an absent id changes nothing. */
    void removeObject (const juce::Identifier& id);

    /** The registered object as a T, directly or through a reference; null otherwise. */
    template <typename T>
    T* findObject (const juce::Identifier& id) const
    {
        const juce::ScopedLock sl (registryLock);
        const auto found = registry.find (id);
        return found == registry.end() ? nullptr : asType<T> (found->second.get());
    }

    /** The ids of every entry that holds a T, in registry order. */
    template <typename T>
    juce::StringArray getObjectIds() const
    {
        const juce::ScopedLock sl (registryLock);
        juce::StringArray ids;

        for (const auto& [id, entry] : registry)
            if (asType<T> (entry.get()) != nullptr)
                ids.add (id.toString());

        return ids;
    }

    /** Stores the rate and block size and prepares every registered plot source. */
    void prepareToPlay (double sampleRate, int blockSize);

    double getLastSampleRate() const noexcept { return sampleRate.load(); }
    int getLastBlockSize() const noexcept { return blockSize.load(); }

    juce::ValueTree getGuiTree() const { return guiTree; }
    juce::ValueTree getStateTree() const { return stateTree; }
    juce::ValueTree getEditorTree() const { return editorTree; }

    /** The tree objects themselves: listeners added to them follow a redirection of the state's trees. */
    juce::ValueTree& getGuiTree() noexcept { return guiTree; }
    juce::ValueTree& getEditorTree() noexcept { return editorTree; }

    const juce::TimeSliceThread& getVisualiserThread() const noexcept { return visualiserThread; }
    juce::CriticalSection& getRegistryLock() const noexcept { return registryLock; }

protected:
    std::shared_ptr<ApplicationSettings> settings;
    juce::ValueTree guiTree;
    juce::ValueTree stateTree;
    juce::ValueTree editorTree;

private:
    template <typename T>
    static T* asType (ObjectBase* object)
    {
        if (auto* direct = dynamic_cast<T*> (object))
            return direct;

        if (auto* referenced = dynamic_cast<ReferencedObject<T>*> (object))
            return referenced->get();

        return nullptr;
    }

    void plotSourceAdded (MagicPlotSource& source);
    static MagicPlotSource* plotSourceOf (ObjectBase* object);

    mutable juce::CriticalSection registryLock;
    // An entry owns what it holds: the object itself, or the reference to an object owned elsewhere.
    std::map<juce::Identifier, std::unique_ptr<ObjectBase>> registry;
    juce::TimeSliceThread visualiserThread{"Visualiser Thread"};
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> blockSize{0};

    JUCE_DECLARE_NON_COPYABLE (MagicGUIState)
};
} // namespace Mavrel
