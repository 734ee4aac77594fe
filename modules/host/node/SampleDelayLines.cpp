/*
 * Asks a node's module to reserve room for a delay, only when the node is a module node whose
 * module is the sample-delay processor.
 */
#include "modules/host/node/SampleDelayLines.h"

#include "modules/dsp/SampleDelayProcessor.h"
#include "modules/host/node/CppFxModuleProcessor.h"

namespace Tessavon::FxRack
{
void reserveSampleDelayLines (juce::AudioProcessor* node, int samples)
{
    if (auto* moduleNode = dynamic_cast<CppFxModuleProcessor*> (node))
        if (auto* delay = dynamic_cast<CppFx::SampleDelay::Processor*> (moduleNode->getModule()))
            delay->reserve (samples);
}
} // namespace Tessavon::FxRack
