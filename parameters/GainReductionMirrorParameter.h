#pragma once

#include "parameters/GainReductionParameter.h"

namespace QZ
{
/** A gain-reduction parameter that shows another one's value and passes its changes on to its
    own listeners; it reads 0 once the source is gone. Created and destroyed on the message thread. */
class GainReductionMirrorParameter : public GainReductionParameter, private juce::AudioProcessorParameter::Listener
{
public:
    explicit GainReductionMirrorParameter (GainReductionParameter& sourceToFollow);
    ~GainReductionMirrorParameter() override;

    float getValue() const override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override {}

    juce::WeakReference<GainReductionParameter> source;

    JUCE_DECLARE_NON_COPYABLE (GainReductionMirrorParameter)
};
} // namespace QZ
