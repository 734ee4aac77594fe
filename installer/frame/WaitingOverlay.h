#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
/** A waiting animation: three rings turning at their own speeds around an optional centre mark,
    with an optional message below and an optional dimmed background. Invisible until show();
    from then on its timer runs every 33 ms until it is deleted. Message thread, except show(). */
class WaitingOverlay : public juce::Component, public juce::Timer
{
public:
    WaitingOverlay();
    ~WaitingOverlay() override;

    /** Shows the overlay and starts the animation. Any thread: from another thread the call is
        posted, and does nothing when the overlay is gone by then. */
    void show (const juce::String& message, bool dimBackground);

    /** Leaves only the rings. */
    void deleteCentreMark();

    /** One animation step: each ring's speed moves on (falling back to its minimum past its
        maximum), then ring 0 turns back and rings 1 and 2 forward by their speeds. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;

    /** The square the animation is drawn in: min (min (w, h) - 20, 110) wide, centred. */
    juce::Rectangle<float> getAnimationArea() const;

    float getRingAngle (int ring) const { return angles[ring]; }
    bool hasCentreMark() const noexcept { return centreMark != nullptr; }
    const juce::String& getMessage() const noexcept { return message; }
    bool isDimmingBackground() const noexcept { return dimBackground; }

private:
    void applyShow (const juce::String& message, bool dimBackground);

    juce::String message;
    std::unique_ptr<juce::Drawable> centreMark;
    std::unique_ptr<juce::Drawable> rings[3];
    bool dimBackground = true;
    float angles[3]{0.0f, 0.0f, 0.0f};
    const std::pair<float, float> speedLimits[3]{{0.075f, 0.09f}, {0.055f, 0.065f}, {0.03f, 0.045f}};
    float speeds[3]{0.075f, 0.055f, 0.03f};
    const float speedStep = 0.075f;
    const juce::Colour dimColours[2]{juce::Colour (0x1affffff), juce::Colour (0xa6000000)};

    JUCE_DECLARE_WEAK_REFERENCEABLE (WaitingOverlay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitingOverlay)
};
} // namespace QZ
