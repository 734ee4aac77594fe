/*
 * Binds each source key of a plot item to the plot source in the canvas state's registry whose
 * name is that key's style value, and keeps the item listening to the bound sources. update
 * resolves the name under the registry lock, drops the old binding through forgetSource and
 * setPlotSource, rebinds, and records the source in sourceToKey so that findKeyOfSource can map a
 * pushing source back to its key on the audio thread. refreshSourceWarning then sets each
 * binding's status and shows the worst one. The bindings are used on the message thread, while the
 * source-to-key map is guarded by a spin lock shared with the audio and deleting threads.
 */
#include "canvas/plots/PlotComponentBase.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/plots/PlotVocabulary.h"

namespace Tessavon::Pellomir
{
PlotComponentBase::PlotComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    // Every plot item starts with the input key; subclasses add theirs in their constructors.
    addSourceKey (PlotIds::input);
}

PlotComponentBase::~PlotComponentBase()
{
    // Takes this object off each source's listener list before the GuiItem base is destroyed, so
    // no source keeps calling a destroyed listener.
    unbindAllSources();
}

void PlotComponentBase::addSourceKey (const juce::Identifier& key)
{
    // A key added twice is still stored and resolved only once.
    sourceKeys.addIfNotAlreadyThere (key);
}

void PlotComponentBase::unbindAllSources()
{
    // Held across the loop so that no source can be deleted between reading its weak reference and
    // removing the listener; setPlotSource locks the same juce::CriticalSection again, which is
    // re-entrant.
    const juce::ScopedLock registry (getCanvasState().getRegistryLock());

    for (auto& [name, binding] : bindings)
    {
        forgetSource (binding.source.get());
        setPlotSource (binding, nullptr);
    }

    bindings.clear();
}

juce::String PlotComponentBase::readSourceName (const juce::Identifier& key) const
{
    return getStyleProperty (key).toString();
}

//==============================================================================
void PlotComponentBase::update (const juce::Identifier& key)
{
    // Only registered source keys get past this point, so sourceAboutToChange and sourceChanged
    // are always called as a pair.
    if (!sourceKeys.contains (key))
        return;

    sourceAboutToChange (key);
    const auto name = readSourceName (key);

    {
        // The registry deletes sources only under this lock: a source found here lives until
        // this item is its listener and hears of its end.
        auto& state = getCanvasState();
        const juce::ScopedLock registry (state.getRegistryLock());
        const auto found = bindings.find (key.toString());

        // An empty name erases the entry instead of keeping it with a null source, so getBinding
        // and getBoundSource then return null for the key.
        if (name.isEmpty())
        {
            if (found != bindings.end())
            {
                forgetSource (found->second.source.get());
                setPlotSource (found->second, nullptr);
                bindings.erase (found);
            }
        }
        else
        {
            // operator[] creates a default binding on first use, and its owner and key are set
            // only then; a non-null owner is what makes setPlotSource prepare and listen, and what
            // makes refreshSourceWarning check the entry.
            auto& binding = bindings[key.toString()];

            if (binding.owner == nullptr)
            {
                binding.owner = this;
                binding.key = key;
            }

            forgetSource (binding.source.get());
            // If no QuenbryPlotSource has that name, the binding gets a null source, and
            // refreshSourceWarning reports it as not found because the name is not empty.
            setPlotSource (binding, state.findObject<QuenbryPlotSource> (juce::Identifier (name)));

            // The weak reference is read again, so a source is remembered only if it was found and
            // is still alive.
            if (auto* source = binding.source.get())
                rememberSource (source, key);
        }
    }

    // An emptied key leaves no warning of its old name behind.
    refreshSourceWarning();
    sourceChanged (key);
}

void PlotComponentBase::setPlotSource (SourceBinding& binding, QuenbryPlotSource* newSource)
{
    const juce::ScopedLock registry (getCanvasState().getRegistryLock());

    // The previous source is left first, so binding the same source again does not add this
    // listener twice.
    if (auto* previous = binding.source.get())
        previous->removeListener (this);

    binding.source = newSource;

    if (newSource == nullptr || binding.owner == nullptr)
        return;

    const auto sampleRate = newSource->getSampleRate();
    const auto blockSize = newSource->getBlockSize();

    // prepare is replayed only when the source already reports a positive rate and block size, for
    // example 48000 Hz and 512 samples; if either is zero, the replay is skipped.
    if (sampleRate > 0.0 && blockSize > 0)
        prepare (*newSource, sampleRate, blockSize);

    newSource->addListener (this);
}

void PlotComponentBase::refreshSourceWarning()
{
    // Status values rise with severity, so the largest one wins: with one key not found (1) and
    // another not set (2), highest ends at 2 and "Source not set" is shown.
    auto highest = (int) boundOrUnchecked;

    for (auto& [name, binding] : bindings)
    {
        // A binding counts as fine if it has a live source or has no owner yet; otherwise the
        // key's current text decides between a missing source and an empty name.
        if (binding.owner == nullptr || binding.source != nullptr)
            binding.status = boundOrUnchecked;
        else
            binding.status = readSourceName (binding.key).isNotEmpty() ? sourceNotFound : sourceNotSet;

        highest = juce::jmax (highest, binding.status);
    }

    if (highest == boundOrUnchecked)
    {
        if (getWarningOverlay() != nullptr)
            showWarning ({});
    }
    else
    {
        showWarning (highest == sourceNotFound ? PlotTexts::sourceNotFound : PlotTexts::sourceNotSet);
    }
}

void PlotComponentBase::updateWarningOverlay (const juce::String& parameterId)
{
    GuiItem::updateWarningOverlay (parameterId);

    // If the base check leaves no overlay, any source problem is shown again; an item with no
    // bindings skips the recount.
    if (getWarningOverlay() == nullptr && !bindings.empty())
        refreshSourceWarning();
}

//==============================================================================
void PlotComponentBase::plotSourceDeleted (QuenbryPlotSource& source)
{
    // Runs on the thread that destroys the source, so it touches only the spin-locked map and
    // leaves the bindings to the message thread.
    forgetSource (&source);
}

void PlotComponentBase::forgetSource (QuenbryPlotSource* source)
{
    if (source == nullptr)
        return;

    const juce::SpinLock::ScopedLockType sl (sourceMapLock);
    sourceToKey.erase (source);
}

void PlotComponentBase::rememberSource (QuenbryPlotSource* source, const juce::Identifier& key)
{
    const juce::SpinLock::ScopedLockType sl (sourceMapLock);
    // Each source maps to one key, so binding the same source under a second key overwrites the
    // first.
    sourceToKey[source] = key;
}

juce::StringArray PlotComponentBase::getNamesOfOtherSources (const juce::Identifier& key) const
{
    juce::StringArray names;

    // While the node has no parent or properties are being applied, the list is empty and the menu
    // leaves nothing out.
    if (!configNode.getParent().isValid() || isApplyingProperties())
        return names;

    for (const auto& other : sourceKeys)
        if (other != key)
            if (const auto name = readSourceName (other); name.isNotEmpty())
                names.add (name);

    return names;
}

bool PlotComponentBase::findKeyOfSource (const QuenbryPlotSource* source, juce::Identifier& key) const noexcept
{
    // The audio thread never waits: if another thread holds the map, the lookup reports false,
    // which the caller cannot tell apart from an unbound source.
    const juce::SpinLock::ScopedTryLockType sl (sourceMapLock);

    if (!sl.isLocked())
        return false;

    const auto found = sourceToKey.find (source);

    if (found == sourceToKey.end())
        return false;

    key = found->second;
    return true;
}

//==============================================================================
QuenbryPlotSource* PlotComponentBase::getBoundSource (const juce::Identifier& key) const
{
    const auto* binding = getBinding (key);
    return binding != nullptr ? binding->source.get() : nullptr;
}

const PlotComponentBase::SourceBinding* PlotComponentBase::getBinding (const juce::Identifier& key) const
{
    // The map is keyed by the key's string, the same form update uses when it inserts.
    const auto found = bindings.find (key.toString());
    return found != bindings.end() ? &found->second : nullptr;
}
} // namespace Tessavon::Pellomir
