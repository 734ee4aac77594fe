/*
 * Decides what the host sees of the rack's gain reduction. publish builds an aggregate parameter
 * fed by each known module parameter. choose then uses the host kind and each source's primary
 * flag to pick the aggregate, a mirror of one source, or nothing for the front processor. When the
 * aggregate is shown the front takes it; otherwise it is released to the manager.
 */
#include "rack/fxrack/GainReductionHostParameter.h"

#include "modules/host/gainreduction/AggregateGainReductionParameter.h"
#include "modules/host/gainreduction/GRParameterListener.h"
#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "parameters/GainReductionMirrorParameter.h"
#include "parameters/managers/HostKind.h"

namespace Tessavon::FxRack
{
GainReductionHostParameter::Choice GainReductionHostParameter::choose (bool proToolsOrStudioOne,
                                                                       const std::vector<bool>& primaryFlags)
{
    if (!proToolsOrStudioOne)
        return {};

    // A lone source is mirrored even if not primary. With several, the first primary wins: flags
    // {false, true, true} mirror source 1. With none primary, the aggregate is shown.
    if (primaryFlags.size() == 1)
        return {Shown::mirror, 0};

    for (size_t i = 0; i < primaryFlags.size(); ++i)
        if (primaryFlags[i])
            return {Shown::mirror, (int) i};

    return {Shown::aggregate, -1};
}

bool GainReductionHostParameter::publish (GainReductionParameterManager& manager, juce::AudioProcessor& front)
{
    // Both checks make a repeated call return false without change.
    if (manager.getAggregateParameter() != nullptr)
        return false;

    for (auto* parameter : front.getParameters())
        if (dynamic_cast<AggregateGainReductionParameter*> (parameter) != nullptr)
            return false;

    const auto& sources = manager.getListenersByParameter();

    if (sources.empty())
        return false;

    auto aggregate = std::make_unique<AggregateGainReductionParameter> (manager);
    manager.addListener (aggregate.get());

    std::vector<QZ::GainReductionParameter*> candidates;
    std::vector<bool> primaryFlags;

    for (const auto& [parameter, listener] : sources)
    {
        // Skipping null entries here keeps candidates and primaryFlags index-aligned, which
        // mirroredSource relies on.
        if (parameter == nullptr || listener == nullptr)
            continue;

        aggregate->parameterAdded (parameter);
        aggregate->parameterChanged (parameter, &listener->getModule());
        candidates.push_back (parameter);
        primaryFlags.push_back (parameter->isPrimary());
    }

    aggregate->getLevelMeter().setNumChannels (1);
    aggregate->registerPlotSource ("AggregateGainReductionSource");

    const auto choice = choose (HostKind::isProToolsOrStudioOne(), primaryFlags);

    if (choice.shown == Shown::aggregate)
    {
        manager.setAggregateParameter (aggregate.get(), false);
        front.addParameter (aggregate.release());
        return true;
    }

    manager.setAggregateParameter (aggregate.release(), true);

    if (choice.shown == Shown::mirror)
        front.addParameter (new QZ::GainReductionMirrorParameter (*candidates[(size_t) choice.mirroredSource]));

    return true;
}
} // namespace Tessavon::FxRack
