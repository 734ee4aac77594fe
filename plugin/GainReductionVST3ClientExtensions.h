#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>

namespace Tessavon::FxRack
{
/** What the edit controller of the VST3 build offers besides JUCE's own interfaces: the
    gain-reduction report that some hosts poll to show the plug-in's reduction in their mixer.

    The source is a parameter whose value v stands for the linear gain 1 - v (0: no reduction);
    it must outlive this object. Hosts poll from any thread: the value is one atomic read. */
class GainReductionVST3ClientExtensions : public juce::VST3ClientExtensions
{
public:
    /** The gain-reduction interface handed to the host. Not reference counted: it lives exactly
        as long as its extensions object. */
    class GainReductionExtension : public Presonus::IGainReductionInfo
    {
    public:
        explicit GainReductionExtension (const juce::AudioProcessorParameter& source) noexcept
            : source (source)
        {
        }
        virtual ~GainReductionExtension() = default;

        /** Hands out nothing, not even itself. */
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        /** 20 log10 (1 - v), floored at -100; -100 when 1 - v is not above 0 or v is not a number. */
        double PLUGIN_API getGainReductionValueInDb() override;

    private:
        const juce::AudioProcessorParameter& source;
    };

    explicit GainReductionVST3ClientExtensions (const juce::AudioProcessorParameter& source);
    ~GainReductionVST3ClientExtensions() override;

    /** The gain-reduction interface for its interface id; a null `obj` is refused. */
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override;

    GainReductionExtension& getExtension() noexcept { return *extension; }

private:
    std::unique_ptr<GainReductionExtension> extension;

    JUCE_DECLARE_NON_COPYABLE (GainReductionVST3ClientExtensions)
};
} // namespace Tessavon::FxRack
