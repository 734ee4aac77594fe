#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The installer's fonts and background picture, made once from the compiled-in data.

/** The shared Roboto fonts (height 14, extra kerning 0.01), made on the first call. Callers copy
    them and set their own height. Any thread. */
const juce::Font& getRobotoBoldFont();
const juce::Font& getRobotoLightFont();
const juce::Font& getRobotoMediumFont();
const juce::Font& getRobotoRegularFont();

/** The window's background picture, decoded once through JUCE's image cache. Message thread. */
juce::Image getBackgroundImage();

/** A drawable made from the named resource (SVG or picture); null when it is missing or unreadable. */
std::unique_ptr<juce::Drawable> makeResourceDrawable (const char* resourceName);

/** The picture of the named resource, decoded once through JUCE's image cache; invalid when missing. */
juce::Image getResourceImage (const char* resourceName);
