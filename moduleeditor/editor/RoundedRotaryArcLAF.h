#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The look of a knob drawn from a background, a value arc cut out of a ring-shaped mask and a
    handle. It keeps the background and the handle, the mask's outline as the arc path and the arc
    colours for the normal, hovered and disabled states; until its own drawing is built it draws
    JUCE's knob with the arc colour as the fill.

    Every user owns its own instance. Message thread only. */
class RoundedRotaryArcLAF : public juce::LookAndFeel_V4
{
public:
    /** Takes ownership of the background, the mask (only its outline is kept) and the handle; any
        of them may be null. */
    RoundedRotaryArcLAF (std::unique_ptr<juce::Drawable> background, std::unique_ptr<juce::Drawable> arcMask,
                         int setting, juce::Colour arcColour, juce::Colour arcColourHovered,
                         juce::Colour arcColourDisabled, bool arcFromStart, bool centreFill,
                         std::unique_ptr<juce::Drawable> handle);
    ~RoundedRotaryArcLAF() override;

    juce::Colour getArcColour() const noexcept { return arcColour; }
    juce::Colour getArcColourHovered() const noexcept { return arcColourHovered; }
    juce::Colour getArcColourDisabled() const noexcept { return arcColourDisabled; }
    const juce::Path& getMaskPath() const noexcept { return maskPath; }
    const juce::Drawable* getBackground() const noexcept { return background.get(); }
    const juce::Drawable* getHandle() const noexcept { return handle.get(); }
    int getSetting() const noexcept { return setting; }
    bool drawsArcFromStart() const noexcept { return arcFromStart; }
    bool drawsCentreFill() const noexcept { return centreFill; }

private:
    juce::Colour arcColour, arcColourHovered, arcColourDisabled;
    juce::Path maskPath;
    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<juce::Drawable> handle;
    int setting = 0;
    bool arcFromStart = true;
    bool centreFill = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedRotaryArcLAF)
};
