#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

namespace Mavrel
{
/** The parameters of a processor (or of an explicit list) by parameter ID, ordered by ID,
    optionally filtered. Rebuilt by update(); used on the thread that owns the state. */
class ParameterIndex
{
public:
    using Filter = std::function<bool (juce::RangedAudioParameter&)>;

    explicit ParameterIndex (juce::AudioProcessor* processor);

    /** Only parameters that pass are indexed from the next update() on; an empty filter passes all. */
    void setFilter (Filter newFilter) { filter = std::move (newFilter); }

    /** Indexes this list instead of a processor's parameters, when no processor is set. */
    void setParameterList (const juce::Array<juce::RangedAudioParameter*>* list) { explicitList = list; }

    void update();

    juce::RangedAudioParameter* find (const juce::String& id) const;
    const std::map<juce::String, juce::RangedAudioParameter*>& getMap() const noexcept { return map; }

private:
    Filter filter;
    juce::AudioProcessor* processor = nullptr;
    const juce::Array<juce::RangedAudioParameter*>* explicitList = nullptr;
    std::map<juce::String, juce::RangedAudioParameter*> map;
};
} // namespace Mavrel
