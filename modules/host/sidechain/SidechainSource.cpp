/*
 * Default source behaviour: destruction waits for any reader holding the lock, then clears weak
 * references and frees the buffer; name and identity default to empty and null.
 */
#include "modules/host/sidechain/SidechainSource.h"

namespace QZ
{
SidechainSource::~SidechainSource()
{
    {
        const juce::ScopedLock sl (lock);
    }

    masterReference.clear();
    buffer.setSize (0, 0);
}

juce::String SidechainSource::getSourceName() const
{
    const juce::ScopedLock sl (lock);
    return {};
}

juce::Uuid SidechainSource::getSourceId() const
{
    const juce::ScopedLock sl (lock);
    return juce::Uuid::null();
}
} // namespace QZ
