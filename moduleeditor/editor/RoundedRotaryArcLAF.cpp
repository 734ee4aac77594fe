#include "moduleeditor/editor/RoundedRotaryArcLAF.h"

RoundedRotaryArcLAF::RoundedRotaryArcLAF (std::unique_ptr<juce::Drawable> backgroundDrawable,
                                          std::unique_ptr<juce::Drawable> arcMask, int settingToUse, juce::Colour arc,
                                          juce::Colour arcHovered, juce::Colour arcDisabled, bool fromStart,
                                          bool fillFromCentre, std::unique_ptr<juce::Drawable> handleDrawable)
    : arcColour (arc)
    , arcColourHovered (arcHovered)
    , arcColourDisabled (arcDisabled)
    , maskPath (arcMask != nullptr ? arcMask->getOutlineAsPath() : juce::Path())
    , background (std::move (backgroundDrawable))
    , handle (std::move (handleDrawable))
    , setting (settingToUse)
    , arcFromStart (fromStart)
    , centreFill (fillFromCentre)
{
    setColour (juce::Slider::rotarySliderFillColourId, arcColour);
    setColour (juce::Slider::thumbColourId, arcColour);
}

RoundedRotaryArcLAF::~RoundedRotaryArcLAF()
{
    handle.reset();
    background.reset();
}
