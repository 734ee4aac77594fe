/*
 * Tests the shared behaviour of the module processor base class through FakeModule, a minimal
 * subclass. FakeModule answers the abstract queries with fixed values, records the arguments of
 * every process call, and exposes the protected gain-reduction setters through publish. The tests
 * cover how gain-reduction outputs are described, how description and tooltip JSON is parsed
 * within a byte length, how long texts are cut, how processWithTransport forwards to process, how
 * published values are clamped, and the transport record's defaults. Each failed lookup is checked
 * to leave its output record zeroed, starting from a record that fillWithGarbage filled first.
 */
#include "modules/dsp/CppModuleProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace CppModuleProcessorTests
{
using Tessavon::CppModuleProcessor;
using namespace Tessavon::CppFx;

namespace
{
class FakeModule : public CppModuleProcessor
{
public:
    // These two arguments feed reportsGainReduction and getGainReductionChannel, the only inputs
    // the gain-reduction output tests vary.
    explicit FakeModule (bool reportsReduction = false, int reductionChannel = -1)
        : reports (reportsReduction)
        , channel (reductionChannel)
    {
    }

    const char* getTypeId() const override { return "fake"; }
    const char* getName() const override { return "Fake"; }
    const char* getCategory() const override { return "Test"; }
    int getNumInputChannels() const override { return 2; }
    int getNumOutputChannels() const override { return 2; }
    bool reportsGainReduction() const override { return reports; }
    int getGainReductionChannel() const override { return channel; }
    bool hasSidechainInput() const override { return false; }
    int getSidechainFirstChannel() const override { return -1; }
    int getSidechainSecondChannel() const override { return -1; }
    int getNumParameters() const override { return 0; }
    bool getParameterInfo (int, ParameterInfo*) const override { return false; }
    void prepare (double, int) override {}
    void release() override {}
    void setParameter (int, float) override {}

    // Only the arguments are recorded and no samples are touched, so a test can compare the
    // pointer that reached process with the one it passed in.
    void process (double** channels, int numChannels, int numSamples) override
    {
        ++processCalls;
        lastChannels = channels;
        lastNumChannels = numChannels;
        lastNumSamples = numSamples;
    }

    // The count is set before the value is published, so the index is judged against the count
    // just set: publish (20, 9, -3.0) first has 20 capped to maxGainReductionOutputs.
    void publish (int count, int index, double value)
    {
        setNumGainReductionValues (count);
        publishGainReductionValue (index, value);
    }

    bool reports;
    int channel;
    int processCalls = 0, lastNumChannels = 0, lastNumSamples = 0;
    double** lastChannels = nullptr;
};

// The check reads every byte of the record, padding included, so it shows that a failed lookup
// cleared the whole record rather than leaving the caller's contents.
template <typename Record>
bool isAllZero (const Record& record)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (&record);
    return std::all_of (bytes, bytes + sizeof (Record), [] (unsigned char b) { return b == 0; });
}

template <typename Record>
void fillWithGarbage (Record& record)
{
    // Any nonzero fill would do here: it makes a byte that a failed lookup leaves uncleared show
    // up in isAllZero.
    std::memset (&record, 0x5a, sizeof (Record));
}
} // namespace

TEST (CppModuleProcessor, ModuleWithoutGainReductionDescribesNoOutputs)
{
    FakeModule module;
    EXPECT_EQ (module.getNumGainReductionOutputs(), 0);
    EXPECT_FALSE (module.hasGainReductionOutputs());

    // -1 and 7 probe both sides of the valid range; with no reported reduction, even 0 has to
    // fail.
    for (int output : {-1, 0, 1, 7})
    {
        EXPECT_EQ (module.getGainReductionOutputChannel (output), -1);
        GainReductionOutputInfo info;
        fillWithGarbage (info);
        EXPECT_FALSE (module.getGainReductionOutputInfo (output, &info));
        EXPECT_TRUE (isAllZero (info));
    }
}

TEST (CppModuleProcessor, ModuleReportingGainReductionDescribesOneMainOutput)
{
    // Channel 2 must come back in info.channel of the single output, and index 1 is already past
    // that one output.
    FakeModule module (true, 2);
    EXPECT_EQ (module.getNumGainReductionOutputs(), 1);

    GainReductionOutputInfo info;
    fillWithGarbage (info);
    ASSERT_TRUE (module.getGainReductionOutputInfo (0, &info));
    EXPECT_STREQ (info.id, "gainReduction");
    EXPECT_STREQ (info.name, "Gain Reduction");
    EXPECT_EQ (info.kind, 0);
    EXPECT_EQ (info.group, -1);
    EXPECT_EQ (info.channel, 2);

    EXPECT_FALSE (module.getGainReductionOutputInfo (1, &info));
    EXPECT_TRUE (isAllZero (info));
    EXPECT_EQ (module.getGainReductionOutputChannel (1), -1);
}

TEST (CppModuleProcessor, ParsesDescriptionAndTooltips)
{
    struct Case
    {
        const char* name;
        std::string json;
        const char* expectedDescription;
        std::vector<std::array<const char*, 3>> expectedTooltips; // paramId, displayName, description
    };

    // Only tooltip entries that have both a paramId and a description survive, and a missing
    // displayName reads back as empty. A tooltips object in place of an array keeps the
    // description but yields no tooltips. Malformed, non-object, plain or empty input leaves the
    // description empty.
    const std::vector<Case> cases{
        {"complete",
         R"({"moduleName":"M","category":"C","description":"Does things.","tooltips":[)"
         R"({"paramId":"a/x","displayName":"X","description":"Sets x."},)"
         R"({"paramId":"a/y","displayName":"Y","description":"Sets y."}]})",
         "Does things.",
         {{"a/x", "X", "Sets x."}, {"a/y", "Y", "Sets y."}}},
        {"leading white space", "  \n\t{\"description\":\"D\"}", "D", {}},
        {"entry without description or paramId is skipped",
         R"({"description":"D","tooltips":[{"paramId":"a","displayName":"A"},)"
         R"({"displayName":"B","description":"b"},{"paramId":"c","description":"c"}]})",
         "D",
         {{"c", "", "c"}}},
        {"tooltips not an array", R"({"description":"D","tooltips":{"paramId":"a","description":"b"}})", "D", {}},
        {"malformed", R"({"description":"D","tooltips":[)", "", {}},
        {"not an object", R"(["description"])", "", {}},
        {"plain text", "description", "", {}},
        {"empty", "", "", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeModule module;
        module.setDescription (c.json.c_str(), (int) c.json.size());

        ASSERT_EQ (module.getNumTooltips(), (int) c.expectedTooltips.size());
        EXPECT_EQ (module.getModuleDescription(), juce::String (c.expectedDescription));

        for (int i = 0; i < (int) c.expectedTooltips.size(); ++i)
        {
            TooltipInfo info;
            fillWithGarbage (info);
            ASSERT_TRUE (module.getTooltipInfo (i, &info));
            EXPECT_STREQ (info.paramId, c.expectedTooltips[(size_t) i][0]);
            EXPECT_STREQ (info.displayName, c.expectedTooltips[(size_t) i][1]);
            EXPECT_STREQ (info.description, c.expectedTooltips[(size_t) i][2]);
        }

        // -1 and the tooltip count are the first indexes just outside the valid range on each
        // side.
        for (int index : {-1, (int) c.expectedTooltips.size()})
        {
            TooltipInfo info;
            fillWithGarbage (info);
            EXPECT_FALSE (module.getTooltipInfo (index, &info));
            EXPECT_TRUE (isAllZero (info));
        }
    }
}

TEST (CppModuleProcessor, ReadsOnlyTheGivenLengthOfTheDescription)
{
    const std::string json = R"({"description":"D"}garbage)";
    FakeModule module;
    // Subtracting 7 drops exactly the trailing "garbage" and leaves the 19-byte object. Reading
    // beyond the given length would make the text fail to parse.
    module.setDescription (json.c_str(), (int) json.size() - 7);
    EXPECT_EQ (module.getModuleDescription(), "D");

    FakeModule cut;
    // Ten bytes end inside the object, so the parse fails and the description stays empty.
    cut.setDescription (json.c_str(), 10);
    EXPECT_EQ (cut.getModuleDescription(), "");

    FakeModule none;
    // A null pointer with a nonzero length must still give no tooltips.
    none.setDescription (nullptr, 20);
    EXPECT_EQ (none.getNumTooltips(), 0);
}

TEST (CppModuleProcessor, LongTextsAreCutTo255Bytes)
{
    const std::string longText (300, 'x');
    const auto json =
        R"({"tooltips":[{"paramId":"p","displayName":")" + longText + R"(","description":")" + longText + R"("}]})";
    FakeModule module;
    module.setDescription (json.c_str(), (int) json.size());

    TooltipInfo info;
    ASSERT_TRUE (module.getTooltipInfo (0, &info));
    // Both 300-byte fields read back as their first 255 bytes.
    EXPECT_EQ (std::string (info.displayName), longText.substr (0, 255));
    EXPECT_EQ (std::string (info.description), longText.substr (0, 255));

    RecordText text;
    copyRecordText (text, longText.c_str());
    EXPECT_EQ (std::strlen (text), 255u);
    // A null source gives an empty string rather than leaving the old 255 bytes in place.
    copyRecordText (text, nullptr);
    EXPECT_STREQ (text, "");
}

TEST (CppModuleProcessor, ProcessWithTransportForwardsToProcess)
{
    FakeModule module;
    double left[4] = {}, right[4] = {};
    double* channels[] = {left, right};
    TransportInfo transport;

    // One call passes a transport record and one passes nullptr; each must reach process exactly
    // once, so processCalls ends at 2.
    module.processWithTransport (channels, 2, 4, &transport);
    module.processWithTransport (channels, 2, 4, nullptr);

    EXPECT_EQ (module.processCalls, 2);
    EXPECT_EQ (module.lastChannels, channels);
    EXPECT_EQ (module.lastNumChannels, 2);
    EXPECT_EQ (module.lastNumSamples, 4);
}

TEST (CppModuleProcessor, PublishedGainReductionIsNeverPositive)
{
    struct Case
    {
        double published, read;
    };

    // A negative value such as -6.5 reads back unchanged. Zero, positive values, NaN and both
    // infinities, -INFINITY included, all read back as 0.0.
    for (const auto c : {Case{-6.5, -6.5}, Case{0.0, 0.0}, Case{3.0, 0.0}, Case{std::nan (""), 0.0},
                         Case{-INFINITY, 0.0}, Case{INFINITY, 0.0}})
    {
        FakeModule module (true, 2);
        module.publish (2, 1, c.published);
        EXPECT_EQ (module.getNumGainReductionValues(), 2);
        EXPECT_EQ (module.getGainReductionValue (1), c.read) << c.published;
    }

    // This module reports no reduction. A count of 20 is still capped at maxGainReductionOutputs,
    // and index 9 reads 0.0 rather than the -3.0 published there, as does the out-of-range index
    // -1.
    FakeModule module;
    module.publish (20, 9, -3.0);
    EXPECT_EQ (module.getNumGainReductionValues(), maxGainReductionOutputs);
    EXPECT_EQ (module.getGainReductionValue (9), 0.0);
    EXPECT_EQ (module.getGainReductionValue (-1), 0.0);
}

TEST (CppModuleProcessor, TransportRecordDefaults)
{
    // A default-constructed record carries version 1 and its own sizeof as size, alongside 120
    // bpm, a 4/4 time signature, frame-rate type 99 and no flags set.
    const TransportInfo transport;
    EXPECT_EQ (transport.version, 1u);
    EXPECT_EQ (transport.size, sizeof (TransportInfo));
    EXPECT_EQ (transport.bpm, 120.0);
    EXPECT_EQ (transport.timeSigNumerator, 4);
    EXPECT_EQ (transport.timeSigDenominator, 4);
    EXPECT_EQ (transport.frameRateType, 99);
    EXPECT_EQ (transport.flags, 0u);
}
} // namespace CppModuleProcessorTests
