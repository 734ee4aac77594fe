#pragma once

#include "modules/dsp/CppModuleProcessor.h"

namespace Tessavon::CppFx::EqKit
{
/** What every EQ-kit module has in common: its category, one stereo pair without side-chain,
    and 2x oversampling. */
class Module : public CppModuleProcessor
{
public:
    const char* getCategory() const override { return "EQ Kit"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }

    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }

    bool supportsOversampling() const override { return true; }
    int getNumOversamplingFactors() const override { return 1; }
    int getOversamplingFactor (int index) const override { return index == 0 ? 2 : 1; }
};
} // namespace Tessavon::CppFx::EqKit
