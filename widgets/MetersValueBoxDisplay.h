#pragma once

#include "widgets/MetersDisplay.h"
#include "widgets/ThreadSafeButton.h"

namespace QZ::Meters
{
/** A meter's level as a number in dB with the decimal point fixed at the centre of the box: the
    louder of the first two channels, live (type 0) or as the held extreme with a "Reset Peak"
    button (type 1). Keeps the display's registration, timer and ballistics and replaces its
    drawing. Values of magnitude below 10 are padded to two integer digits unless zeroPadding is
    off. Message thread, as Display. */
class ValueBoxDisplay : public Display
{
public:
    enum Type
    {
        live = 0,
        held = 1
    };

    enum ColourIds
    {
        textColourId = 0x21000000,
        outlineColourId = 0x21000001
    };

    /** The last argument is not used. */
    ValueBoxDisplay (Type type, Processor& processor, const Mode& mode, bool unused = false);
    ~ValueBoxDisplay() override;

    void paint (juce::Graphics& g) override;
    void levelsChanged() override;

    Type type;
    int decimals = 2;
    /** The value shown, in dB. */
    float value = 0.0f;
    juce::String text{"00.00"};
    /** Replaces a formatted "0.0". */
    juce::String placeholderText{"00.00"};
    bool zeroPadding = true;
    /** Type 1 only; the readout does not add it to itself. */
    std::unique_ptr<ThreadSafeButton> resetButton;
    juce::Font valueFont{14.0f};
    /** When above 0, the font height as a fraction of the component's height. */
    float fontHeightFraction = 0.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBoxDisplay)
};
} // namespace QZ::Meters
