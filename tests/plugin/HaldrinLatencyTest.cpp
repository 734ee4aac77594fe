#include "PluginTestSupport.h"
#include "common/ModuleTypeVocabulary.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "parameters/MacroParameter.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "rack/fxrack/ProcessorRow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace HaldrinLatencyTests
{
namespace
{
using Tessavon::HaldrinProcessor;
using Tessavon::FxRack::FxModuleProcessor;
using Tessavon::FxRack::ProcessorRow;

constexpr int latencyBlockSize = 512;

/** What the host hears of the processor's latency, as a host listening to it would. */
struct HostLatencyListener : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            heard = processor->getLatencySamples();
    }

    int heard = -1;
};

/** The creator rack, rendering offline (so that oversampling switches build at once), prepared
    at the rate with a host listening. */
struct PreparedProduct
{
    explicit PreparedProduct (double rate)
    {
        processor.addListener (&host);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, latencyBlockSize);
        EXPECT_TRUE (KestraTest::flushMessages());
    }

    ~PreparedProduct()
    {
        processor.releaseResources();
        processor.removeListener (&host);
    }

    juce::Array<ProcessorRow*> rows() const { return processor.getFxRack()->getRackRows(); }

    HaldrinProcessor processor;
    HostLatencyListener host;
};

/** The delays of the row's sample-delay modules, in samples. */
std::vector<int> sampleDelaysOf (const ProcessorRow& row)
{
    std::vector<int> delays;

    for (auto* module : row.getModuleNodes())
    {
        if (module->getTypeId() == Tessavon::ModuleTypes::sampleDelayTypeId)
        {
            const auto* parameter =
                dynamic_cast<juce::RangedAudioParameter*> (module->getParameterById ("delaySamples"));
            delays.push_back (
                parameter == nullptr ? -1 : juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())));
        }
    }

    return delays;
}

/** Each row's modules' latencies added up, in row order. */
std::vector<int> rowLatencies (const PreparedProduct& product)
{
    std::vector<int> latencies;

    for (auto* row : product.rows())
    {
        auto sum = 0;

        for (auto* module : row->getModuleNodes())
            sum += module->getAudioProcessor().getLatencySamples();

        latencies.push_back (sum);
    }

    return latencies;
}

/** Left channel of the processor's output for the signal on both inputs. */
std::vector<float> render (juce::AudioProcessor& processor, const std::vector<float>& signal)
{
    std::vector<float> output (signal.size());
    juce::AudioBuffer<float> block (2, latencyBlockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < signal.size(); start += latencyBlockSize)
    {
        const auto count = (int) std::min<size_t> (latencyBlockSize, signal.size() - start);
        block.setSize (2, count, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, signal.data() + start, count);

        processor.processBlock (block, midi);
        std::copy_n (block.getReadPointer (0), count, output.begin() + (long) start);
    }

    return output;
}

/** The first sample of an impulse's response above the noise floor; -1 for a silent one. */
int impulseOnset (juce::AudioProcessor& processor)
{
    std::vector<float> impulse (8192, 0.0f);
    impulse[0] = 0.5f;
    const auto response = render (processor, impulse);
    const auto onset =
        std::find_if (response.begin(), response.end(), [] (float sample) { return std::abs (sample) > 1.0e-6f; });
    return onset == response.end() ? -1 : (int) std::distance (response.begin(), onset);
}

/** The phase of a quiet sine through the processor over its last 0.2 s, as a delay in samples
    (modulo one period). */
double phaseDelay (juce::AudioProcessor& processor, double frequency, double sampleRate)
{
    const auto omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const auto total = (size_t) (sampleRate * 0.7);
    const auto window = (size_t) (sampleRate / 5.0);
    std::vector<float> sine (total);

    for (size_t n = 0; n < total; ++n)
        sine[n] = 0.01f * (float) std::sin (omega * (double) n);

    const auto output = render (processor, sine);
    auto outSin = 0.0, outCos = 0.0;

    for (auto n = total - window; n < total; ++n)
    {
        outSin += (double) output[n] * std::sin (omega * (double) n);
        outCos += (double) output[n] * std::cos (omega * (double) n);
    }

    // The input's own phase is zero: sin (omega n) correlates with sin only.
    return -std::atan2 (outCos, outSin) / omega;
}

/** Quality: Off, 2x, 4x, 8x. */
void setQuality (PreparedProduct& product, int choice)
{
    auto* quality = KestraTest::findMacro (product.processor, 40);
    ASSERT_NE (quality, nullptr);
    quality->setValueNotifyingHost (quality->toNormalisedValue ((float) choice));
    ASSERT_TRUE (KestraTest::flushMessages());
}
} // namespace

TEST (HaldrinLatency, ReportsTheAlignedCreatorRackAsItsImpulseIsHeard)
{
    struct Case
    {
        double rate;
        int latency, alignment;
    };

    for (const auto& c : {Case{48000.0, 168, 96}, Case{44100.0, 154, 88}})
    {
        SCOPED_TRACE (c.rate);
        PreparedProduct product (c.rate);
        const auto rows = product.rows();
        ASSERT_EQ (rows.size(), 10);

        EXPECT_EQ (product.processor.getLatencySamples(), c.latency);
        EXPECT_EQ (product.host.heard, c.latency);
        EXPECT_EQ (sampleDelaysOf (*rows[1]), std::vector<int> ({c.alignment}));
        EXPECT_TRUE (sampleDelaysOf (*rows[3]).empty());
        EXPECT_TRUE (sampleDelaysOf (*rows[4]).empty());
        EXPECT_EQ (impulseOnset (product.processor), c.latency);
    }
}

TEST (HaldrinLatency, QualityMovesTheLatencyOnlyThroughTheOversampledRows)
{
    PreparedProduct product (48000.0);
    const auto rows = product.rows();
    const auto before = rowLatencies (product);
    constexpr auto probe = 1000.0, period = 48.0;
    const auto phaseOff = phaseDelay (product.processor, probe, 48000.0);
    const std::set<size_t> oversampledRows{6, 8, 9};

    for (const auto choice : {1, 2, 3})
    {
        SCOPED_TRACE (choice);
        setQuality (product, choice);
        const auto after = rowLatencies (product);
        auto added = 0;

        for (size_t r = 0; r < after.size(); ++r)
        {
            if (oversampledRows.count (r) != 0)
                EXPECT_GT (after[r], before[r]) << "row " << r;
            else
                EXPECT_EQ (after[r], before[r]) << "row " << r;

            added += after[r] - before[r];
        }

        // Serial rows: no alignment moves or appears.
        EXPECT_EQ (sampleDelaysOf (*rows[1]), std::vector<int> ({96}));

        for (const auto r : {0, 2, 3, 4, 5, 6, 7, 8, 9})
            EXPECT_TRUE (sampleDelaysOf (*rows[r]).empty()) << "row " << r;

        const auto latency = product.processor.getLatencySamples();
        EXPECT_EQ (latency, 168 + added);
        EXPECT_EQ (product.host.heard, latency);

        // Heard: a tone comes out later by the added latency, within a sample: the creator rack's
        // oversamplers use IIR filters, whose delay varies a little with frequency, and the
        // oversampled modules' own filters are designed anew for the raised rate.
        auto heard = phaseDelay (product.processor, probe, 48000.0) - phaseOff;
        heard -= period * std::round ((heard - added) / period);
        EXPECT_NEAR (heard, (double) added, 1.0);
    }
}
} // namespace HaldrinLatencyTests
