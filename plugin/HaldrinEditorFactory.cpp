/*
 * Holds the one editor factory function in a process-wide atomic pointer, so install, isInstalled
 * and create can run on any thread without a lock.
 */
#include "plugin/HaldrinEditorFactory.h"

#include <atomic>

namespace Tessavon
{
namespace
{
std::atomic<HaldrinEditorFactory::Function> installedEditorFactory{nullptr};
}

void HaldrinEditorFactory::install (Function function) noexcept
{
    installedEditorFactory.store (function);
}

bool HaldrinEditorFactory::isInstalled() noexcept
{
    return installedEditorFactory.load() != nullptr;
}

juce::AudioProcessorEditor* HaldrinEditorFactory::create (HaldrinProcessor& processor)
{
    // Loaded once, so the pointer checked is the one called even if install swaps it meanwhile.
    const auto function = installedEditorFactory.load();
    return function != nullptr ? function (processor) : nullptr;
}
} // namespace Tessavon
