#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The welcome page's licence line, "You must agree to the License terms and conditions before
    you can install <name>.", with the link words underlined. A click anywhere on it runs the
    callback (an empty callback does nothing). Message thread. */
class ClickableLicenseDisclaimer : public juce::Component
{
public:
    ClickableLicenseDisclaimer (const juce::String& applicationName, std::function<void()> onClick);
    ~ClickableLicenseDisclaimer() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    const juce::String& getText() const noexcept { return text; }

    static constexpr const char* leadIn = "You must agree to the ";
    static constexpr const char* linkWords = "License terms and conditions";

private:
    std::function<void()> onClick;
    juce::String text;
};
