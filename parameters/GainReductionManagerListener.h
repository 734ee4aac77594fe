#pragma once

namespace QZ
{
class GainReductionParameter;
}

namespace Tessavon::FxRack
{
class FxModuleProcessor;

/** An observer of the rack's gain-reduction parameter manager: told when module gain-reduction
    parameters come and go (message thread) and when one of them changes (the audio thread). */
class GainReductionManagerListener
{
public:
    virtual ~GainReductionManagerListener() = default;

    virtual void parameterAdded (QZ::GainReductionParameter* parameter) {}
    virtual void parameterRemoved (QZ::GainReductionParameter* parameter) {}
    virtual void parameterChanged (QZ::GainReductionParameter* parameter, FxModuleProcessor* module) {}
};
} // namespace Tessavon::FxRack
