#pragma once

// A source of the GUI library in the layering check's fixture: a Component through JUCE's Slider;
// never compiled.
class Knob : public juce::Slider
{
};
