#include "GraphRack.h"

#include "modules/host/node/RackTraversal.h"
#include "modules/host/sidechain/SidechainInput.h"

namespace KestraTest
{
using Tessavon::FxRack::FxModuleProcessor;

GraphRow::GraphRow (GraphRack& owner, const juce::String& rowName, int connectionFlow)
    : rack (owner)
    , name (rowName)
    , flow (connectionFlow)
{
}

GraphRow::~GraphRow()
{
    // getModuleNodes returns its own array, so taking nodes out of the graph does not disturb this
    // loop.
    for (auto* node : getModuleNodes())
        remove (*node);
}

TestModuleNode& GraphRow::add (const char* typeId)
{
    // The node gets empty host callbacks and points back at this row and at the owning rack.
    auto node = std::make_unique<TestModuleNode> (typeId, FxModuleProcessor::ModuleHostCallbacks{}, this, &rack);
    auto& added = *node;
    addNode (std::move (node));

    for (auto* listener : listeners)
        listener->fxNodeAdded (*this, added);

    return added;
}

void GraphRow::remove (FxModuleProcessor& node)
{
    // Listeners are told even if the node is not in this row; in that case the match below finds
    // nothing and no node is removed.
    for (auto* listener : listeners)
        listener->fxNodeRemoved (*this, node);

    for (auto* graphNode : getNodes())
        if (graphNode->getProcessor() == &node.getAudioProcessor())
            removeNode (graphNode->nodeID);
}

bool GraphRow::isDisabledInHierarchy() const
{
    return Tessavon::FxRack::isDisabledInHierarchy (*this);
}

Tessavon::ProcessorGraph* GraphRow::getParentGraph() const
{
    // Clearing hasParent lets a test present a row that sits in no parent graph.
    return hasParent ? &rack : nullptr;
}

juce::Array<FxModuleProcessor*> GraphRow::getModuleNodes() const
{
    return Tessavon::FxRack::collectModuleProcessors (Tessavon::FxRack::collectNodeProcessors (*this));
}

//==============================================================================
GraphRack::GraphRack (bool withDesignState)
{
    // The design state is given an id callback that always yields zero.
    if (withDesignState)
        canvas = std::make_unique<Tessavon::Pellomir::CanvasState> (*this, [] { return std::uint64_t{0}; });
}

GraphRack::~GraphRack()
{
    // Rows go first, so modules leave while the side-chain buffer and the design state still
    // exist.
    removeAllRows();
    hostSidechain.reset();
    canvas.reset();
}

GraphRow& GraphRack::addRow (const juce::String& name, int connectionFlow)
{
    auto row = std::make_unique<GraphRow> (*this, name, connectionFlow);
    auto& added = *row;
    addNode (std::move (row));

    for (auto* listener : listeners)
        listener->rowAdded (*this, added);

    return added;
}

void GraphRack::removeRow (GraphRow& row)
{
    for (auto* listener : listeners)
        listener->rowRemoved (*this, row);

    for (auto* graphNode : getNodes())
        if (graphNode->getProcessor() == &row)
            removeNode (graphNode->nodeID);
}

void GraphRack::removeAllRows()
{
    // Works on a snapshot of the node list and walks it backwards, so the last-added row is
    // removed first. Nodes that are not rows are skipped.
    const auto nodes = getNodes();

    for (int i = nodes.size(); --i >= 0;)
        if (auto* row = dynamic_cast<GraphRow*> (nodes[i]->getProcessor()))
            removeRow (*row);
}

void GraphRack::rebuildSidechainInputs()
{
    for (auto* row : getRows())
        for (auto* module : row->getModuleNodes())
            if (auto* input = module->getSidechainInput())
                input->rebuildSourceMap();
}

void GraphRack::setHostSidechain (int blockSize)
{
    // A negative size clears the bus. Zero or more builds a new buffer, which replaces and frees
    // the old one.
    hostSidechain = blockSize < 0 ? nullptr : std::make_unique<QZ::SidechainInputBuffer> (blockSize, 0, 1);
}

juce::Array<Tessavon::FxRack::RackRowContext*> GraphRack::getRows() const
{
    juce::Array<Tessavon::FxRack::RackRowContext*> rows;

    for (auto* processor : Tessavon::FxRack::collectNodeProcessors (*this))
        if (auto* row = dynamic_cast<GraphRow*> (processor))
            rows.add (row);

    return rows;
}

void SourceMapHolder::sourcesChanged (const Tessavon::FxRack::SidechainSourceMap&)
{
    // On the message thread the call returns at once, so the message thread is never held.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Signals that the callback has been entered, then waits up to five seconds. release is
    // manual-reset, so once it is signalled every later call passes straight through.
    inside.signal();
    release.wait (5000);
}
} // namespace KestraTest
