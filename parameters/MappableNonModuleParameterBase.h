#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace Tessavon::FxRack
{
/** The macro and automation-slot mapping of a parameter that belongs to no module (a row's mix
    and enable parameters, the rack's oversampling parameter): the index of the macro it is
    assigned to and of the automation slot it is mapped to, each -1 when unset, and the mapping
    listeners that the mapping code tells after it has changed them.

    The indices are atomics that any thread may read. Listeners are added, removed and told on
    the message thread. */
class MappableNonModuleParameterBase
{
public:
    /** Called with an index and whether it is the macro index. */
    using MappingListener = std::function<void (int index, bool isMacro)>;

    MappableNonModuleParameterBase() = default;
    virtual ~MappableNonModuleParameterBase();

    int getMacroIndex() const noexcept { return macroIndex.load(); }
    int getAutomationIndex() const noexcept { return automationIndex.load(); }

    /** Store an index; the listeners are told by notifyMappingListeners. */
    void setMacroIndex (int newIndex) noexcept { macroIndex = newIndex; }
    void setAutomationIndex (int newIndex) noexcept { automationIndex = newIndex; }

    /** True when a macro or an automation slot drives the parameter. */
    bool isMapped() const noexcept { return getMacroIndex() >= 0 || getAutomationIndex() >= 0; }

    /** Adds the owner's listener, replacing one it added before. */
    void addMappingListener (const void* owner, MappingListener listener);
    void removeMappingListener (const void* owner);

    /** Calls every listener, in the order they were added, with (macro index, true) and then
        (automation index, false). A listener removed by an earlier one is not called. */
    void notifyMappingListeners();

private:
    std::atomic<int> macroIndex{-1}, automationIndex{-1};
    std::vector<std::pair<const void*, MappingListener>> mappingListeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MappableNonModuleParameterBase)
    JUCE_DECLARE_NON_COPYABLE (MappableNonModuleParameterBase)
};
} // namespace Tessavon::FxRack
