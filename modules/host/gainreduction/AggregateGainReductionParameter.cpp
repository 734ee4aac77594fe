/*
 * Turns the gain-reduction parameters the manager tracks into one combined host parameter. The
 * manager's add, remove and change notifications only trigger an async update, and updateAggregate
 * then recomputes and publishes the value on the message thread, both as the host value and as the
 * plot value.
 */
#include "modules/host/gainreduction/AggregateGainReductionParameter.h"

#include "modules/host/gainreduction/GainReductionParameterManager.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "parameters/GainReductionParameter.h"

namespace Tessavon::FxRack
{
AggregateGainReductionParameter::AggregateGainReductionParameter (GainReductionParameterManager& managerToFollow)
    : GainReductionSourceHolder (nullptr, managerToFollow.getRack().getCanvasState())
    , manager (&managerToFollow)
{
}

AggregateGainReductionParameter::~AggregateGainReductionParameter()
{
    // Stop hearing from the manager before cancelling, so a notification cannot queue a new update
    // after cancelPendingUpdate has run.
    if (auto* m = manager.get())
        m->removeListener (this);

    cancelPendingUpdate();
    masterReference.clear();
    manager = nullptr;
}

void AggregateGainReductionParameter::setValue (float newValue)
{
    value.store (newValue);
}

juce::String AggregateGainReductionParameter::getText (float normalisedValue, int) const
{
    return QZ::GainReductionParameter::decibelText (normalisedValue);
}

float AggregateGainReductionParameter::getValueForText (const juce::String& text) const
{
    return QZ::GainReductionParameter::valueForDecibelText (text);
}

void AggregateGainReductionParameter::refreshSourceName()
{
    setSourceName ("Aggregate");
    GainReductionSourceHolder::refreshSourceName();
}

void AggregateGainReductionParameter::updateAggregate()
{
    auto* m = manager.get();

    if (m == nullptr)
        return;

    const auto& excluded = m->getExcludedFromAggregation();
    auto product = 1.0;

    // Each counted value is a reduction in 0..1, so 1 - value is that module's gain and the
    // product is the combined gain: values 0.5 and 0.2 give 0.5 * 0.8 = 0.4, an aggregate of 0.6.
    for (const auto& [parameter, module] : m->getModulesByParameter())
    {
        if (module != nullptr && module->isDisabled())
            continue;

        if (parameter == nullptr || excluded.contains (parameter))
            continue;

        product *= 1.0 - juce::jlimit (0.0, 1.0, (double) parameter->getValue());
    }

    const auto aggregate = juce::jlimit (0.0f, 1.0f, (float) (1.0 - product));

    // Only a parameter with a host index is reported to the host inside a gesture; otherwise only
    // the atomic value changes.
    if (getParameterIndex() >= 0)
    {
        beginChangeGesture();
        setValueNotifyingHost (aggregate);
        endChangeGesture();
    }
    else
    {
        setValue (aggregate);
    }

    // The plot gets the combined gain, 1 - aggregate, like the per-node sources.
    pushValue (1.0 - (double) aggregate);
}
} // namespace Tessavon::FxRack
