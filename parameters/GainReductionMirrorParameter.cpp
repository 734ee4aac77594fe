#include "parameters/GainReductionMirrorParameter.h"

namespace QZ
{
GainReductionMirrorParameter::GainReductionMirrorParameter (GainReductionParameter& sourceToFollow)
    : source (&sourceToFollow)
{
    sourceToFollow.addListener (this);
}

GainReductionMirrorParameter::~GainReductionMirrorParameter()
{
    if (auto* followed = source.get())
        followed->removeListener (this);

    source = nullptr;
}

float GainReductionMirrorParameter::getValue() const
{
    if (const auto* followed = source.get())
        return followed->getValue();

    return 0.0f;
}

void GainReductionMirrorParameter::parameterValueChanged (int, float newValue)
{
    sendValueChangedMessageToListeners (newValue);
}
} // namespace QZ
