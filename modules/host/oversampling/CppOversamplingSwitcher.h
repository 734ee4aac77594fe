#pragma once

#include "modules/host/oversampling/OversamplingSwitcher.h"

namespace Tessavon::FxRack
{
class CppFxModuleProcessor;

/** The oversampling switcher of a module node: builds CppOversamplingProcessors, installs a new
    one at once while the node is idle, and passes latency changes to the node. The node owns it
    and deletes it before anything else. Threads as QZ::OversamplingSwitcher. */
class CppOversamplingSwitcher : public QZ::OversamplingSwitcher
{
public:
    explicit CppOversamplingSwitcher (CppFxModuleProcessor& node);
    ~CppOversamplingSwitcher() override;

protected:
    QZ::OversamplingProcessor::Ptr createProcessor (int stageCount, int filterType, int blockSize) override;
    bool isNonRealtime() const override;
    bool isRenderingOffline() const override;
    bool isIdle() const override;
    void latencyChanged() override;

private:
    CppFxModuleProcessor& node;
};
} // namespace Tessavon::FxRack
