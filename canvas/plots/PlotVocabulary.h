/*
 * Declares the property keys read by the items that show audio, grouped by the meters that read
 * them, and the two warning texts of plot items. Input is the source key that every
 * PlotComponentBase registers. sourceNotFound appears when a named source is missing, and
 * sourceNotSet appears when a bound key's name is empty.
 */
#pragma once

#include <juce_core/juce_core.h>

// Keys of the design items that show audio: plots, meters and meter read-outs.
namespace Tessavon::PlotIds
{
// Its value is the registry name of a plot source; an empty value removes the binding.
inline const juce::Identifier input{"Input"};

// Shared by the meters
inline const juce::Identifier rampTimeInSeconds{"RampTimeInSeconds"};
// Identifiers compare by their exact text, so the space is part of this key.
inline const juce::Identifier numbersPlacement{"Numbers Placement"};
inline const juce::Identifier displayNumbers{"DisplayNumbers"};
inline const juce::Identifier normalFontSize{"NormalFontSize"};
inline const juce::Identifier normalSpacing{"NormalSpacing"};
inline const juce::Identifier minimum{"Minimum"};
inline const juce::Identifier maximum{"Maximum"};
inline const juce::Identifier skew{"Skew"};
inline const juce::Identifier meterChannelConfig{"MeterChannelConfig"};
inline const juce::Identifier monoUpmixMode{"MonoUpmixMode"};
inline const juce::Identifier stereoDownmixMode{"StereoDownmixMode"};
inline const juce::Identifier monoMeterKeepStereoLayout{"MonoMeterKeepStereoLayout"};
inline const juce::Identifier monoMeterDisableRightChannel{"MonoMeterDisableRightChannel"};
inline const juce::Identifier smoothedPeaks{"SmoothedPeaks"};
inline const juce::Identifier smoothedPeaksStrength{"SmoothedPeaksStrength"};
inline const juce::Identifier numbersColour{"NumbersColour"};

// Level meter
inline const juce::Identifier mode{"Mode"};
inline const juce::Identifier direction{"Direction"};
inline const juce::Identifier numSteps{"NumSteps"};
inline const juce::Identifier yellowThreshold{"YellowThreshold"};
inline const juce::Identifier greenColour{"GreenColour"};
inline const juce::Identifier yellowColour{"YellowColour"};
inline const juce::Identifier redColour{"RedColour"};

// Gain-reduction meter
inline const juce::Identifier meterColour{"MeterColour"};
inline const juce::Identifier primaryReductionMeter{"PrimaryReductionMeter"};

// Meter read-out
inline const juce::Identifier normalImageA{"NormalImageA"};
} // namespace Tessavon::PlotIds

// Warnings of the items that show audio
namespace Tessavon::PlotTexts
{
// Shown while a key names a source that the registry does not hold.
inline const juce::String sourceNotFound{"Source not found"};
inline const juce::String sourceNotSet{"Source not set"};
} // namespace Tessavon::PlotTexts
