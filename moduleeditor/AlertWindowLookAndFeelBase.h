#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
/** The look-and-feel base of the editors: alert windows in the product's style. The alerts it
    creates are TemplateAlertWindows styled by the first AlertWindowStyleProvider above their
    associated component (the built-in style when none gives one); their buttons are pills whose
    colours follow each button's role. Buttons outside an alert window, and everything else, are
    drawn as juce::LookAndFeel_V4 draws them. Message thread. */
class AlertWindowLookAndFeelBase : public juce::LookAndFeel_V4
{
public:
    AlertWindowLookAndFeelBase() = default;
    ~AlertWindowLookAndFeelBase() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    /** Paints alert windows that were made elsewhere in the same style. */
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& layout) override;
    int getAlertBoxWindowFlags() override;
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow& window,
                                              const juce::Array<juce::TextButton*>& buttons) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    /** The component whose scale alert windows without an associated component take; may be unset. */
    juce::WeakReference<juce::Component> alertScaleComponent;

private:
    JUCE_DECLARE_NON_COPYABLE (AlertWindowLookAndFeelBase)
};
} // namespace Tessavon::FxRack
