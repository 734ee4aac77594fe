/*
 * Shows one vertical gain-reduction bar per band of a multiband processor, each with a short
 * caption underneath. The processor-based constructor gathers meter sources and band descriptions
 * keyed by band key. The main constructor builds a meter and a label only for keys present in both
 * with a non-null source, in key order, so meters and labels stay index-aligned. resized lays the
 * meters out in a row with FlexBox and centres each label under its meter.
 */
#include "moduleeditor/editor/MultibandGrMeterDisplay.h"

#include "modules/host/gainreduction/MultibandGrMeterProcessor.h"
#include "parameters/managers/Fonts.h"

namespace Tessavon::FxRack
{
namespace
{
std::map<int, QZ::Meters::Processor*> sourcesOf (const MultibandGrMeterProcessor& processor)
{
    std::map<int, QZ::Meters::Processor*> sources;

    for (const auto& [key, band] : processor.getBands())
        sources[key] = processor.getMeter (key);

    return sources;
}

std::map<int, MultibandGrMeterDisplay::BandDescription> descriptionsOf (const MultibandGrMeterProcessor& processor)
{
    std::map<int, MultibandGrMeterDisplay::BandDescription> descriptions;

    for (const auto& [key, band] : processor.getBands())
        descriptions[key] = {MultibandGrMeterProcessor::bandLabel (band.name), band.group};

    return descriptions;
}

std::unique_ptr<QZ::Meters::Display> makeBandMeter (QZ::Meters::Processor& source)
{
    auto meter =
        std::make_unique<QZ::Meters::Display> (source, QZ::Meters::Display::vertical, QZ::Meters::Display::Mode::peak);
    // Bars have no scale marks and draw in reduction mode; the ramp time of zero leaves no ramping
    // on the bar.
    meter->setScaleMarks ({});
    meter->setRange (-60.0f, 0.0f, 1.5f);
    meter->setReductionMode (true);
    meter->setColour (QZ::Meters::Display::lowColourId, juce::Colour (0xffffa500));
    meter->setColour (QZ::Meters::Display::midColourId, juce::Colour (0xff000000));
    meter->setColour (QZ::Meters::Display::highColourId, juce::Colour (0xff000000));
    meter->setColour (QZ::Meters::Display::trackColourId, juce::Colour (0xff000000));
    meter->setColour (QZ::Meters::Display::scaleTextColourId, juce::Colour (0x00000000));
    meter->setRampTimeInSeconds (0.0);
    return meter;
}
} // namespace

MultibandGrMeterDisplay::MultibandGrMeterDisplay (const std::map<int, QZ::Meters::Processor*>& sources,
                                                  const std::map<int, BandDescription>& descriptions)
{
    for (const auto& [key, source] : sources)
    {
        const auto description = descriptions.find (key);

        // A key without a description, or with a null source, gets neither meter nor label, so the
        // two arrays always grow together.
        if (source == nullptr || description == descriptions.end())
            continue;

        auto* meter = bandMeters.add (makeBandMeter (*source));
        addAndMakeVisible (meter);

        auto* label =
            bandLabels.add (std::make_unique<juce::Label> ("BandLabel", labelForBand (description->second.name)));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff998d8d));
        addAndMakeVisible (label);

        // The display takes the uiSlot of the first band it keeps, in key order; the slots of
        // later bands are ignored.
        if (uiSlot == -1)
            uiSlot = description->second.uiSlot;
    }
}

MultibandGrMeterDisplay::MultibandGrMeterDisplay (const MultibandGrMeterProcessor& processor)
    : MultibandGrMeterDisplay (sourcesOf (processor), descriptionsOf (processor))
{
}

MultibandGrMeterDisplay::~MultibandGrMeterDisplay() = default;

// Matches the trimmed, lower-cased name against the rows in table order and returns the first row
// whose substring occurs, else the trimmed name unchanged. Examples: " Low Band " gives "Lo",
// "Band A" gives "A", "Mid-High" gives "Mid" because the mid row is checked before the high row,
// and "Side" stays "Side".
juce::String MultibandGrMeterDisplay::labelForBand (const juce::String& name)
{
    static const struct
    {
        const char* contained[2];
        const char* label;
    } table[] = {
        {{"low", nullptr}, "Lo"},   {{"mid", nullptr}, "Mid"},  {{"high", nullptr}, "Hi"},  {{"banda", "band a"}, "A"},
        {{"bandb", "band b"}, "B"}, {{"bandc", "band c"}, "C"}, {{"bandd", "band d"}, "D"},
    };

    const auto trimmed = name.trim();
    const auto lower = trimmed.toLowerCase();

    for (const auto& row : table)
        for (const auto* text : row.contained)
            if (text != nullptr && lower.contains (text))
                return row.label;

    return trimmed;
}

void MultibandGrMeterDisplay::resized()
{
    const auto n = bandMeters.size();

    if (n == 0)
        return;

    const auto w = (float) getWidth();
    const auto h = getHeight();
    // Labels get labelHeight only when every meter has a label, capped at the whole height; the
    // meters get what remains, never below zero.
    const auto labelsHeight = juce::jmin (bandLabels.size() == n ? labelHeight : 0, h);
    const auto meterHeight = h - labelsHeight;
    const auto areaHeight = (float) juce::jmax (0, meterHeight);

    juce::Rectangle<float> area;

    // With exactly three bands the row is at most 44 pixels wide and centred; for example, a width
    // of 100 gives x 28 and width 44. Any other count spans the width less 5 on each side.
    if (n == 3)
    {
        const auto areaWidth = juce::jmin (44.0f, juce::jmax (0.0f, w - 10.0f));
        area = {w / 2.0f - areaWidth / 2.0f, (float) meterHeight / 2.0f - areaHeight / 2.0f, areaWidth, areaHeight};
    }
    else
    {
        area = {5.0f, 0.0f, juce::jmax (0.0f, w - 10.0f), areaHeight};
    }

    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::row;
    flex.flexWrap = juce::FlexBox::Wrap::noWrap;
    flex.alignContent = juce::FlexBox::AlignContent::stretch;
    flex.alignItems = juce::FlexBox::AlignItems::stretch;
    flex.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;

    // Each meter is 4 wide and may shrink but not grow; spaceBetween places the first meter at the
    // left edge and the last at the right, and spreads the rest evenly between them.
    for (auto* meter : bandMeters)
        flex.items.add (juce::FlexItem (*meter).withWidth (4.0f).withHeight (areaHeight).withFlex (0.0f, 1.0f, 0.0f));

    flex.performLayout (area);

    const auto font = Fonts::getRobotoRegular().withHeight (9.0f);

    for (int i = 0; i < n && i < bandLabels.size(); ++i)
    {
        auto* meter = bandMeters[i];
        auto* label = bandLabels[i];

        if (meter == nullptr || label == nullptr)
            continue;

        // The font is only set when it differs, so repeated resizes do not reapply it.
        if (label->getFont() != font)
            label->setFont (font);

        const auto centreX = meter->getX() + meter->getWidth() / 2;
        // Each label is 22 wide, centred on its meter and placed just below the meter area; a
        // meter at x 40 with width 4 gives a label spanning 31 to 53.
        label->setBounds (centreX - 11, meterHeight, 22, labelsHeight);
    }
}
} // namespace Tessavon::FxRack
