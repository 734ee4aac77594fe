#pragma once

#include "canvas/GuiItem.h"
#include "canvas/state/QuenbryPlotSource.h"

#include <map>

namespace Tessavon::Pellomir
{
/** The base of the items that show audio published by the processing side. Each of its source
    keys ("Input", and the keys a subclass adds) names a plot source of the design state's
    registry; the item listens to the source it names, keeps a weak reference to it, remembers
    which key each source belongs to, and shows "Source not found" while a named source is
    missing. What it does with the audio is its subclasses' business.

    Threads: keys, bindings and the warning on the message thread, which resolves a name, binds
    and unbinds while it holds the registry lock, under which alone the registry deletes a source.
    receiveBlock arrives on the pushing (audio) thread, prepare on the preparing thread and
    plotSourceDeleted on the thread that destroys the source; the source-to-key map is guarded by
    a spin lock that the audio thread only tries. */
class PlotComponentBase : public GuiItem, public QuenbryPlotSource::Listener
{
public:
    /** What the last look at a binding found. */
    enum Status
    {
        boundOrUnchecked = 0,
        sourceNotFound = 1,
        sourceNotSet = 2
    };

    /** One source key that names a source. */
    struct SourceBinding
    {
        PlotComponentBase* owner = nullptr;
        juce::Identifier key;
        juce::WeakReference<QuenbryPlotSource> source;
        int status = boundOrUnchecked;
    };

    PlotComponentBase (CanvasBuilder& builder, juce::ValueTree node);

    /** Leaves every bound source. */
    ~PlotComponentBase() override;

    juce::Component* getWrappedComponent() override { return nullptr; }

    /** Binds a source key to the source its value names; other keys are ignored. */
    void update (const juce::Identifier& key) override;
    using GuiItem::update;

    /** The base's parameter check, which clears the item's warning; a source warning then shows again. */
    void updateWarningOverlay (const juce::String& parameterId) override;

    //==============================================================================
    void receiveBlock (QuenbryPlotSource& source, const juce::AudioBuffer<double>& block) override {}
    void prepare (QuenbryPlotSource& source, double sampleRate, int blockSize) override {}

    /** Drops the source from the source-to-key map; the binding keeps its emptied reference. */
    void plotSourceDeleted (QuenbryPlotSource& source) override;

    /** Before a source key is read again. */
    virtual void sourceAboutToChange (const juce::Identifier& key) {}

    /** After a source key was read again; an empty key after other changes of the sources' use. */
    virtual void sourceChanged (const juce::Identifier& key) {}

    /** Leaves the binding's source and listens to the new one (null for none), replaying its
        prepare first when the source knows its rate and block size. Message thread. */
    void setPlotSource (SourceBinding& binding, QuenbryPlotSource* newSource);

    //==============================================================================
    const juce::Array<juce::Identifier>& getSourceKeys() const noexcept { return sourceKeys; }

    /** The live source bound to the key, or null. Message thread. */
    QuenbryPlotSource* getBoundSource (const juce::Identifier& key) const;

    /** The binding of a key, or null when the key names no source. */
    const SourceBinding* getBinding (const juce::Identifier& key) const;

    /** The names held by the item's source keys other than this one, which a source menu leaves
        out; none while all keys are collected or for a node without parent. */
    juce::StringArray getNamesOfOtherSources (const juce::Identifier& key) const;

    /** Audio thread: the key a pushing source is bound to; false when the map is busy or the
        source is not bound. */
    bool findKeyOfSource (const QuenbryPlotSource* source, juce::Identifier& key) const noexcept;

protected:
    /** Adds a further source key once; constructors of subclasses. */
    void addSourceKey (const juce::Identifier& key);

    /** Leaves every bound source and forgets the bindings; the destructors of subclasses that
        take audio call it first, so that no block reaches them while their members go. */
    void unbindAllSources();

    /** The key's text for the item's node through the style lookup. */
    juce::String readSourceName (const juce::Identifier& key) const;

private:
    void forgetSource (QuenbryPlotSource* source);
    void rememberSource (QuenbryPlotSource* source, const juce::Identifier& key);
    void refreshSourceWarning();

    juce::Array<juce::Identifier> sourceKeys;
    std::map<juce::String, SourceBinding> bindings;
    std::map<const QuenbryPlotSource*, juce::Identifier> sourceToKey;
    mutable juce::SpinLock sourceMapLock;

    JUCE_DECLARE_NON_COPYABLE (PlotComponentBase)
};
} // namespace Tessavon::Pellomir
