#include "plugin/CreatePluginFilter.h"

#include "plugin/HaldrinProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return Tessavon::HaldrinProcessor::createOnMessageThread().release();
}
