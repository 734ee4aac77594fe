/*
 * Keeps at most one mapping listener per owner pointer, in the order they were added.
 * notifyMappingListeners walks a copy of that list, so listeners may add or remove entries, or
 * delete the parameter, while they are being called.
 */
#include "parameters/MappableNonModuleParameterBase.h"

#include <algorithm>

namespace Tessavon::FxRack
{
MappableNonModuleParameterBase::~MappableNonModuleParameterBase()
{
    masterReference.clear();
}

// An owner already present keeps its position and only has its function replaced.
void MappableNonModuleParameterBase::addMappingListener (const void* owner, MappingListener listener)
{
    for (auto& entry : mappingListeners)
    {
        if (entry.first == owner)
        {
            entry.second = std::move (listener);
            return;
        }
    }

    mappingListeners.emplace_back (owner, std::move (listener));
}

void MappableNonModuleParameterBase::removeMappingListener (const void* owner)
{
    mappingListeners.erase (std::remove_if (mappingListeners.begin(), mappingListeners.end(),
                                            [owner] (const auto& entry) { return entry.first == owner; }),
                            mappingListeners.end());
}

void MappableNonModuleParameterBase::notifyMappingListeners()
{
    // A listener may delete this object; the weak reference turns null when it does, and the loop
    // stops.
    const juce::WeakReference<MappableNonModuleParameterBase> self (this);
    // Iterating a copy keeps the loop valid while listeners edit the vector. A listener added
    // during the round is not called, and one replaced during it is called in its old form.
    const auto snapshot = mappingListeners;

    for (const auto& [owner, listener] : snapshot)
    {
        if (self == nullptr)
            return;

        // Skips an owner removed by an earlier listener in the same round.
        const auto stillThere = std::any_of (mappingListeners.begin(), mappingListeners.end(),
                                             [o = owner] (const auto& entry) { return entry.first == o; });

        if (!stillThere || listener == nullptr)
            continue;

        listener (getMacroIndex(), true);
        listener (getAutomationIndex(), false);
    }
}
} // namespace Tessavon::FxRack
