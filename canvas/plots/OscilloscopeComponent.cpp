/*
 * Feeds the Processor with audio blocks from up to two bound plot sources and drives the Display
 * widget that shows them. On the message thread, update maps style keys to trace settings, display
 * mode, timing, amplitude ramp, oversampling and assets, and sourceChanged counts the bound
 * sources and lays out the channels again. On publishing threads, receiveBlock writes each input's
 * channels into its traces. It uses the atomic cycle word to decide which block begins a cycle and
 * which one pushes it. Both prepare and layOut prepare the processor; layOut reuses the last
 * prepared rate and block size.
 */
#include "canvas/plots/OscilloscopeComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/state/CanvasState.h"
#include "common/CanvasVocabulary.h"
#include "widgets/OscilloscopeTrace.h"

namespace Tessavon::Pellomir
{
namespace
{
namespace Ids = CanvasIds;

// Input 0 fills traces 0 and 1, and Input2 fills traces 2 and 3.
constexpr int channelsPerBoundInput = 2;
// The display time never goes below 1 ms: zero, negative and non-finite times are raised to this.
constexpr double shortestDisplayTime = 0.001;

/** The image of an asset whose drawable is an image drawable; none otherwise. */
juce::Image imageOf (const Asset::Ptr& asset)
{
    // Returns an empty image when there is no asset, no drawable, or a drawable that is not an
    // image.
    if (asset != nullptr)
        if (const auto* image = dynamic_cast<const juce::DrawableImage*> (asset->getDrawable()))
            return image->getImage();

    return {};
}

std::unique_ptr<juce::Drawable> drawableCopyOf (const Asset::Ptr& asset)
{
    if (asset != nullptr && asset->getDrawable() != nullptr)
        return asset->getDrawable()->createCopy();

    return {};
}
} // namespace

OscilloscopeComponent::OscilloscopeComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : PlotComponentBase (builderToUse, std::move (node))
    , display (processor)
{
    addAndMakeVisible (display);
    display.defaultAspect = 0.0f;
    display.getAspectRatio();
    display.setOpaque (false);
    // Adds Input2 to the source keys, so that countBoundSources and receiveBlock see it.
    addSourceKey (Ids::input2);
}

OscilloscopeComponent::~OscilloscopeComponent()
{
    // No block or prepare may reach the item while its members go.
    unbindAllSources();
}

//==============================================================================
void OscilloscopeComponent::update (const juce::Identifier& key)
{
    auto& info = processor.getChannelInfo();

    if (key == Ids::inputColour || key == Ids::inputColour2 || key == Ids::drawZeroLine || key == Ids::drawZeroLine2
        || key == Ids::drawZeroCrossings || key == Ids::drawZeroCrossings2 || key == Ids::lineStrength
        || key == Ids::lineStrength2)
    {
        updateChannelKey (key);
    }
    else if (key == Ids::displayMode)
    {
        // Style value 3 ("Static") becomes widget mode 2; any other value, including 1 ("Free"),
        // becomes 0.
        display.setDisplayMode ((int) getStyleProperty (key) == 3 ? 2 : 0);
    }
    else if (key == Ids::displayTime || key == Ids::syncToBpm || key == Ids::timeSignature)
    {
        updateTiming();
    }
    else if (key == Ids::ampRampLength)
    {
        processor.updateRampLengths ((float) (double) getStyleProperty (key));
    }
    else if (key == Ids::oversampling)
    {
        // The widget's images grow with the square of the factor.
        info.setOversampling (juce::jlimit (1, maximumOversampling, (int) getStyleProperty (key)));
    }
    else if (key == Ids::splitLineStereo)
    {
        display.splitStereo = (bool) getStyleProperty (key) ? 1.0f : 0.0f;
        // Calling resized lays the traces out again for the new split setting.
        display.resized();
    }
    else if (key == Ids::absoluteWaveform)
    {
        display.setAbsoluteWaveform ((bool) getStyleProperty (key));
    }
    else if (key == Ids::backgroundAsset || key == Ids::maskAsset || key == Ids::shineAsset
             || key == Ids::fallbackAsset)
    {
        updateAsset (key);
    }
    else
    {
        // Keys not handled here go to the base plot item.
        PlotComponentBase::update (key);
    }
}

void OscilloscopeComponent::updateChannelKey (const juce::Identifier& key)
{
    const auto second = key == Ids::inputColour2 || key == Ids::drawZeroLine2 || key == Ids::drawZeroCrossings2
                        || key == Ids::lineStrength2;
    auto& info = processor.getChannelInfo();

    // The keys ending in 2 target traces 2 and 3, which exist only with two inputs.
    if (second && numInputs.load() < 2)
        return;

    const auto value = getStyleProperty (key);
    const auto first = second ? 2 : 0;

    // The loop is also bounded by the trace count, so a smaller layout skips traces that are
    // missing.
    for (int i = first; i < first + 2 && i < info.getNumTraces(); ++i)
    {
        auto* trace = info.getTrace (i);

        if (key == Ids::inputColour || key == Ids::inputColour2)
            trace->setColour (juce::Colour ((juce::uint32) value.toString().getHexValue32()));
        else if (key == Ids::drawZeroLine || key == Ids::drawZeroLine2)
            trace->drawZeroLine = (bool) value;
        else if (key == Ids::drawZeroCrossings || key == Ids::drawZeroCrossings2)
            trace->drawZeroCrossings = (bool) value;
        else
            trace->thickness = (float) (double) value;
    }
}

std::pair<int, int> OscilloscopeComponent::parseTimeSignature (const juce::String& text)
{
    // "1/8" gives {1, 8}, and "x/4" gives {0, 4}, which updateTiming rejects because both parts
    // must be positive.
    if (text.isEmpty())
        return {4, 4};

    juce::StringArray tokens;
    tokens.addTokens (text, "/", {});

    if (tokens.size() != 2)
        return {4, 4};

    return {tokens[0].getIntValue(), tokens[1].getIntValue()};
}

void OscilloscopeComponent::updateTiming()
{
    auto& info = processor.getChannelInfo();
    const auto sync = (bool) getStyleProperty (Ids::syncToBpm);
    const auto [numerator, denominator] =
        sync ? parseTimeSignature (getStyleProperty (Ids::timeSignature).toString()) : std::pair<int, int>();

    // With sync on but an unusable signature, the plain display time is used instead.
    if (sync && numerator > 0 && denominator > 0)
    {
        // In sync mode the display time is zeroed and the layout and each trace's zero line are
        // updated before the time signature reaches the widget.
        info.setDisplayTime (0.0);
        info.updateLayout();

        for (int i = 0; i < info.getNumTraces(); ++i)
            info.getTrace (i)->updateZeroLineForInput();

        display.setTimeSignature (numerator, denominator);
        return;
    }

    const auto seconds = (double) getStyleProperty (Ids::displayTime);
    // For example, 0.0005 becomes 0.001, while 8 stays 8.
    info.setDisplayTime (std::isfinite (seconds) ? juce::jmax (seconds, shortestDisplayTime) : shortestDisplayTime);
}

void OscilloscopeComponent::updateAsset (const juce::Identifier& key)
{
    auto asset = getCanvasState().getAssetForValue (getStyleProperty (key));

    if (key == Ids::backgroundAsset)
    {
        backgroundAsset = asset;
        // The background and shine assets reach the widget as images; the mask and fallback get
        // drawable copies.
        display.setBackgroundImage (imageOf (backgroundAsset));
    }
    else if (key == Ids::shineAsset)
    {
        shineAsset = asset;
        display.setShineImage (imageOf (shineAsset));
    }
    else if (key == Ids::maskAsset)
    {
        maskAsset = asset;
        display.setMaskDrawable (drawableCopyOf (maskAsset));
    }
    else
    {
        fallbackAsset = asset;
        display.fallbackDrawable = drawableCopyOf (fallbackAsset);
        display.getAspectRatio();
    }
}

//==============================================================================
int OscilloscopeComponent::countBoundSources() const
{
    int count = 0;

    // Only keys with a bound source count. With only Input2 bound, the count is 1.
    for (const auto& key : getSourceKeys())
        count += getBoundSource (key) != nullptr ? 1 : 0;

    return count;
}

void OscilloscopeComponent::layOut (int channelsPerInput, int inputs)
{
    processor.getChannelInfo().setChannelLayout (channelsPerInput, inputs);
    numInputs = inputs;

    const auto sampleRate = processor.getPreparedSampleRate();
    const auto blockSize = processor.getPreparedBlockSize();

    // The processor is prepared again only if it was prepared before, so the new trace buffers are
    // sized without waiting for the host.
    if (sampleRate > 0.0 && blockSize > 0)
        processor.prepareToPlay (sampleRate, blockSize);

    processor.callListeners (&QZ::Oscilloscope::Processor::Listener::channelLayoutChanged);
}

void OscilloscopeComponent::sourceChanged (const juce::Identifier&)
{
    const auto bound = countBoundSources();
    // With no bound sources, the layout has zero channels and zero inputs.
    layOut (bound > 0 ? channelsPerBoundInput : 0, bound);

    // New traces take the design's colours, strengths and flags.
    if (configNode.getParent().isValid() && !isApplyingProperties())
        rebindParameter();
}

void OscilloscopeComponent::prepare (QuenbryPlotSource&, double sampleRate, int blockSize)
{
    processor.prepareToPlay (sampleRate, blockSize);
}

void OscilloscopeComponent::receiveBlock (QuenbryPlotSource& source, const juce::AudioBuffer<double>& block)
{
    juce::Identifier key;
    auto input = -1;

    if (findKeyOfSource (&source, key))
        input = key == PlotIds::input ? 0 : (key == Ids::input2 ? 1 : -1);

    auto& state = getCanvasState();
    // The block number is masked to 56 bits, so shifting it past the 8 count bits loses nothing.
    const auto number = state.getBlockCounter()() & cycleNumberMask;

    // The first block of a new number claims its cycle, with none of its blocks counted yet.
    for (auto word = cycle.load(); (word >> cycleCountBits) != number;)
    {
        // On failure, compare_exchange_weak reloads the word. The loop ends once any block has
        // claimed this number.
        if (cycle.compare_exchange_weak (word, number << cycleCountBits))
        {
            processor.beginBlock (block.getNumSamples());
            break;
        }
    }

    // Each channel goes straight into its trace of the widget's collection, cut to its length.
    if (input >= 0)
        for (int ch = 0; ch < juce::jmin (block.getNumChannels(), channelsPerBoundInput); ++ch)
            processor.writeChannel (channelsPerBoundInput * input + ch, block.getReadPointer (ch),
                                    block.getNumSamples());

    // The block that completes the cycle pushes; a push postponed by a busy lock falls to a later
    // block of the cycle, and the widget pushes a collection only once. A block whose cycle a
    // newer one has replaced counts for none.
    auto word = cycle.load();
    std::uint64_t count = 0;

    do
    {
        if ((word >> cycleCountBits) != number)
            return;

        // The count stops at 255 instead of spilling into the number bits.
        count = juce::jmin ((word & cycleCountMask) + 1, cycleCountMask);
    } while (!cycle.compare_exchange_weak (word, (number << cycleCountBits) | count));

    // With two inputs, the first block counts 1 and returns, and the second counts 2 and pushes.
    // With one input, every block pushes.
    if (count < (std::uint64_t) numInputs.load())
        return;

    auto* audioProcessor = state.getProcessor();
    // With no audio processor, the push gets no play head.
    processor.pushBlock (audioProcessor != nullptr ? audioProcessor->getPlayHead() : nullptr);
}
} // namespace Tessavon::Pellomir
