#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace juce
{
class AudioProcessor;
}

namespace Tessavon
{
class ProcessorGraph;
}

namespace Tessavon::FxRack
{
/** What a module node, and the code that publishes its displays and side-chain sources, asks of
    the row that holds it. Every answer but the three hierarchy tests is read on the message
    thread; those three may be asked on the thread that renders the node. */
class ModuleRowContext
{
public:
    virtual ~ModuleRowContext() = default;

    /** The row or a row above it has settled into bypass. */
    virtual bool isIdleInHierarchy() const = 0;

    /** The row or a row above it is switched off. */
    virtual bool isDisabledInHierarchy() const = 0;

    /** The row runs one input channel into two output channels. */
    virtual bool isMonoInStereoOut() const = 0;

    /** The row's display name. */
    virtual juce::String getRowName() const { return {}; }

    /** The row itself as the graph of its module nodes, in row order; null when it is none. */
    virtual ProcessorGraph* getRowGraph() { return nullptr; }

    /** The processors of the row's nodes in row order (no input or output nodes), where that
        differs from the graph's own order of nodes, which is by node id; nothing when it does not. */
    virtual std::optional<juce::Array<juce::AudioProcessor*>> getNodeProcessorsInRowOrder() const
    {
        return std::nullopt;
    }

    /** The graph that holds this row as a node (the rack); null when none. */
    virtual ProcessorGraph* getParentGraph() const { return nullptr; }

    /** 0 starts a stage of rows processed side by side, 1 joins the stage of the row before;
        other values put the row in no stage. */
    virtual int getConnectionFlow() const { return 0; }

    /** The row's own enabled test: true without an enabled parameter, else its value is above 0.5. */
    virtual bool isEnabled() const { return true; }
};
} // namespace Tessavon::FxRack
