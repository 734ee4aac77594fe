#include "presets/ui/PresetsBgOverlay.h"

namespace ZibPresetMenu
{
void PresetsBgOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.fillAll (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x90), 4, {})
        .drawForRectangle (g, getLocalBounds());
}

void PresetsBgOverlay::mouseUp (const juce::MouseEvent&)
{
    // The action usually deletes this cover, and with it `onClick`: run a copy.
    if (const auto action = onClick)
        action();
}
} // namespace ZibPresetMenu
