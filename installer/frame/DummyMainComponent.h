#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
/** The main window's content of an application that gives none of its own. */
class DummyMainComponent : public juce::Component
{
public:
    DummyMainComponent();

    void paint (juce::Graphics& g) override;
};
} // namespace QZ
