#include "common/BinaryValueTreeGuard.h"
#include "common/ModuleTypeVocabulary.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TreeChecks.h"
#include "modules/host/CppFxModuleProcessor.h"

#include <cmath>

namespace Tessavon::Fuzz
{
namespace
{
bool allParametersInRange (const juce::AudioProcessor& processor)
{
    for (const auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();

        if (!std::isfinite (value) || value < 0.0f || value > 1.0f)
            return false;
    }

    return true;
}
} // namespace

void restoreModuleNode (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return;

    // A fresh node for every input, so that a finding does not depend on the inputs before it.
    const auto& typeIds = ModuleTypes::moduleTypeIds();
    FxRack::CppFxModuleProcessor node (typeIds[(int) (data[0] % (unsigned) typeIds.size())], nullptr, nullptr, {});
    node.setStateInformation (data + 1, (int) juce::jmin (size - 1, (size_t) std::numeric_limits<int>::max()));

    require (allParametersInRange (node), "a restored node's parameters are finite and within 0 to 1");

    juce::MemoryBlock saved;
    node.getStateInformation (saved);
    require (BinaryValueTreeGuard::isSafe (saved.getData(), saved.getSize()),
             "a restored node's state is accepted when it is read again");
}
} // namespace Tessavon::Fuzz
