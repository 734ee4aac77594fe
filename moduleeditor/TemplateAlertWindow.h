#pragma once

#include "moduleeditor/AlertWindowStyle.h"

namespace Tessavon::FxRack
{
/** An alert window of fixed layout: 270 wide, the icon at the top left, the title beside it, the
    message below and a row of pill buttons at the bottom, painted in the style it was made with.
    It cannot be dragged. Buttons, return values, keys and modal running are juce::AlertWindow's.
    Message thread. */
class TemplateAlertWindow : public juce::AlertWindow
{
public:
    TemplateAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType,
                         juce::Component* associatedComponent, AlertWindowStyle style, float scale);
    ~TemplateAlertWindow() override;

    /** As juce::AlertWindow::addButton, keeping the buttons in the order they were added. */
    void addButton (const juce::String& name, int returnValue, const juce::KeyPress& shortcutKey1 = {},
                    const juce::KeyPress& shortcutKey2 = {});

    /** The buttons in the order they were added. */
    const juce::Array<juce::TextButton*>& getButtons() const noexcept { return buttons; }

    /** Sizes the window for its texts, keeping its centre, and lays it out. */
    void updateTemplateLayout();

    /** Whether the window was shown for the component or a component inside it. */
    bool belongsTo (const juce::Component& component) const;

    /** Dismisses and deletes every modal template alert that belongs to the component, on the
        message thread while the component still stands; their callbacks get 0, as for a dismissal.
        An editor that closes takes its prompts with it. */
    static void closeAlertsOf (const juce::Component& component);

    /** The title's height for a content width: at least the icon's height, or one line. */
    float measureTitleHeight (float contentWidth) const;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    float getDesktopScaleFactor() const override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::String title, message;
    const float scale;
    const AlertWindowStyle style;
    juce::TextLayout titleLayout;
    juce::Rectangle<float> titleArea;
    juce::TextLayout messageLayout;
    juce::Rectangle<float> messageArea;

    static constexpr int windowWidth = 270;

private:
    bool hasIcon() const noexcept { return getAlertType() != juce::MessageBoxIconType::NoIcon; }
    void layOutTexts();
    void layOutButtons();

    juce::Array<juce::TextButton*> buttons;
    const juce::Component::SafePointer<juce::Component> shownFor;

    JUCE_DECLARE_NON_COPYABLE (TemplateAlertWindow)
};

/** The style of the template alert window the component is in (or is); the default style in any
    other alert window or outside one. */
AlertWindowStyle getAlertWindowStyleFor (const juce::Component& component);

/** The component's position among the buttons of the alert window, -1 when it is none of them. */
int getAlertButtonIndex (const juce::AlertWindow& window, const juce::Component& button);
} // namespace Tessavon::FxRack
