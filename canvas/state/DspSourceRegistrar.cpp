#include "canvas/state/DspSourceRegistrar.h"

#include <thread>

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
    for (;;)
    {
        {
            const juce::SpinLock::ScopedLockType sl (sourceLock);

            // While this lock is held and the pointer is set, the source is not freed: its
            // destruction waits in dspSourceDeleted. When it is already telling its checkers, it
            // holds its checker lock: let go, so that it can clear the pointer, and look again.
            if (source == nullptr || source->tryRemoveDeletionChecker (this))
            {
                source = newSource;

                if (source != nullptr)
                {
                    source->setName (sourceName);
                    source->addDeletionChecker (this);
                }

                return;
            }
        }

        std::this_thread::yield();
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

void DspSourceRegistrar::prepare (double sampleRate, int blockSize)
{
    const juce::SpinLock::ScopedLockType sl (sourceLock);

    if (source != nullptr)
        source->prepare (sampleRate, blockSize);
}

DspSource* DspSourceRegistrar::getDspSource() const
{
    const juce::SpinLock::ScopedLockType sl (sourceLock);
    return source;
}
} // namespace Tessavon::Pellomir
