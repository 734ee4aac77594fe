#include "modules/dsp/EqKitShelfProcessor.h"

namespace Tessavon::CppFx::EqKit
{
ShelfProcessor::ShelfProcessor (const ShelfEqualiser::Settings& settings, const ParameterTable& table)
    : shelf (settings)
    , parameters (table)
{
}

bool ShelfProcessor::getParameterInfo (int index, ParameterInfo* out) const
{
    return fillParameterInfo (parameters, index, out);
}

void ShelfProcessor::prepare (double sampleRate, int)
{
    shelf.prepare (sampleRate);
}

void ShelfProcessor::release()
{
    shelf.release();
}

void ShelfProcessor::setParameter (int index, float value)
{
    shelf.setParameter (index, value);
}

void ShelfProcessor::process (double** channels, int numChannels, int numSamples)
{
    shelf.process (channels, numChannels, numSamples);
}
} // namespace Tessavon::CppFx::EqKit
