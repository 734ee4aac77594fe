#include "common/BinaryValueTreeGuard.h"
#include "common/ModuleTypeVocabulary.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TreeChecks.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/oversampling/OversamplingSwitcher.h"
#include "modules/host/state/ModuleNodeState.h"

#include <array>
#include <cmath>
#include <memory>

namespace Tessavon::Fuzz
{
void restoreModuleNode (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return;

    // One node per module type, built once (building costs far more than restoring) and kept for
    // the process's life, and put back to its defaults before every input, so that a finding does
    // not depend on the inputs before it. No oversampling thread is started for them.
    static auto* const nodes = []
    {
        QZ::OversamplingSwitcher::UpdaterThread::setStartsAutomatically (false);
        return new std::array<std::unique_ptr<FxRack::CppFxModuleProcessor>, ModuleTypes::numModuleTypes>();
    }();

    const auto typeIndex = (int) (data[0] % (unsigned) ModuleTypes::numModuleTypes);
    auto& node = (*nodes)[(size_t) typeIndex];

    if (node == nullptr)
        node =
            std::make_unique<FxRack::CppFxModuleProcessor> (ModuleTypes::moduleTypeIds()[typeIndex], nullptr, nullptr,
                                                            FxRack::FxModuleProcessor::ModuleHostCallbacks{});

    for (auto* parameter : node->getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    juce::MemoryBlock before;
    node->getStateInformation (before);
    node->setStateInformation (data + 1, (int) juce::jmin (size - 1, (size_t) std::numeric_limits<int>::max()));

    require (allParametersInRange (*node), "a restored node's parameters are finite and within 0 to 1");

    juce::MemoryBlock saved;
    node->getStateInformation (saved);

    if (!FxRack::ModuleNodeState::isAccepted (BinaryValueTreeGuard::read (data + 1, size - 1)))
        require (saved == before, "a refused node state changes nothing");

    require (BinaryValueTreeGuard::isSafe (saved.getData(), saved.getSize()),
             "a restored node's state is accepted when it is read again");
    require (holdsOnlyFiniteNumbers (BinaryValueTreeGuard::read (saved)), "a restored node writes only finite numbers");
}

} // namespace Tessavon::Fuzz
