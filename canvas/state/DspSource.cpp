/*
 * Keeps a source's deletion checkers in a list under a spin lock: adding skips duplicates,
 * removing drops the first match, and the try variant gives up rather than wait.
 */
#include "canvas/state/DspSource.h"

namespace Tessavon::Pellomir
{
DspSource::~DspSource()
{
    notifyDeletionCheckers();
}

void DspSource::addDeletionChecker (DeletionChecker* checker)
{
    const juce::SpinLock::ScopedLockType sl (checkerLock);
    checkers.addIfNotAlreadyThere (checker);
}

void DspSource::removeDeletionChecker (DeletionChecker* checker)
{
    const juce::SpinLock::ScopedLockType sl (checkerLock);
    checkers.removeFirstMatchingValue (checker);
}

bool DspSource::tryRemoveDeletionChecker (DeletionChecker* checker)
{
    const juce::SpinLock::ScopedTryLockType sl (checkerLock);

    if (!sl.isLocked())
        return false;

    checkers.removeFirstMatchingValue (checker);
    return true;
}

void DspSource::notifyDeletionCheckers()
{
    // The lock is held through every callback and the clear, so a checker that tries to detach
    // meanwhile gets false.
    const juce::SpinLock::ScopedLockType sl (checkerLock);

    for (auto* checker : checkers)
        if (checker != nullptr)
            checker->dspSourceDeleted (this);

    checkers.clear();
}
} // namespace Tessavon::Pellomir
