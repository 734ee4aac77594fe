/*
 * The level meter item adds its own keys on top of the shared meter base. The constructor
 * registers the colours of the three level zones, the scale numbers and the track.
 * getSettableProperties lists the editable keys, and update routes each changed key to the
 * display, to the channel atomics through updateChannelConfig, to the base's smoothing handler, or
 * else to the base's update. Nodes from designs before the channel keys existed get those keys
 * derived from the two older mono keys when the item is made.
 */
#include "canvas/plots/MeterComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/Menu.h"
#include "canvas/plots/PlotVocabulary.h"
#include "canvas/plots/SendSourceProperty.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

// Group names that several entries below share in the property list.
const juce::String meterColours{"Meter Colours"};
const juce::String channelGroup{"Channel Config"};
// Index 0 of each list is both the default entry and the value update compares against, so
// reordering changes what old nodes mean.
const juce::StringArray modeNames{"Magnitude", "RMS"};
const juce::StringArray directionNames{"Horizontal", "Vertical"};

// The node stores the int values, not the names, and the channel code compares those ints
// directly.
const std::vector<std::pair<juce::String, int>> channelConfigs{{"Auto", MeterComponentBase::autoChannels},
                                                               {"Mono only", MeterComponentBase::monoOnly},
                                                               {"Stereo only", MeterComponentBase::stereoOnly}};
const std::vector<std::pair<juce::String, int>> downmixModes{{"Max", MeterComponentBase::downmixMax},
                                                             {"Sum", MeterComponentBase::downmixSum}};
const std::vector<std::pair<juce::String, int>> upmixModes{{"Off", MeterComponentBase::upmixOff},
                                                           {"Copy Left", MeterComponentBase::copyLeft},
                                                           {"Attenuate", MeterComponentBase::attenuate}};

// The upper limit of the step count. A stored 10000 shows 4096 steps, and a negative value shows
// 0.
constexpr int maxSteps = 4096;

// The range a new level meter shows.
const juce::NormalisableRange<double> defaultRange{-64.0, 12.0, 0.01, 1.5};

// Takes the record by value, so it can wrap a freshly built property and hand it back with name
// and description set.
Property described (Property record, const juce::String& displayName, const juce::String& description)
{
    record.displayName = displayName;
    record.description = description;
    return record;
}
} // namespace

MeterComponent::MeterComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : MeterComponentBase (builderToUse, std::move (node))
{
    // Only nodes made at or before that version are upgraded; newer nodes already carry the
    // channel keys. The base constructor has already read the old values, which is why
    // upgradeChannelKeys reads them again at its end.
    if (configNode.isValid() && getVersionAdded() <= lastVersionWithoutChannelKeys)
        upgradeChannelKeys();

    using Display = QZ::Meters::Display;
    // Each entry ties a style key to a display colour id, with its default, in the "Meter Colours"
    // group.
    addColourEntry (PlotIds::greenColour.toString(), Display::lowColourId, juce::Colour (0xff008000), "Green Colour",
                    meterColours);
    addColourEntry (PlotIds::yellowColour.toString(), Display::midColourId, juce::Colour (0xffffff00), "Yellow Colour",
                    meterColours);
    addColourEntry (PlotIds::redColour.toString(), Display::highColourId, juce::Colour (0xffff0000), "Red Colour",
                    meterColours);
    addColourEntry (PlotIds::numbersColour.toString(), Display::scaleTextColourId, juce::Colour (0xb2ffffff),
                    "Numbers Colour", meterColours);
    addColourEntry (CanvasIds::backgroundColour.toString(), Display::trackColourId, juce::Colour (0xff808080),
                    "Background Colour", meterColours);
}

// Unbinding here, before the derived part goes, keeps pushed blocks away while this object is torn
// down; the base unbinds again in its own destructor.
MeterComponent::~MeterComponent()
{
    unbindAllSources();
}

void MeterComponent::upgradeChannelKeys()
{
    // Both older keys count as true when missing. keepStereo true gives "Stereo only" and false
    // gives "Auto"; disableRight true gives upmix "Off" and false gives "Copy Left".
    const auto keepStereo = (bool) configNode.getProperty (PlotIds::monoMeterKeepStereoLayout, true);
    const auto disableRight = (bool) configNode.getProperty (PlotIds::monoMeterDisableRightChannel, true);

    // A key that is already set is never overwritten, so running this twice changes nothing.
    if (!configNode.hasProperty (PlotIds::meterChannelConfig))
        configNode.setProperty (PlotIds::meterChannelConfig, keepStereo ? stereoOnly : autoChannels, nullptr);

    if (!configNode.hasProperty (PlotIds::monoUpmixMode))
        configNode.setProperty (PlotIds::monoUpmixMode, disableRight ? upmixOff : copyLeft, nullptr);

    // Brings the atomics and the hub's channel count in line with the keys just written.
    updateChannelConfig();
}

//==============================================================================
std::vector<Mavrel::SettableProperty> MeterComponent::getSettableProperties() const
{
    auto properties = MeterComponentBase::getSettableProperties();
    // True for an item not yet placed in a tree or while properties are being applied. The
    // conditional entries are then listed too, so every key gets applied.
    const auto all = !configNode.getParent().isValid() || isApplyingProperties();

    properties.push_back (createSendSourceProperty (*this, CanvasIds::rackOutputSource.toString(), PlotIds::input));
    properties.emplace_back (configNode, PlotIds::mode, Property::choice, modeNames[0],
                             builder.createChoicesMenuLambda (modeNames));
    properties.emplace_back (configNode, PlotIds::direction, Property::choice, directionNames[0],
                             builder.createChoicesMenuLambda (directionNames));
    // Default 0; update limits the value to 0 ... maxSteps.
    properties.push_back (Property::inGroup (configNode, PlotIds::numSteps, Property::number, 0, {}, "Num Steps"));

    auto smoothed =
        Property::inGroup (configNode, PlotIds::smoothedPeaks, Property::toggle, false, {}, "Smoothed Peaks");
    smoothed.flags = 11;
    properties.push_back (std::move (smoothed));

    // The strength entry appears only while smoothing is on.
    if (all || (bool) getStyleProperty (PlotIds::smoothedPeaks))
        properties.push_back (
            described (Property::inGroup (configNode, PlotIds::smoothedPeaksStrength, Property::number, 25.0, {}),
                       "Smoothed Peaks Strength",
                       "Sets the strength of the smoothed peaks effect in percent. 0% means no smoothing, 100% means "
                       "maximum smoothing."));

    properties.push_back (
        Property::inGroup (configNode, PlotIds::displayNumbers, Property::multiList, {}, {}, "Display Numbers"));
    properties.push_back (
        Property::inGroup (configNode, PlotIds::normalFontSize, Property::number, 0.8, {}, "Font Size"));
    properties.push_back (Property::inGroup (configNode, PlotIds::normalSpacing, Property::number, 0.1, {}, "Spacing"));
    properties.push_back (
        Property::inGroup (configNode, PlotIds::yellowThreshold, Property::number, -6.0, {}, "Yellow Threshold (dB)"));
    properties.push_back (Property::inGroup (configNode, PlotIds::minimum, Property::number, defaultRange.start, {}));
    properties.push_back (Property::inGroup (configNode, PlotIds::maximum, Property::number, defaultRange.end, {}));
    properties.push_back (
        Property::inGroup (configNode, PlotIds::skew, Property::number, (double) defaultRange.skew, {}));

    auto config =
        described (Property (configNode, PlotIds::meterChannelConfig, Property::choice, (int) autoChannels,
                             Menu::createLambda (channelConfigs, autoChannels)),
                   "Config", "Set the channel configuration for the meter. Auto will adapt to the incoming signal.");
    config.group = channelGroup;
    config.flags = 11;
    properties.push_back (std::move (config));

    // Decides which mix entry is offered. "Auto" offers neither unless all keys are collected.
    const auto configuration = (int) getStyleProperty (PlotIds::meterChannelConfig, true);

    // Down-mixing only matters when stereo input is shown on one channel.
    if (all || configuration == monoOnly)
    {
        auto downmix =
            described (Property (configNode, PlotIds::stereoDownmixMode, Property::choice, (int) downmixMax,
                                 Menu::createLambda (downmixModes, downmixMax)),
                       "Stereo Mix Down Mode", "Set how stereo signals are mixed down to mono for the meter.");
        downmix.group = channelGroup;
        properties.push_back (std::move (downmix));
    }

    // Up-mixing only matters when mono input is shown on two channels.
    if (all || configuration == stereoOnly)
    {
        auto upmix = described (Property (configNode, PlotIds::monoUpmixMode, Property::choice, (int) upmixOff,
                                          Menu::createLambda (upmixModes, upmixOff)),
                                "Mono Upmix Mode", "Set how mono signals are upmixed to stereo for the meter.");
        upmix.group = channelGroup;
        properties.push_back (std::move (upmix));
    }

    return properties;
}

void MeterComponent::update (const juce::Identifier& key)
{
    if (key == PlotIds::direction)
    {
        // The display's layout takes the direction from its shape in any case.
        if (const auto direction = directionNames.indexOf (getStyleProperty (key).toString()); direction >= 0)
            display.orientation = direction == 0 ? QZ::Meters::Display::horizontal : QZ::Meters::Display::vertical;

        display.resized();
    }
    else if (key == PlotIds::yellowThreshold)
    {
        // The yellow zone's start, in dB by its entry's name; default -6.
        display.threshold = (float) getStyleNumber (key);
    }
    else if (key == PlotIds::mode)
    {
        // Only "Magnitude" measures peaks; any other text measures RMS.
        const auto peak = getStyleProperty (key).toString() == modeNames[0];
        display.setMode (peak ? QZ::Meters::Display::Mode::peak : QZ::Meters::Display::Mode::rms);
    }
    else if (key == PlotIds::numSteps)
    {
        // A fractional value is truncated after limiting, e.g. 12.7 gives 12 and -3 gives 0.
        display.numSegments = (int) juce::jlimit (0.0, (double) maxSteps, getStyleNumber (key));
        display.resized();
    }
    else if (key == PlotIds::meterChannelConfig || key == PlotIds::stereoDownmixMode || key == PlotIds::monoUpmixMode
             || key == PlotIds::monoMeterKeepStereoLayout || key == PlotIds::monoMeterDisableRightChannel)
    {
        // Each of these keys re-reads the three channel keys into the atomics and resets the hub's
        // channel count. The two older mono keys are not read there; they only cause the re-read.
        updateChannelConfig();
    }
    else if (!updateSmoothing (key))
    {
        MeterComponentBase::update (key);
    }
}
} // namespace Tessavon::Pellomir
