/*
 * Placeholder content of 600 by 400 that tells the developer to override getMainComponent.
 */
#include "installer/frame/DummyMainComponent.h"

namespace QZ
{
DummyMainComponent::DummyMainComponent()
{
    setSize (600, 400);
}

void DummyMainComponent::paint (juce::Graphics& g)
{
    const auto& lookAndFeel = getLookAndFeel();
    // Uses the window background colour when the look and feel specifies one, else black, and
    // draws white text over it.
    const auto background = lookAndFeel.isColourSpecified (juce::ResizableWindow::backgroundColourId)
                                ? lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId)
                                : juce::Colours::black;
    g.fillAll (background);
    g.setColour (juce::Colours::white);
    g.setFont (11.0f);
    g.drawText ("Dummy Main... override getMainComponent ()", getLocalBounds(), juce::Justification::centred, true);
}
} // namespace QZ
