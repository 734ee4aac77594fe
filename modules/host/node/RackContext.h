#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace juce
{
class AudioPlayHead;
}

namespace Tessavon
{
class ProcessorGraph;
}

namespace Tessavon::Pellomir
{
class CanvasState;
}

namespace Tessavon::CppFx
{
struct TransportInfo;
}

namespace QZ
{
class SidechainInputBuffer;
}

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class OversamplingManager;

/** What the rack's managers of module settings ask of one of its rows. */
class RackRowContext
{
public:
    /** A row's observers; notifications arrive on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void fxNodeAdded (RackRowContext& row, FxModuleProcessor& module) {}
        virtual void fxNodeRemoved (RackRowContext& row, FxModuleProcessor& module) {}
        virtual void latencyChanged (const RackRowContext& row, int latencySamples) {}
        virtual void tailLengthChanged (const RackRowContext& row, double tailSeconds) {}
        virtual void nameChanged (RackRowContext& row) {}
    };

    virtual ~RackRowContext() = default;

    /** The row's module nodes, in row order. */
    virtual juce::Array<FxModuleProcessor*> getModuleNodes() const = 0;

    /** Adds a listener once. */
    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;
};

/** What the rack's managers of module settings, and the module nodes with their side-chain
    inputs and displays, ask of the rack. Module nodes hold it weakly. */
class RackContext
{
public:
    /** The rack's observers; notifications arrive on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rowAdded (RackContext& rack, RackRowContext& row) {}
        virtual void rowRemoved (RackContext& rack, RackRowContext& row) {}
        virtual void stateRestored (const juce::ValueTree& state) {}
    };

    virtual ~RackContext() { masterReference.clear(); }

    /** The rows, in order. */
    virtual juce::Array<RackRowContext*> getRows() const = 0;

    /** Adds a listener once. */
    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;

    /** The rack applies a state tree. Any thread may ask. */
    virtual bool isRestoringState() const = 0;

    /** The rack has been prepared. Any thread may ask. */
    virtual bool isPrepared() const = 0;

    /** The rack's own preset manager marks its current preset as modified. Any thread. */
    virtual void markCurrentPresetModified() = 0;

    /** The rack as the graph whose nodes are its rows, in row order; null when it is none. */
    virtual ProcessorGraph* getRackGraph() { return nullptr; }

    /** The design state that holds the rack's plot sources; null when none. Message thread. */
    virtual Pellomir::CanvasState* getCanvasState() const { return nullptr; }

    /** The plug-in front's source of the host's side-chain bus; null while the front holds none.
        Message thread. */
    virtual QZ::SidechainInputBuffer* getHostSidechainBuffer() const { return nullptr; }

    /** The plug-in front is inside its prepareToPlay. Any thread. */
    virtual bool isFrontPreparing() const { return false; }

    /** The host renders offline, as the plug-in front heard at its latest prepare or block. Any
        thread. */
    virtual bool isFrontRenderingOffline() const { return false; }

    /** The manager of the rack-wide oversampling parameter; null when none. Message thread. */
    virtual OversamplingManager* getOversamplingManager() const { return nullptr; }

    /** The transport the rack read from this play head for the block it renders now, for its
        modules to share; null for another play head or while no block renders. The threads that
        render the rack's nodes. */
    virtual const CppFx::TransportInfo* getBlockTransport (const juce::AudioPlayHead* playHead) const noexcept
    {
        juce::ignoreUnused (playHead);
        return nullptr;
    }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (RackContext)
};
} // namespace Tessavon::FxRack
