/*
 * Rebuilds the ID-to-parameter map on each update. With a processor, its ranged parameters that
 * pass the filter are indexed. Without one, the explicit list is indexed unfiltered.
 */
#include "design/state/ParameterIndex.h"

namespace Mavrel
{
ParameterIndex::ParameterIndex (juce::AudioProcessor* owner)
    : processor (owner)
{
}

void ParameterIndex::update()
{
    // When there is neither a processor nor a list, the map is left empty.
    map.clear();

    if (processor != nullptr)
    {
        for (auto* parameter : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || (filter && !filter (*ranged)))
                continue;

            // When two parameters share an ID, the later one replaces the earlier.
            map[ranged->getParameterID()] = ranged;
        }
    }
    else if (explicitList != nullptr)
    {
        for (auto* parameter : *explicitList)
            if (parameter != nullptr)
                map[parameter->getParameterID()] = parameter;
    }
}

juce::RangedAudioParameter* ParameterIndex::find (const juce::String& id) const
{
    const auto found = map.find (id);
    return found == map.end() ? nullptr : found->second;
}
} // namespace Mavrel
