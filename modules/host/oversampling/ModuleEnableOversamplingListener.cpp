/*
 * Ties one node's enable parameter to the rack-wide oversampling choice for as long as this
 * listener lives. Each change re-applies the rack-wide choice to that node, reports the node's new
 * on/off state through the manager, and marks the preset modified unless the rack is restoring
 * state.
 */
#include "modules/host/oversampling/ModuleEnableOversamplingListener.h"

#include "modules/host/oversampling/OversamplingParameter.h"
#include "parameters/ModuleEnableOversamplingParameter.h"

namespace Tessavon::FxRack
{
ModuleEnableOversamplingListener::ModuleEnableOversamplingListener (OversamplingParameter& rackParameterToApply,
                                                                    FxModuleProcessor* moduleToFollow,
                                                                    ModuleEnableOversamplingParameter* enable)
    : rackParameter (rackParameterToApply)
    , module (moduleToFollow)
    , enableParameter (enable)
{
    // A node without an enable parameter gets no subscription, so parameterValueChanged is never
    // called for it.
    if (enable != nullptr)
        enable->addListener (this);
}

ModuleEnableOversamplingListener::~ModuleEnableOversamplingListener()
{
    // Waits for a change being delivered on another thread.
    if (auto* enable = enableParameter.get())
        enable->removeListener (this);
}

void ModuleEnableOversamplingListener::parameterValueChanged (int, float)
{
    rackParameter.applyToModule (module);

    if (auto* manager = rackParameter.getManager())
    {
        auto* enable = enableParameter.get();
        // If the enable parameter is null or its weak reference has been cleared, the node is
        // reported as off.
        manager->notifyEnabledChanged (module, enable != nullptr && enable->isEnabled());

        if (!manager->getRack().isRestoringState())
            manager->getRack().markCurrentPresetModified();
    }
}
} // namespace Tessavon::FxRack
