// The processor the plug-in targets carry until the rack front replaces it: stereo "Input" and
// "Output", audio passed through unchanged (the block is left as it came), no parameters and an
// empty state.

#include "common/SilentProcessor.h"

namespace
{
class PassThroughProcessor final : public Tessavon::SilentProcessor
{
public:
    PassThroughProcessor()
        : Tessavon::SilentProcessor (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return JucePlugin_Name; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto in = layouts.getMainInputChannelSet();
        const auto out = layouts.getMainOutputChannelSet();

        if (in == out && (layouts.outputBuses.isEmpty() || out.size() < 3))
            return true;

        return in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo();
    }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PassThroughProcessor();
}
