/*
 * Follows a source gain-reduction parameter. Its changes are re-sent to the mirror's listeners,
 * reads pass through a read gate, and dropSource detaches on removal or on destruction.
 */
#include "parameters/GainReductionMirrorParameter.h"

namespace QZ
{
GainReductionMirrorParameter::GainReductionMirrorParameter (GainReductionParameter& sourceToFollow)
    : source (&sourceToFollow)
    , followed (&sourceToFollow)
{
    sourceToFollow.addListener (this);
}

GainReductionMirrorParameter::~GainReductionMirrorParameter()
{
    dropSource();
}

float GainReductionMirrorParameter::getValue() const
{
    const Tessavon::RealtimeReadGate::ReadScope scope (readGate);

    // Reads only while the weak reference still names the followed object; otherwise the value is
    // 0.
    if (const auto* current = followed.load(); current != nullptr && source.get() == current)
        return current->getValue();

    return 0.0f;
}

void GainReductionMirrorParameter::parameterRemoved (GainReductionParameter* removed)
{
    if (removed != nullptr && removed == followed.load())
        dropSource();
}

void GainReductionMirrorParameter::dropSource()
{
    // Cleared before waiting, so new readers see null and only the readers already inside must
    // finish.
    followed.store (nullptr);
    readGate.waitForReaders();

    if (auto* previous = source.get())
        previous->removeListener (this);

    source = nullptr;
}

void GainReductionMirrorParameter::parameterValueChanged (int, float newValue)
{
    sendValueChangedMessageToListeners (newValue);
}
} // namespace QZ
