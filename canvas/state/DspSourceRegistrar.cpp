#include "canvas/state/DspSourceRegistrar.h"

namespace Tessavon::Pellomir
{
DspSourceRegistrar::~DspSourceRegistrar()
{
    setDspSource (nullptr);
}

void DspSourceRegistrar::dspSourceDeleted (DspSource* deletedSource)
{
    const juce::SpinLock::ScopedLockType sl (sourceLock);

    if (source == deletedSource)
        source = nullptr;
}

void DspSourceRegistrar::refreshSourceName()
{
    const juce::SpinLock::ScopedLockType sl (sourceLock);

    if (source != nullptr)
        source->setName (sourceName);
}

void DspSourceRegistrar::setDspSource (DspSource* newSource)
{
    const juce::SpinLock::ScopedLockType sl (sourceLock);

    if (source != nullptr)
        source->removeDeletionChecker (this);

    source = newSource;

    if (source != nullptr)
    {
        source->setName (sourceName);
        source->addDeletionChecker (this);
    }
}

void DspSourceRegistrar::pushBlock (const juce::AudioBuffer<double>& block) noexcept
{
    const juce::SpinLock::ScopedTryLockType sl (sourceLock);

    if (sl.isLocked() && source != nullptr)
        source->pushBlock (block);
}

void DspSourceRegistrar::pushValue (double value) noexcept
{
    double* channel[] = {&value};
    const juce::AudioBuffer<double> block (channel, 1, 1);
    pushBlock (block);
}

DspSource* DspSourceRegistrar::getDspSource() const
{
    const juce::SpinLock::ScopedLockType sl (sourceLock);
    return source;
}
} // namespace Tessavon::Pellomir
