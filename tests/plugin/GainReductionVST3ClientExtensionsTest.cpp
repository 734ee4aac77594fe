/*
 * Tests for the gain-reduction extension that reads a parameter. ValueSource is a bare parameter
 * whose value the tests set directly. asTuid reinterprets the interface-id bytes as the char id
 * that the VST3 query calls take. The tests check the decibel conversion and its floor, that
 * queryIEditController hands out the extension only for its own id, and that the extension's own
 * queryInterface hands out nothing while its reference count stays at 1.
 */
#include "plugin/GainReductionVST3ClientExtensions.h"
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Tessavon::FxRack::GainReductionVST3ClientExtensions;

namespace
{
// Minimal parameter whose value field is the reading the extension converts. The other overrides
// only satisfy the abstract interface.
class ValueSource : public juce::AudioProcessorParameter
{
public:
    float value = 0.0f;

    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "source"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
};

const char* asTuid (const unsigned char* bytes)
{
    return reinterpret_cast<const char*> (bytes);
}
} // namespace

// The cases follow 20·log10(1 − value): 0.5 gives 20·log10(0.5) ≈ −6.0206, and 0.999 gives
// 20·log10(0.001) = −60. At 1.0 and above, at 0.9999999f (whose float gap from 1 would give about
// −138) and for NaN, the result is floored at −100.
TEST (GainReductionExtension, ReportsTheReductionInDecibelsFlooredAtMinus100)
{
    ValueSource source;
    GainReductionVST3ClientExtensions extensions (source);
    auto& extension = extensions.getExtension();

    const struct
    {
        float value;
        double decibels;
        double tolerance;
    } cases[] = {
        {0.0f, 0.0, 0.0},
        {0.5f, -6.0206, 5e-5},
        {0.999f, -60.0, 0.01},
        {1.0f, -100.0, 0.0},
        {1.5f, -100.0, 0.0},
        {0.9999999f, -100.0, 0.0},
        {std::numeric_limits<float>::quiet_NaN(), -100.0, 0.0},
    };

    for (const auto& c : cases)
    {
        source.value = c.value;
        // The value is streamed into the failure message so a failing case names itself.
        EXPECT_NEAR (extension.getGainReductionValueInDb(), c.decibels, c.tolerance) << c.value;
    }
}

TEST (GainReductionExtension, IsHandedOutOnlyForItsInterfaceId)
{
    ValueSource source;
    GainReductionVST3ClientExtensions extensions (source);
    juce::VST3ClientExtensions& base = extensions;

    void* obj = nullptr;
    EXPECT_EQ (base.queryIEditController (asTuid (KestraTest::gainReductionInterfaceId), &obj), Steinberg::kResultOk);
    EXPECT_EQ (obj, static_cast<Presonus::IGainReductionInfo*> (&extensions.getExtension()));

    // Copying the id and flipping one bit of its last byte gives an id that differs from the real
    // one in a single bit.
    auto otherId = std::to_array (KestraTest::gainReductionInterfaceId);
    otherId[15] ^= 1;
    // obj is made non-null first, so the check below proves the failed query clears it.
    obj = &source;
    EXPECT_EQ (base.queryIEditController (asTuid (otherId.data()), &obj), Steinberg::kNoInterface);
    EXPECT_EQ (obj, nullptr);

    // A null out-pointer with the right id is refused as an invalid argument rather than answered.
    EXPECT_EQ (base.queryIEditController (asTuid (KestraTest::gainReductionInterfaceId), nullptr),
               Steinberg::kInvalidArgument);
}

TEST (GainReductionExtension, HandsOutNothingThroughItsOwnQueryInterface)
{
    ValueSource source;
    GainReductionVST3ClientExtensions extensions (source);
    auto& extension = extensions.getExtension();

    // Both the extension's own id and the base FUnknown id must give nothing.
    for (const auto* id :
         {asTuid (KestraTest::gainReductionInterfaceId), static_cast<const char*> (Steinberg::FUnknown_iid)})
    {
        void* obj = &source;
        EXPECT_EQ (extension.queryInterface (id, &obj), Steinberg::kNoInterface);
        EXPECT_EQ (obj, nullptr);
    }

    EXPECT_EQ (extension.queryInterface (asTuid (KestraTest::gainReductionInterfaceId), nullptr),
               Steinberg::kNoInterface);
    // addRef and release both return 1, so the count never moves and the extension is not released
    // through it.
    EXPECT_EQ (extension.addRef(), 1u);
    EXPECT_EQ (extension.release(), 1u);
}
