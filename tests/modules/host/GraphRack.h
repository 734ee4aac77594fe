#pragma once

#include "ModuleNodeTestSupport.h"
#include "canvas/state/CanvasState.h"
#include "modules/host/node/RackContext.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/sidechain/SidechainInputBuffer.h"
#include "rack/ProcessorGraph.h"

#include <memory>

namespace KestraTest
{
class GraphRack;

/** A row stand-in: a processing graph of real module nodes, in the order they were added. */
class GraphRow : public Tessavon::ProcessorGraph,
                 public Tessavon::FxRack::ModuleRowContext,
                 public Tessavon::FxRack::RackRowContext
{
public:
    GraphRow (GraphRack& rack, const juce::String& name, int connectionFlow);
    ~GraphRow() override;

    /** Builds a node of the type for this row and tells the row's listeners. */
    TestModuleNode& add (const char* typeId);

    /** Tells the row's listeners, then takes the node out of the graph, which deletes it. */
    void remove (Tessavon::FxRack::FxModuleProcessor& node);

    bool isIdleInHierarchy() const override { return false; }
    bool isDisabledInHierarchy() const override;
    bool isMonoInStereoOut() const override { return false; }
    juce::String getRowName() const override { return name; }
    Tessavon::ProcessorGraph* getRowGraph() override { return this; }
    Tessavon::ProcessorGraph* getParentGraph() const override;
    int getConnectionFlow() const override { return flow; }
    bool isEnabled() const override { return enabled; }

    juce::Array<Tessavon::FxRack::FxModuleProcessor*> getModuleNodes() const override;
    void addListener (RackRowContext::Listener* listener) override { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (RackRowContext::Listener* listener) override { listeners.removeFirstMatchingValue (listener); }

    GraphRack& rack;
    juce::String name;
    int flow;
    bool enabled = true;
    bool hasParent = true;
    juce::Array<RackRowContext::Listener*> listeners;
};

/** A rack stand-in: a processing graph whose nodes are rows, with an optional design state and
    host side-chain bus. Rows are removed, last first, before the design state goes. */
class GraphRack : public Tessavon::ProcessorGraph, public Tessavon::FxRack::RackContext
{
public:
    explicit GraphRack (bool withDesignState = false);
    ~GraphRack() override;

    GraphRow& addRow (const juce::String& name, int connectionFlow = 0);
    void removeRow (GraphRow& row);
    void removeAllRows();

    /** As the rack does whenever its rows or their modules change. */
    void rebuildSidechainInputs();

    /** Replaces the host side-chain bus (none for a negative block size). */
    void setHostSidechain (int blockSize);

    juce::Array<Tessavon::FxRack::RackRowContext*> getRows() const override;
    void addListener (RackContext::Listener* listener) override { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (RackContext::Listener* listener) override { listeners.removeFirstMatchingValue (listener); }
    bool isRestoringState() const override { return false; }
    bool isPrepared() const override { return true; }
    void markCurrentPresetModified() override {}
    Tessavon::ProcessorGraph* getRackGraph() override { return this; }
    Tessavon::Pellomir::CanvasState* getCanvasState() const override { return canvas.get(); }
    QZ::SidechainInputBuffer* getHostSidechainBuffer() const override { return hostSidechain.get(); }
    bool isFrontPreparing() const override { return frontPreparing; }

    std::unique_ptr<Tessavon::Pellomir::CanvasState> canvas;
    std::unique_ptr<QZ::SidechainInputBuffer> hostSidechain;
    bool frontPreparing = false;
    juce::Array<RackContext::Listener*> listeners;
};

/** Told of a side-chain input's sources on a thread other than the message thread (a restore), holds
    that thread, and with it the input's source map, until released. */
class SourceMapHolder : public Tessavon::FxRack::SidechainInput::Listener
{
public:
    void sourcesChanged (const Tessavon::FxRack::SidechainSourceMap& sources) override;

    juce::WaitableEvent inside, release{true};
};
} // namespace KestraTest
