/*
 * Publishes a GainReductionPlotSource in a design state with emplaceObject, attaches it as the
 * registrar's DSP source, and withdraws it again. published weakly refers to the exact object this
 * holder made, so a withdrawal removes a registration only while it still holds that object.
 */
#include "modules/host/gainreduction/GainReductionSourceHolder.h"

#include "canvas/state/CanvasState.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"

namespace Tessavon::FxRack
{
GainReductionSourceHolder::GainReductionSourceHolder (FxModuleProcessor* ownerToShow,
                                                      Pellomir::CanvasState* stateToPublishIn)
    : canvasState (stateToPublishIn)
    , owner (ownerToShow)
{
}

// Withdraws this holder's own publication, then detaches from the source.
GainReductionSourceHolder::~GainReductionSourceHolder()
{
    if (!objectId.isNull())
        withdrawPublished (objectId, published.get());

    setDspSource (nullptr);
}

void GainReductionSourceHolder::registerPlotSource (const juce::Identifier& id)
{
    auto* state = canvasState.get();

    // With no design state, nothing changes, not even objectId.
    if (state == nullptr)
        return;

    auto* previous = published.get();

    if (!id.isNull())
    {
        // Nothing is made under an identifier that is already taken, by this holder or another.
        auto* source = state->emplaceObject<GainReductionPlotSource> (id, owner);

        // When the identifier is taken, published keeps the previous source and the holder is
        // attached to nothing.
        if (source != nullptr)
            published = source;

        setDspSource (source);
    }

    // The old registration goes only after the new one is made, and only when the identifier
    // changed.
    if (!objectId.isNull() && objectId != id)
        withdrawPublished (objectId, previous);

    objectId = id;
    refreshSourceName();
}

void GainReductionSourceHolder::withdrawPublished (const juce::Identifier& id, Pellomir::QuenbryPlotSource* source)
{
    auto* state = canvasState.get();

    // A registration under the identifier that now holds another object is left alone.
    if (state == nullptr || source == nullptr || state->findObject<Pellomir::QuenbryPlotSource> (id) != source)
        return;

    if (published.get() == source)
        published = nullptr;

    removeCanvasObject (*state, id);
}

void GainReductionSourceHolder::removeCanvasObject (Pellomir::CanvasState& state, const juce::Identifier& id)
{
    state.removeObject (id);
}

GainReductionPlotSource* GainReductionSourceHolder::getPlotSource() const
{
    return dynamic_cast<GainReductionPlotSource*> (getDspSource());
}
} // namespace Tessavon::FxRack
