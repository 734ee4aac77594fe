#pragma once

#include "modules/dsp/EqKitModule.h"
#include "modules/dsp/EqKitShelfEqualiser.h"
#include "modules/dsp/ParameterSpec.h"

namespace Tessavon::CppFx::EqKit
{
/** The module around a ShelfEqualiser on channels 0 and 1, shared by the low- and high-shelf
    modules, which add their type id and name. */
class ShelfProcessor : public Module
{
public:
    using ParameterIndex = ShelfEqualiser::ParameterIndex;
    using ParameterTable = ParameterSpec[ShelfEqualiser::numParameters];

    int getNumParameters() const override { return ShelfEqualiser::numParameters; }
    bool getParameterInfo (int index, ParameterInfo* out) const override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void release() override;
    void setParameter (int index, float value) override;
    void process (double** channels, int numChannels, int numSamples) override;

protected:
    /** The table is not copied; it must outlive the module. */
    ShelfProcessor (const ShelfEqualiser::Settings& settings, const ParameterTable& table);

private:
    ShelfEqualiser shelf;
    const ParameterTable& parameters;
};
} // namespace Tessavon::CppFx::EqKit
