#pragma once

#include "rack/fxrack/RowFrontContext.h"

#include <memory>

namespace ZibPresetMenu
{
class Presets;
}

namespace QZ
{
class SidechainInputBuffer;
}

namespace Tessavon::FxRack
{
class BypassParameter;

/** What the rack asks of the plug-in front that owns it, beyond what its rows ask. The front
    outlives the rack: it destroys the rack first, while its own parameters still exist. */
class RackFrontContext : public RowFrontContext
{
public:
    /** Adds the "bypass" parameter to the front's parameter list (the front owns it from then on)
        and records it as the front's bypass parameter. Message thread. */
    virtual void adoptBypassParameter (std::unique_ptr<BypassParameter> parameter) = 0;

    /** The front is restoring the host's state. Any thread. */
    virtual bool isFrontRestoringState() const = 0;

    /** The front shows an editor now. Message thread. */
    virtual bool hasActiveEditor() const = 0;

    /** The creator's preset manager, or null. Message thread. */
    virtual ZibPresetMenu::Presets* getCreatorPresets() const = 0;

    /** The source of the host's side-chain bus, or null. Message thread. */
    virtual QZ::SidechainInputBuffer* getHostSidechainBuffer() const { return nullptr; }

    /** The rack's latency changed: the front takes it. Message thread. */
    virtual void rackLatencyChanged() {}

    /** The rack's tail changed: the front refreshes its own. Message thread. */
    virtual void rackTailChanged() {}

    /** The front renders a block now (on the thread that holds its callback lock). Any thread. */
    virtual bool isFrontRenderingBlock() const { return false; }
};
} // namespace Tessavon::FxRack
