/*
 * Tests MultibandGrMeterDisplay in four ways: how band names become short labels, which keyed
 * bands it builds, how meters and labels are laid out at several sizes, and which module editors
 * create the display. BandSources owns the meter processors, so the raw pointers it hands to each
 * display stay valid for the whole test. A band gets a meter and a label only when it has a
 * non-null source and a description. The display's uiSlot comes from the first such band, in key
 * order, whose slot is not -1.
 */
#include "ModuleEditorTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/MultibandGrMeterDisplay.h"
#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"
#include "tests/modules/host/ModuleNodeTestSupport.h"

#include <gtest/gtest.h>

namespace MultibandGrMeterDisplayTest
{
using namespace KestraTest;
using Tessavon::FxRack::MultibandGrMeterDisplay;
using Bands = std::map<int, MultibandGrMeterDisplay::BandDescription>;
using Sources = std::map<int, QZ::Meters::Processor*>;

/** Band sources the test owns. */
struct BandSources
{
    // Creates count processors held by the OwnedArray; they are freed with the struct, after every
    // display built from them in the same test.
    explicit BandSources (int count)
    {
        for (int i = 0; i < count; ++i)
            processors.add (new QZ::Meters::Processor());
    }

    // Maps keys firstKey to firstKey + count - 1 onto the first count processors, so upTo (1, 3)
    // gives {3: processors[0]}; count must not exceed the number constructed.
    Sources upTo (int count, int firstKey = 0) const
    {
        Sources sources;

        for (int i = 0; i < count; ++i)
            sources[firstKey + i] = processors[i];

        return sources;
    }

    juce::OwnedArray<QZ::Meters::Processor> processors;
};

// Matching ignores case and surrounding spaces. "low mid" gives "Lo", which shows the low test
// runs before the mid one. "band" followed by one letter gives that letter in upper case, while "
// Band 1 " only loses its spaces.
TEST (MultibandGrMeterDisplay, BandNamesGiveShortLabelsInTheirTestOrder)
{
    const struct
    {
        const char* name;
        const char* label;
    } cases[] = {
        {"Low", "Lo"},          {"LOWER", "Lo"}, {"low mid", "Lo"}, {"Mid", "Mid"}, {"  High  ", "Hi"},
        {"Band A", "A"},        {"banda", "A"},  {"BAND B", "B"},   {"bandC", "C"}, {"band d", "D"},
        {" Band 1 ", "Band 1"}, {"Sub", "Sub"},  {"", ""},
    };

    // Streaming the name tells which case failed.
    for (const auto& c : cases)
        EXPECT_EQ (MultibandGrMeterDisplay::labelForBand (c.name), c.label) << c.name;
}

TEST (MultibandGrMeterDisplay, BandsNeedASourceAndADescriptionAndTheFirstSlotPlacesTheDisplay)
{
    const BandSources owned (3);

    {
        // With no sources and no bands there are no meters, and uiSlot keeps its -1.
        const MultibandGrMeterDisplay empty ({}, {});
        EXPECT_TRUE (empty.bandMeters.isEmpty());
        EXPECT_EQ (empty.uiSlot, -1);
    }

    // Key 1 has no source, key 2 no description, key 3 no slot of its own: the first slot is key 4's.
    auto sources = owned.upTo (1, 3);
    // A null source counts as none, so key 1 is dropped despite its description.
    sources[1] = nullptr;
    // Key 2 has a source but no entry in Bands, so it is dropped too.
    sources[2] = owned.processors[1];
    sources[4] = owned.processors[2];
    // Keys 3 and 4 survive in key order, giving labels "Mid" and "Hi"; key 3's slot of -1 is
    // passed over, so uiSlot is 7.
    MultibandGrMeterDisplay display (sources, Bands{{1, {"Low", 2}}, {3, {"Mid", -1}}, {4, {"High", 7}}});

    ASSERT_EQ (display.bandMeters.size(), 2);
    ASSERT_EQ (display.bandLabels.size(), 2);
    EXPECT_EQ (display.bandLabels[0]->getText(), "Mid");
    EXPECT_EQ (display.bandLabels[1]->getText(), "Hi");
    EXPECT_EQ (display.uiSlot, 7);

    // Every built meter is a child of the display, in reduction mode over -60 to 0 with no scale
    // marks and no ramp. Each label ignores the mouse for itself and its children.
    for (int i = 0; i < 2; ++i)
    {
        const auto& meter = *display.bandMeters[i];
        const auto& label = *display.bandLabels[i];
        EXPECT_EQ (meter.getParentComponent(), &display);
        EXPECT_TRUE (meter.isReductionMode());
        EXPECT_TRUE (meter.getScaleMarks().isEmpty());
        EXPECT_EQ (meter.getRampTimeInSeconds(), 0.0);
        EXPECT_EQ (meter.getRange().start, -60.0f);
        EXPECT_EQ (meter.getRange().end, 0.0f);
        EXPECT_EQ (meter.findColour (QZ::Meters::Display::lowColourId), juce::Colour (0xffffa500));
        EXPECT_EQ (meter.findColour (QZ::Meters::Display::trackColourId), juce::Colour (0xff000000));
        EXPECT_EQ (meter.findColour (QZ::Meters::Display::scaleTextColourId), juce::Colour (0x00000000));
        EXPECT_EQ (label.getName(), "BandLabel");
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff998d8d));
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
        // Both start true, so the check fails unless getInterceptsMouseClicks clears both.
        bool self = true, children = true;
        label.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
}

TEST (MultibandGrMeterDisplay, ThreeBandsShareACentredAreaOthersTheWholeWidthAndLabelsSitUnderTheirMeters)
{
    const BandSources owned (4);
    Bands bands;

    // All four bands share slot 6; their names do not affect the layout.
    for (int key = 0; key < 4; ++key)
        bands[key] = {"Band " + juce::String (key), 6};

    const struct
    {
        int numBands, width, height;
        int firstX, lastRight, meterHeight, labelHeight;
    } cases[] = {
        {3, 100, 80, 28, 72, 67, 13}, // a 44-pixel area at x 28
        {4, 100, 80, 5, 95, 67, 13},  // from x 5, 90 wide
        {3, 100, 10, 28, 72, 0, 10},  // lower than a label: the labels take the height
        {1, 60, 40, 5, 9, 27, 13},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numBands) + " bands, " + juce::String (c.width) + " x "
                      + juce::String (c.height));
        MultibandGrMeterDisplay display (owned.upTo (c.numBands), bands);
        // setSize runs the layout at once, so bounds can be read straight after.
        display.setSize (c.width, c.height);

        const auto& first = *display.bandMeters.getFirst();
        const auto& last = *display.bandMeters.getLast();
        EXPECT_EQ (first.getX(), c.firstX);
        EXPECT_EQ (last.getRight(), c.lastRight);
        EXPECT_EQ (first.getY(), 0);

        for (int i = 0; i < c.numBands; ++i)
        {
            const auto& meter = *display.bandMeters[i];
            const auto& label = *display.bandLabels[i];
            EXPECT_EQ (meter.getWidth(), 4);
            EXPECT_EQ (meter.getHeight(), c.meterHeight);
            // Each label is 22 wide and centred on its meter, directly below it: a meter at x 28
            // has its centre at 30, so its label starts at x 19.
            EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (meter.getX() + meter.getWidth() / 2 - 11, c.meterHeight,
                                                                22, c.labelHeight));
            EXPECT_EQ (label.getFont().getHeight(), 9.0f);
            EXPECT_EQ (label.getFont().getTypefaceName(), "Roboto");

            if (i > 0)
            {
                const auto gap = meter.getX() - display.bandMeters[i - 1]->getRight();
                // Gaps are equal within a pixel of rounding: three bands from 28 to 72 leave (44 -
                // 12) / 2 = 16 between meters.
                EXPECT_NEAR (gap, (c.lastRight - c.firstX - 4 * c.numBands) / (c.numBands - 1), 1);
            }
        }
    }
}

TEST (MultibandGrMeterDisplay, TheEditorShowsItForBandModulesButNeverForTheCompressor)
{
    const auto plugin = makePreparedPlugin();
    const auto nodes = firstNodeOfEachType (*plugin);

    for (const auto& [typeId, node] : nodes)
    {
        SCOPED_TRACE (typeId);
        const auto editor = openEditor (*node);
        // Only a node exposing a multiband meter gets the display, and never the compressor.
        const auto expected =
            node->getMultibandGrMeter() != nullptr && typeId != Tessavon::ModuleTypes::compressorTypeId;
        ASSERT_EQ (editor->multibandGainReductionDisplay != nullptr, expected);

        if (expected)
        {
            EXPECT_EQ (editor->multibandGainReductionDisplay->getParentComponent(), editor.get());
        }
    }

    // The compressor's band outputs would give it the display.
    KestraTest::TestModuleNode compressor (Tessavon::ModuleTypes::compressorTypeId);
    // The compressor does have the meter, so the missing display comes from the type check alone.
    ASSERT_NE (compressor.getMultibandGrMeter(), nullptr);
    const auto editor = openEditor (compressor);
    EXPECT_EQ (editor->multibandGainReductionDisplay, nullptr);
}
} // namespace MultibandGrMeterDisplayTest
