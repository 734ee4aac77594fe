/*
 * Follows the rack's rows as a listener of both the rack and each row, and for every module node
 * that is a CppFxModuleProcessor with a gain-reduction parameter keeps one GRParameterListener
 * plus look-up maps between parameter, node and meter. Rows met in rowAdded are kept in joinedRows
 * so that the destructor can leave each one. Adding or removing a node updates the maps, then
 * tells the manager's own listeners, then queues a refresh of source names that later runs
 * refreshSourceNames on the message thread. The aggregate parameter is only held here, and it is
 * deleted here only when marked as owned.
 */
#include "modules/host/gainreduction/GainReductionParameterManager.h"

#include "modules/host/gainreduction/AggregateGainReductionParameter.h"
#include "modules/host/node/CppFxModuleProcessor.h"

namespace Tessavon::FxRack
{
GainReductionParameterManager::GainReductionParameterManager (RackContext& rackToFollow)
    : rack (rackToFollow)
{
}

// Leaves every joined row and then the rack first, so that no row or node callback reaches the
// manager while its maps are being emptied.
GainReductionParameterManager::~GainReductionParameterManager()
{
    for (auto* row : joinedRows)
        row->removeListener (this);

    joinedRows.clear();
    rack.removeListener (this);

    // Its destructor leaves the listeners while the manager can still be reached.
    if (ownsAggregate)
        delete std::exchange (aggregateParameter, nullptr);

    // Invalidates the weak references to the manager before its members go.
    masterReference.clear();
    excludedFromAggregation.clear();
    parametersByMeter.clear();
    parametersByModule.clear();
    metersByParameter.clear();
    modulesByParameter.clear();
    listenersByParameter.clear();
    // Drops a name refresh that triggerAsyncUpdate may still have queued.
    cancelPendingUpdate();
}

//==============================================================================
void GainReductionParameterManager::rowAdded (RackContext&, RackRowContext& row)
{
    // A row announced twice gets only one listener registration, but its nodes are still walked,
    // and moduleAdded replaces the entries of a parameter it has already seen.
    if (!joinedRows.contains (&row))
    {
        row.addListener (this);
        joinedRows.add (&row);
    }

    // Nodes already in the row are treated as newly added.
    for (auto* module : row.getModuleNodes())
        if (module != nullptr)
            moduleAdded (row, *module);
}

// Each node's entries are removed before the row is left, so parameterRemoved is told while the
// row still lists its nodes.
void GainReductionParameterManager::rowRemoved (RackContext&, RackRowContext& row)
{
    for (auto* module : row.getModuleNodes())
        if (module != nullptr)
            moduleRemoved (row, *module);

    row.removeListener (this);
    joinedRows.removeFirstMatchingValue (&row);
}

void GainReductionParameterManager::moduleAdded (RackRowContext&, FxModuleProcessor& module)
{
    // Only this node type can offer a parameter; any other node maps nothing but still queues a
    // name refresh below.
    const auto* node = dynamic_cast<CppFxModuleProcessor*> (&module);

    if (auto* parameter = node != nullptr ? node->getGainReductionParameter() : nullptr)
    {
        // The new listener sends the current value to the listeners before they hear of the parameter.
        auto listener = std::make_unique<GRParameterListener> (*this, module, *parameter, rack.getCanvasState());
        // Adding the same parameter again swaps in the new listener, and the old one is destroyed
        // on the next line.
        auto replaced = std::exchange (listenersByParameter[parameter], std::move (listener));
        replaced.reset();

        auto* meter = node->getGainReductionMeter();
        modulesByParameter[parameter] = &module;
        metersByParameter[parameter] = meter;
        parametersByModule[&module] = parameter;
        parametersByMeter[meter] = parameter;

        // Listeners are told only after every map entry is set, so a listener can already look up
        // the new parameter's module and meter.
        listeners.call ([parameter] (Listener& l) { l.parameterAdded (parameter); });
    }

    // Queues a refresh of every source's name and position keys; several adds in a row coalesce
    // into one refresh.
    triggerAsyncUpdate();
}

void GainReductionParameterManager::moduleRemoved (RackRowContext&, FxModuleProcessor& module)
{
    // A node that was never mapped skips straight to the refresh.
    if (const auto found = parametersByModule.find (&module); found != parametersByModule.end())
    {
        auto* parameter = found->second;
        // Erasing the entry destroys that parameter's GRParameterListener.
        listenersByParameter.erase (parameter);
        modulesByParameter.erase (parameter);

        // The meter entry is removed in both directions together.
        if (const auto meter = metersByParameter.find (parameter); meter != metersByParameter.end())
        {
            parametersByMeter.erase (meter->second);
            metersByParameter.erase (meter);
        }

        parametersByModule.erase (found);
        // The exclusion list keeps no pointer to a parameter that has left.
        excludedFromAggregation.removeAllInstancesOf (parameter);

        // The maps are already cleared here, so findParameter for this node returns nullptr while
        // listeners handle parameterRemoved.
        listeners.call ([parameter] (Listener& l) { l.parameterRemoved (parameter); });
    }

    triggerAsyncUpdate();
}

void GainReductionParameterManager::notifyParameterChanged (QZ::GainReductionParameter* parameter,
                                                            FxModuleProcessor* module)
{
    // Runs on the audio thread: it only walks the listener array and touches none of the maps.
    listeners.call ([&] (Listener& l) { l.parameterChanged (parameter, module); });
}

void GainReductionParameterManager::refreshSourceNames()
{
    for (auto& [parameter, listener] : listenersByParameter)
        listener->refreshSourceName();
}

//==============================================================================
QZ::GainReductionParameter* GainReductionParameterManager::findParameter (const FxModuleProcessor* module) const
{
    // Returns nullptr for a node that has no mapped parameter.
    const auto found = parametersByModule.find (module);
    return found != parametersByModule.end() ? found->second : nullptr;
}

QZ::GainReductionParameter* GainReductionParameterManager::findParameter (const QZ::Meters::Processor* meter) const
{
    const auto found = parametersByMeter.find (meter);
    return found != parametersByMeter.end() ? found->second : nullptr;
}

QZ::Meters::Processor* GainReductionParameterManager::findMeter (const QZ::GainReductionParameter* parameter) const
{
    // The cast only matches the map's non-const key type; the look-up changes nothing.
    const auto found = metersByParameter.find (const_cast<QZ::GainReductionParameter*> (parameter));
    return found != metersByParameter.end() ? found->second : nullptr;
}

// Passing the aggregate already held keeps it alive and changes only the ownership flag; passing
// another one deletes the old one first when it was owned.
void GainReductionParameterManager::setAggregateParameter (AggregateGainReductionParameter* aggregate, bool owns)
{
    // An aggregate it owned and now replaces would be left to nobody.
    if (ownsAggregate && aggregateParameter != aggregate)
        delete aggregateParameter;

    aggregateParameter = aggregate;
    ownsAggregate = owns;
}
} // namespace Tessavon::FxRack
