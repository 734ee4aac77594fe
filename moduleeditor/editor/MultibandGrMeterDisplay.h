#pragma once

#include "widgets/MetersDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace Tessavon::FxRack
{
class MultibandGrMeterProcessor;

/** The gain reduction of a multiband module: one thin vertical meter per band, orange on black,
    falling from 0 dB, with a short band label ("Lo", "Mid", "Hi", "A" ...) underneath. The bands
    are fixed when the display is made; it sits in the layout cell of its first band that has one.

    Message thread only; the meters follow their sources on their own timers. */
class MultibandGrMeterDisplay : public juce::Component
{
public:
    struct BandDescription
    {
        juce::String name;
        int uiSlot = -1;
    };

    /** One meter and label per band key that has both a source and a description, by key. */
    MultibandGrMeterDisplay (const std::map<int, QZ::Meters::Processor*>& sources,
                             const std::map<int, BandDescription>& descriptions);

    /** The bands of the module's gain-reduction processor. */
    explicit MultibandGrMeterDisplay (const MultibandGrMeterProcessor& processor);

    ~MultibandGrMeterDisplay() override;

    void resized() override;

    /** The label of a band's name: its trimmed name tested, without regard to case, for "low",
        "mid", "high" and "band a" to "band d" (with or without the blank), the first found giving
        "Lo", "Mid", "Hi" or the letter; the trimmed name itself otherwise. */
    static juce::String labelForBand (const juce::String& name);

    static constexpr int labelHeight = 13;

    int uiSlot = -1;
    juce::OwnedArray<QZ::Meters::Display> bandMeters;
    juce::OwnedArray<juce::Label> bandLabels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandGrMeterDisplay)
};
} // namespace Tessavon::FxRack
