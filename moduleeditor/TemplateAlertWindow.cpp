/*
 * An alert window that lays out and paints its own title, message, icon and buttons to a fixed
 * template. It keeps its buttons in a list as addButton adds them. updateTemplateLayout sizes the
 * window from the measured texts, then layOutTexts and layOutButtons place everything; resized
 * repeats those two. Because it remembers the component it was shown for, closeAlertsOf can delete
 * the modal alerts of a component or of its children.
 */
#include "moduleeditor/TemplateAlertWindow.h"

#include "moduleeditor/AlertButtonRole.h"
#include "moduleeditor/AlertPainting.h"

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
const juce::Colour titleColour{0xffccc4c4};
const juce::Colour messageColour{0xffb3a8a8};
constexpr float iconSide = 44.549f;
constexpr float iconTitleInset = 129.098f; // the icon's room on both sides of the title
constexpr float minimumTitleHeight = 18.0f;
constexpr int minimumInnerWidth = 268;
constexpr int minimumInnerHeight = 165;
constexpr float messageWidth = 232.0f;

// Lays out the text centred and word-wrapped at that width; the window sizes itself from the
// layout's height.
juce::TextLayout layOut (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (attributed, width);
    return layout;
}
} // namespace

TemplateAlertWindow::TemplateAlertWindow (const juce::String& titleText, const juce::String& messageText,
                                          juce::MessageBoxIconType iconType, juce::Component* associatedComponent,
                                          AlertWindowStyle styleToUse, float scaleToUse)
    : juce::AlertWindow (titleText, messageText, iconType, associatedComponent)
    , title (titleText)
    , message (messageText)
    , scale (scaleToUse)
    , style (std::move (styleToUse))
    , shownFor (associatedComponent)
{
}

TemplateAlertWindow::~TemplateAlertWindow() = default;

bool TemplateAlertWindow::belongsTo (const juce::Component& component) const
{
    auto* shown = shownFor.getComponent();
    // False once the component the alert was shown for no longer exists.
    return shown != nullptr && (shown == &component || component.isParentOf (shown));
}

void TemplateAlertWindow::closeAlertsOf (const juce::Component& component)
{
    auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();

    if (modal == nullptr)
        return;

    // Counts down, so removing the alert at index i shifts only indices already visited.
    for (int i = modal->getNumModalComponents(); --i >= 0;)
    {
        if (auto* alert = dynamic_cast<TemplateAlertWindow*> (modal->getModalComponent (i));
            alert != nullptr && alert->belongsTo (component))
        {
            // The manager lets go of a modal component that is deleted, and calls back later.
            alert->exitModalState (0);
            delete alert;
        }
    }
}

void TemplateAlertWindow::addButton (const juce::String& name, int returnValue, const juce::KeyPress& shortcutKey1,
                                     const juce::KeyPress& shortcutKey2)
{
    juce::AlertWindow::addButton (name, returnValue, shortcutKey1, shortcutKey2);

    // Scans every child and appends any TextButton not yet listed, so the list keeps the order in
    // which buttons were added.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && !buttons.contains (button))
            buttons.add (button);
}

float TemplateAlertWindow::measureTitleHeight (float contentWidth) const
{
    const auto least = hasIcon() ? iconSide : minimumTitleHeight;

    if (title.isEmpty())
        return least;

    // The title wraps in the content width less the icon's room, or less 36 px without an icon,
    // never below 1: 268 with an icon gives 138.902.
    const auto width = juce::jmax (contentWidth - (hasIcon() ? iconTitleInset : 36.0f), 1.0f);
    return juce::jmax (layOut (title, style.titleFont, titleColour, width).getHeight(), least);
}

void TemplateAlertWindow::updateTemplateLayout()
{
    const auto titleHeight = measureTitleHeight ((float) minimumInnerWidth);
    const auto messageHeight =
        message.isEmpty() ? 0.0f : layOut (message, style.messageFont, messageColour, messageWidth).getHeight();
    // With an icon, an empty title and no message: round(64.549) = 65 is raised to 104, plus 63
    // gives a height of 167.
    const auto height =
        juce::jmax (104, juce::roundToInt (titleHeight + 20.0f) + juce::roundToInt (std::ceil (messageHeight))) + 63;

    if (getWidth() != windowWidth || getHeight() != height)
        setBounds (getX() + (getWidth() - windowWidth) / 2, getY() + (getHeight() - height) / 2, windowWidth, height);

    layOutTexts();
    layOutButtons();
}

void TemplateAlertWindow::layOutTexts()
{
    const auto innerWidth = (float) juce::jmax (getWidth() - 2, minimumInnerWidth);
    const auto innerHeight = (float) (getHeight() - 2);
    const auto titleHeight = measureTitleHeight ((float) juce::roundToInt (innerWidth));

    if (title.isNotEmpty())
    {
        const auto width =
            hasIcon() ? juce::jmax (innerWidth - iconTitleInset, 1.0f) : juce::jmax (innerWidth - 36.0f, 0.0f);
        titleLayout = layOut (title, style.titleFont, titleColour, width);
        // The title is centred vertically within the measured title height below y 11. Its x of
        // 65.549 is 10 px right of the icon's right edge (11 + 44.549).
        titleArea = {hasIcon() ? 65.549f : 19.0f, 11.0f + (titleHeight - titleLayout.getHeight()) / 2.0f, width,
                     titleLayout.getHeight()};
    }

    if (message.isNotEmpty())
    {
        const auto width = (float) juce::jmax (1, juce::roundToInt (innerWidth - 36.0f));
        messageLayout = layOut (message, style.messageFont, messageColour, width);
        // At inner size 268×165 with title height 44.549, the message box is at x 19 and y 65.549,
        // 232 wide and 39.451 high.
        messageArea = {1.0f + innerWidth / 2.0f - width / 2.0f, 21.0f + titleHeight, width,
                       juce::jmax (0.0f, juce::jmax (innerHeight, (float) minimumInnerHeight) + 1.0f - 72.0f
                                             - titleHeight - 10.0f)};
    }
}

void TemplateAlertWindow::layOutButtons()
{
    const auto count = buttons.size();

    if (count == 0)
        return;

    // Two buttons are 22.5 px apart; any other count uses 8.
    const auto gap = count == 2 ? 22.5f : 8.0f;
    const auto innerWidth = (float) juce::jmax (getWidth() - 2, minimumInnerWidth);
    const auto rowCentre = (float) juce::jmax (getHeight() - 2, minimumInnerHeight) + 1.0f - 21.0f - 12.5f;
    auto total = gap * (float) (count - 1);
    // The fixed x positions in the tables are used only when there are fewer than 4 buttons, the
    // window is at the minimum width, and every button is at its role's least width.
    auto standard = count < 4 && juce::roundToInt (innerWidth) == minimumInnerWidth;

    for (int i = 0; i < count; ++i)
    {
        const auto* button = buttons.getUnchecked (i);
        total += (float) button->getWidth();
        standard = standard
                   && button->getWidth() == minimumAlertButtonWidth (classifyAlertButton (button->getButtonText(), i));
    }

    static constexpr float twoInARow[]{47.0f, 150.0f};
    static constexpr float threeInARow[]{13.5f, 101.0f, 183.0f};
    // Otherwise the row is centred: an 80 and a 74 button with a 22.5 gap total 176.5, so x starts
    // at 46.75.
    auto x = (innerWidth - total) / 2.0f + 1.0f;

    for (int i = 0; i < count; ++i)
    {
        auto* button = buttons.getUnchecked (i);
        const auto role = classifyAlertButton (button->getButtonText(), i);
        // A primary button is 25 high and others 24, each centred on the row.
        const auto height = role == AlertButtonRole::primary ? 25 : 24;
        const auto left = standard && count == 2 ? twoInARow[i] : standard && count == 3 ? threeInARow[i] : x;

        button->setBounds (juce::roundToInt (left), juce::roundToInt (rowCentre - (float) height / 2.0f),
                           button->getWidth(), height);
        button->toFront (false);
        x += (float) button->getWidth() + gap;
    }
}

float TemplateAlertWindow::getDesktopScaleFactor() const
{
    // The chosen scale is multiplied by the desktop's global scale.
    return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

void TemplateAlertWindow::lookAndFeelChanged()
{
    setUsingNativeTitleBar (false);
    // Re-adding the window to the desktop takes the look's flags before setOpaque re-adds it with its peer's.
    setDropShadowEnabled (false);
    setOpaque (false);
    updateTemplateLayout();
}

void TemplateAlertWindow::paint (juce::Graphics& g)
{
    // The background is never drawn smaller than the minimum inner size, even in a smaller window.
    drawAlertBackground (g, style,
                         {1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, minimumInnerWidth),
                          (float) juce::jmax (getHeight() - 2, minimumInnerHeight)});

    if (hasIcon())
        drawAlertIcon (g, getAlertType(), {11.0f, 11.0f, iconSide, iconSide}, &style, 24.0f);

    if (title.isNotEmpty())
        titleLayout.draw (g, titleArea);

    if (message.isNotEmpty())
        messageLayout.draw (g, messageArea);
}

void TemplateAlertWindow::resized()
{
    layOutTexts();
    layOutButtons();
}

AlertWindowStyle getAlertWindowStyleFor (const juce::Component& component)
{
    // Walks up to the nearest alert window. A TemplateAlertWindow gives its own style; any other
    // AlertWindow, or none, gives the default style.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (auto* alert = dynamic_cast<const TemplateAlertWindow*> (c))
            return alert->style;

        if (dynamic_cast<const juce::AlertWindow*> (c) != nullptr)
            break;
    }

    return {};
}

int getAlertButtonIndex (const juce::AlertWindow& window, const juce::Component& button)
{
    // For this window, the index is the position in its button list, or -1 if the button is not
    // there.
    if (auto* alert = dynamic_cast<const TemplateAlertWindow*> (&window))
    {
        const auto& buttons = alert->getButtons();

        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.getUnchecked (i) == &button)
                return i;

        return -1;
    }

    // juce::AlertWindow brings its buttons to the front in their order each time it lays them out.
    int index = 0;

    for (auto* child : window.getChildren())
    {
        if (dynamic_cast<juce::TextButton*> (child) == nullptr)
            continue;

        if (child == &button)
            return index;

        ++index;
    }

    return -1;
}
} // namespace Tessavon::FxRack
