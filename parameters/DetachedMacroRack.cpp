/*
 * Only keeps the processor reference that getRackProcessor hands back.
 */
#include "parameters/DetachedMacroRack.h"

namespace Tessavon
{
DetachedMacroRack::DetachedMacroRack (juce::AudioProcessor& processor)
    : rackProcessor (processor)
{
}
} // namespace Tessavon
