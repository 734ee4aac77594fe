#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ZibPresetMenu
{
/** The dark cover that the preset browser lies on; a click on it runs `onClick`. Message thread only. */
class PresetsBgOverlay final : public juce::Component
{
public:
    PresetsBgOverlay() = default;

    std::function<void()> onClick;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBgOverlay)
};
} // namespace ZibPresetMenu
