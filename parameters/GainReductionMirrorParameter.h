#pragma once

#include "parameters/GainReductionManagerListener.h"
#include "parameters/GainReductionParameter.h"
#include "parameters/RealtimeReadGate.h"

#include <atomic>

namespace QZ
{
/** A gain-reduction parameter that shows another one's value and passes its changes on to its
    own listeners; it reads 0 once the source is gone. When the rack's gain-reduction manager says
    the source was removed, the mirror drops it at once, before the node that owns it can be freed.

    Created, told of removals and destroyed on the message thread; getValue may run on any thread
    (hosts read it from theirs) and never waits. */
class GainReductionMirrorParameter : public GainReductionParameter,
                                     public Tessavon::FxRack::GainReductionManagerListener,
                                     private juce::AudioProcessorParameter::Listener
{
public:
    explicit GainReductionMirrorParameter (GainReductionParameter& sourceToFollow);
    ~GainReductionMirrorParameter() override;

    float getValue() const override;

    /** Drops the source when it is the removed parameter; readers still inside it are waited for. */
    void parameterRemoved (GainReductionParameter* removed) override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override {}
    void dropSource();

    juce::WeakReference<GainReductionParameter> source;
    std::atomic<GainReductionParameter*> followed;
    mutable Tessavon::RealtimeReadGate readGate;

    JUCE_DECLARE_NON_COPYABLE (GainReductionMirrorParameter)
};
} // namespace QZ
