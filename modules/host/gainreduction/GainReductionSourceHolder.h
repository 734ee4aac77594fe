#pragma once

#include "canvas/state/DspSourceRegistrar.h"
#include "canvas/state/QuenbryPlotSource.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::Pellomir
{
class CanvasState;
}

namespace Tessavon::FxRack
{
class FxModuleProcessor;
class GainReductionPlotSource;

/** Publishes one gain-reduction plot source in the rack's design state under an identifier,
    feeds it and withdraws it. An identifier that someone else has published stays theirs: the
    holder is then left unfed, and it never withdraws a source it did not publish.

    Threads: registration and destruction on the message thread (they take the design state's
    registry lock); pushes on the audio thread through the registrar's try-lock. */
class GainReductionSourceHolder : public Pellomir::DspSourceRegistrar
{
public:
    /** `owner` is the module node whose gain reduction is shown; null for the rack's aggregate. */
    GainReductionSourceHolder (FxModuleProcessor* owner, Pellomir::CanvasState* canvasState);
    ~GainReductionSourceHolder() override;

    /** Publishes a new source under the identifier and attaches to it, withdrawing the one this
        holder published before; an empty identifier only withdraws. */
    void registerPlotSource (const juce::Identifier& id);

    /** Removes whatever is published under the identifier; the design state deletes it. */
    static void removeCanvasObject (Pellomir::CanvasState& canvasState, const juce::Identifier& id);

    const juce::Identifier& getObjectId() const noexcept { return objectId; }
    FxModuleProcessor* getOwner() const noexcept { return owner; }

    /** The attached source when it is a gain-reduction plot source. */
    GainReductionPlotSource* getPlotSource() const;

protected:
    juce::WeakReference<Pellomir::CanvasState> canvasState;
    FxModuleProcessor* const owner;

private:
    /** Removes the registration under the identifier when it still holds the given source. */
    void withdrawPublished (const juce::Identifier& id, Pellomir::QuenbryPlotSource* source);

    juce::Identifier objectId;
    juce::WeakReference<Pellomir::QuenbryPlotSource> published;

    JUCE_DECLARE_NON_COPYABLE (GainReductionSourceHolder)
};
} // namespace Tessavon::FxRack
