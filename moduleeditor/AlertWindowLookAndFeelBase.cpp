/*
 * Implements the look. Buttons inside an AlertWindow get pills and captions in their role's
 * colours: the role comes from the caption and the button's index, and the colours from the
 * enclosing TemplateAlertWindow's style or the default style. Other buttons fall back to
 * LookAndFeel_V4. createAlertWindow builds a TemplateAlertWindow from a provider's style, adds
 * buttons and shortcuts by button count, then lays it out. drawAlertBox paints other alert windows
 * with the default style.
 */
#include "moduleeditor/AlertWindowLookAndFeelBase.h"

#include "moduleeditor/AlertButtonRole.h"
#include "moduleeditor/AlertFonts.h"
#include "moduleeditor/AlertPainting.h"
#include "moduleeditor/AlertWindowStyleProvider.h"
#include "moduleeditor/TemplateAlertWindow.h"

#include <cmath>
#include <optional>

namespace Tessavon::FxRack
{
namespace
{
// JUCE uses this height when laying out alert buttons. TemplateAlertWindow then sets each button
// to 25 or 24 by role.
constexpr int alertButtonHeight = 25;
const juce::Colour windowTextColour{0xffccc4c4};

const juce::AlertWindow* findAlertWindow (const juce::Component& component)
{
    return component.findParentComponentOfClass<juce::AlertWindow>();
}

/** The button's role and colours when it is one of an alert window's buttons. */
struct AlertButtonLook
{
    AlertButtonRole role;
    AlertButtonColours colours;
};

// Null when the button is not inside an AlertWindow. An index of -1 (button not found) makes an
// unlisted caption secondary.
std::optional<AlertButtonLook> findAlertButtonLook (const juce::Button& button)
{
    const auto* window = findAlertWindow (button);

    if (window == nullptr)
        return std::nullopt;

    const auto role = classifyAlertButton (button.getButtonText(), getAlertButtonIndex (*window, button));
    return AlertButtonLook{role, getAlertWindowStyleFor (button).getButtonColours (role)};
}

AlertButtonState stateOf (bool highlighted, bool pressed)
{
    return pressed ? AlertButtonState::down : highlighted ? AlertButtonState::over : AlertButtonState::normal;
}

juce::KeyPress firstLetterKey (const juce::String& caption)
{
    const auto word = caption.trim().toLowerCase();
    // The shortcut is the caption's first letter, lowercased: " Save " gives 's'. An empty or
    // blank caption gives an empty KeyPress.
    return word.isEmpty() ? juce::KeyPress() : juce::KeyPress ((int) word[0]);
}

AlertWindowStyle findProvidedStyle (juce::Component* associatedComponent)
{
    AlertWindowStyle style;

    // Walks up from the associated component through its parents. The first provider that returns
    // true wins; one that returns false leaves the style unchanged, and the walk goes on. With no
    // component or no provider, the built-in style is used.
    for (auto* c = associatedComponent; c != nullptr; c = c->getParentComponent())
        if (auto* provider = dynamic_cast<AlertWindowStyleProvider*> (c))
            if (provider->getAlertWindowStyle (style))
                break;

    return style;
}

float scaleFor (juce::Component* component)
{
    if (component == nullptr)
        return 1.0f;

    const auto scale = juce::Component::getApproximateScaleFactorForComponent (component);
    // A non-finite, zero or negative scale falls back to 1.
    return std::isfinite (scale) && scale > 0.0f ? scale : 1.0f;
}
} // namespace

void AlertWindowLookAndFeelBase::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                       const juce::Colour& backgroundColour, bool highlighted,
                                                       bool pressed)
{
    const auto look = findAlertButtonLook (button);

    if (!look)
        return juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, pressed);

    drawAlertButtonBox (g, button.getLocalBounds(),
                        getAlertButtonPaint (look->colours, stateOf (highlighted, pressed), button.isEnabled()));
}

juce::Font AlertWindowLookAndFeelBase::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (findAlertWindow (button) == nullptr)
        return juce::LookAndFeel_V4::getTextButtonFont (button, buttonHeight);

    return getAlertWindowStyleFor (button).buttonFont;
}

void AlertWindowLookAndFeelBase::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                                 bool pressed)
{
    const auto look = findAlertButtonLook (button);

    if (!look)
        return juce::LookAndFeel_V4::drawButtonText (g, button, highlighted, pressed);

    // The font comes from getTextButtonFont, so it is the alert style's button font. A caption too
    // wide for the caption area ends in an ellipsis.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (getAlertButtonPaint (look->colours, stateOf (highlighted, pressed), button.isEnabled()).text);
    g.drawText (button.getButtonText(), getAlertButtonCaptionArea (button.getWidth(), button.getHeight()),
                juce::Justification::centred, true);
}

juce::AlertWindow*
AlertWindowLookAndFeelBase::createAlertWindow (const juce::String& title, const juce::String& message,
                                               const juce::String& button1, const juce::String& button2,
                                               const juce::String& button3, juce::MessageBoxIconType iconType,
                                               int numButtons, juce::Component* associatedComponent)
{
    auto style = withIconBorder (findProvidedStyle (associatedComponent), iconType);
    // The scale comes from the associated component, else from alertScaleComponent, else 1 when
    // that reference is unset.
    const auto scale = scaleFor (associatedComponent != nullptr ? associatedComponent : alertScaleComponent.get());
    auto window =
        std::make_unique<TemplateAlertWindow> (title, message, iconType, associatedComponent, std::move (style), scale);

    window->setBufferedToImage (true);
    window->setLookAndFeel (this); // runs lookAndFeelChanged, which makes the window non-opaque
    window->setColour (juce::AlertWindow::backgroundColourId, window->style.backgroundBottomColour);
    window->setColour (juce::AlertWindow::outlineColourId, window->style.borderColour);
    window->setColour (juce::AlertWindow::textColourId, windowTextColour);

    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);
    const auto key1 = firstLetterKey (button1);
    auto key2 = firstLetterKey (button2);

    // Two captions with the same first letter would share a shortcut, so the second gets none:
    // "Save" and "Skip" give 's' and an empty key.
    if (key1 == key2)
        key2 = {};

    // One button: escape and return both give 0. Two buttons: return picks button1 (1) and escape
    // picks button2 (0). Three buttons: escape picks the third (0), button1 gives 1 and button2
    // gives 2. Any other count adds no buttons.
    if (numButtons == 1)
    {
        window->addButton (button1, 0, escape, enter);
    }
    else if (numButtons == 2)
    {
        window->addButton (button1, 1, enter, key1);
        window->addButton (button2, 0, escape, key2);
    }
    else if (numButtons == 3)
    {
        window->addButton (button1, 1, key1);
        window->addButton (button2, 2, key2);
        window->addButton (button3, 0, escape);
    }

    // Button colours of the built-in style, whatever the window's style says.
    const AlertWindowStyle defaults;
    const auto& buttons = window->getButtons();

    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* button = buttons.getUnchecked (i);
        // The text colour follows the role at the button's index: an "OK" first button gets the
        // primary text colour.
        const auto text = defaults.getButtonColours (classifyAlertButton (button->getButtonText(), i)).textColourNormal;
        button->setColour (juce::TextButton::textColourOffId, text);
        button->setColour (juce::TextButton::textColourOnId, text);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    }

    // Runs after the buttons are added, since layOutButtons places only the buttons in the
    // window's list.
    window->updateTemplateLayout();
    return window.release();
}

void AlertWindowLookAndFeelBase::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window,
                                               const juce::Rectangle<int>&, juce::TextLayout& layout)
{
    const auto iconType = window.getAlertType();
    // Starts from the default style, so providers are not consulted; a question alert still gets
    // its orange border.
    const auto style = withIconBorder ({}, iconType);
    const auto width = window.getWidth(), height = window.getHeight();
    drawAlertBackground (g, style, {1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2)});

    // The text has a 28 px margin on each side. An icon moves it right by up to 58 px and narrows
    // it by the same: width 400 gives text at x 86, 286 wide.
    const auto iconSpace = juce::jmax (0, width - 56);
    auto textX = 28, textWidth = iconSpace;

    if (iconType != juce::MessageBoxIconType::NoIcon)
    {
        drawAlertIcon (g, iconType, {29.0f, 27.0f, 44.5f, 44.5f}, nullptr, 30.0f);
        textX = 28 + juce::jmin (iconSpace, 58);
        textWidth = iconSpace - juce::jmin (iconSpace, 58);
    }

    // The text ends 12 px above the first TextButton child, never above y 24; with no button it
    // ends 24 px from the bottom. Height 200 with a button at y 160 ends the text at 148.
    auto bottom = juce::jmax (24, height - 24);

    for (auto* child : window.getChildren())
    {
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
        {
            bottom = juce::jmax (24, child->getY() - 12);
            break;
        }
    }

    g.setColour (window.findColour (juce::AlertWindow::textColourId));
    layout.draw (g, juce::Rectangle<int> (textX, 24, textWidth, bottom - 24).toFloat());
}

int AlertWindowLookAndFeelBase::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar;
}

juce::Array<int> AlertWindowLookAndFeelBase::getWidthsForTextButtons (juce::AlertWindow& window,
                                                                      const juce::Array<juce::TextButton*>& buttons)
{
    // Buttons are measured before the window adopts them, so in the window's own button font.
    const auto font = getAlertWindowStyleFor (window).buttonFont;
    juce::Array<int> widths;

    for (int i = 0; i < buttons.size(); ++i)
    {
        const auto* button = buttons.getUnchecked (i);

        // A null entry still gets a width (74) so the widths stay matched to the buttons by index.
        if (button == nullptr)
        {
            widths.add (minimumAlertButtonWidth (AlertButtonRole::secondary));
            continue;
        }

        const auto least = minimumAlertButtonWidth (classifyAlertButton (button->getButtonText(), i));
        // The caption width is rounded up and 16 px added, never below the role's least width: a
        // 90.3-wide caption gives 107, and "OK" as primary gives 80.
        widths.add (juce::jmax (least, (int) std::ceil (font.getStringWidthFloat (button->getButtonText())) + 16));
    }

    return widths;
}

int AlertWindowLookAndFeelBase::getAlertWindowButtonHeight()
{
    return alertButtonHeight;
}

juce::Font AlertWindowLookAndFeelBase::getAlertWindowTitleFont()
{
    return makeAlertFont (AlertFonts::getRobotoBold(), juce::Font::bold, 14.0f);
}

juce::Font AlertWindowLookAndFeelBase::getAlertWindowMessageFont()
{
    return makeAlertFont (AlertFonts::getRobotoRegular(), juce::Font::plain, 12.0f);
}

juce::Font AlertWindowLookAndFeelBase::getAlertWindowFont()
{
    return makeAlertFont (AlertFonts::getRobotoRegular(), juce::Font::plain, 12.0f);
}
} // namespace Tessavon::FxRack
