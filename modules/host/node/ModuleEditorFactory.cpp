/*
 * Keeps one editor-making function in an atomic pointer, so it can be installed and read from
 * different threads; create returns null until a function is installed, or after null is
 * installed.
 */
#include "modules/host/node/ModuleEditorFactory.h"

#include <atomic>

namespace Tessavon::FxRack
{
namespace
{
std::atomic<ModuleEditorFactory::Function> installedFactory{nullptr};
}

void ModuleEditorFactory::install (Function function) noexcept
{
    installedFactory.store (function);
}

bool ModuleEditorFactory::isInstalled() noexcept
{
    return installedFactory.load() != nullptr;
}

juce::AudioProcessorEditor* ModuleEditorFactory::create (FxModuleProcessor& node)
{
    const auto function = installedFactory.load();
    return function != nullptr ? function (node) : nullptr;
}
} // namespace Tessavon::FxRack
