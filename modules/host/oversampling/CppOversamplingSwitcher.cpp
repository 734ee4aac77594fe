#include "modules/host/oversampling/CppOversamplingSwitcher.h"

#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/oversampling/CppOversamplingProcessor.h"

namespace Tessavon::FxRack
{
CppOversamplingSwitcher::CppOversamplingSwitcher (CppFxModuleProcessor& nodeToUse)
    : QZ::OversamplingSwitcher (nodeToUse.getOversamplingParameter(), nodeToUse.getRequiredChannels())
    , node (nodeToUse)
{
}

CppOversamplingSwitcher::~CppOversamplingSwitcher()
{
    // No build may reach the overrides below while this part is destroyed.
    detachFromUpdaterThread();
}

QZ::OversamplingProcessor::Ptr CppOversamplingSwitcher::createProcessor (int stageCount, int filterType, int)
{
    return new CppOversamplingProcessor (node, getNumChannels(), stageCount, filterType);
}

bool CppOversamplingSwitcher::isNonRealtime() const
{
    return node.isNonRealtime();
}

bool CppOversamplingSwitcher::isRenderingOffline() const
{
    // A node prepared for real time may still render a host's export offline.
    const auto* rack = node.getRack();
    return node.isNonRealtime() || (rack != nullptr && rack->isFrontRenderingOffline());
}

bool CppOversamplingSwitcher::isIdle() const
{
    return node.isIdle();
}

void CppOversamplingSwitcher::latencyChanged()
{
    node.applyLatencyChange();
}
} // namespace Tessavon::FxRack
