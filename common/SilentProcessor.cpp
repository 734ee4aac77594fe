/*
 * Supplies the fixed name "silent" that this processor reports.
 */
#include "common/SilentProcessor.h"

namespace Tessavon
{
const juce::String SilentProcessor::getName() const
{
    return "silent";
}
} // namespace Tessavon
