/*
 * Answers the host question through a replaceable function pointer held atomically, falling back
 * to JUCE's host detection when none is set.
 */
#include "parameters/managers/HostKind.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace Tessavon::FxRack
{
namespace
{
bool detectWithJuce()
{
    const juce::PluginHostType host;
    return host.isProTools() || host.isStudioOne();
}

std::atomic<HostKind::Check> currentCheck{nullptr};
} // namespace

bool HostKind::isProToolsOrStudioOne()
{
    const auto check = currentCheck.load();
    // Without a check, each call asks JUCE anew.
    return check != nullptr ? check() : detectWithJuce();
}

void HostKind::setCheck (Check check) noexcept
{
    currentCheck = check;
}
} // namespace Tessavon::FxRack
