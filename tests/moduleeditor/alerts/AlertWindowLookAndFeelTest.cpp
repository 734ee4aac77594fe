/*
 * Tests the alert look-and-feel through the windows it creates. It covers where the border style
 * comes from, the window flags, and each button's return value, shortcuts and colours. It also
 * covers the layout of title, message and buttons, the scale, disabled drawing and the icons.
 * Finally it checks how plain JUCE alerts, and buttons outside any alert, are painted. Small
 * helpers take ownership of a created alert, paint a button into an image, compare images pixel by
 * pixel and count pixels close to a colour.
 */
#include "moduleeditor/AlertIcons.h"
#include "moduleeditor/AlertPainting.h"
#include "moduleeditor/AlertWindowLookAndFeelBase.h"
#include "moduleeditor/AlertWindowStyleProvider.h"
#include "moduleeditor/TemplateAlertWindow.h"
#include "support/FailingOnAssertions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tessavon::FxRack
{
namespace
{
using Icon = juce::MessageBoxIconType;

/** Owns the alert a look-and-feel creates. */
std::unique_ptr<TemplateAlertWindow> createAlert (AlertWindowLookAndFeelBase& look, const juce::StringArray& captions,
                                                  Icon icon = Icon::QuestionIcon, juce::Component* associated = nullptr,
                                                  const juce::String& title = "Load Preset?",
                                                  const juce::String& message = "Your changes will be lost.")
{
    // captions[1] and captions[2] give empty strings when the array is shorter, and
    // captions.size() tells the look how many buttons to make.
    std::unique_ptr<juce::AlertWindow> window (look.createAlertWindow (title, message, captions[0], captions[1],
                                                                       captions[2], icon, captions.size(), associated));
    auto* alert = dynamic_cast<TemplateAlertWindow*> (window.get());
    EXPECT_NE (alert, nullptr);
    // Ownership moves from the AlertWindow pointer to the returned TemplateAlertWindow pointer, so
    // only one owner deletes the window.
    window.release();
    return std::unique_ptr<TemplateAlertWindow> (alert);
}

juce::Image paintedButton (juce::LookAndFeel& look, juce::TextButton& button)
{
    // A transparent image the size of the button; the background and then the text are painted,
    // neither highlighted nor pressed, using the button's own buttonColourId.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    look.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), false, false);
    look.drawButtonText (g, button, false, false);
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    // Equal only when every pixel matches and both images have the same bounds.
    return a.getBounds() == b.getBounds();
}

int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y);
                p.getAlpha() > 200 && std::abs (p.getRed() - colour.getRed()) < 12
                && std::abs (p.getGreen() - colour.getGreen()) < 12 && std::abs (p.getBlue() - colour.getBlue()) < 12)
                ++count;

    return count;
}

// A component that may give a border colour to the alerts below it, and counts how often it is
// asked.
struct Provider : juce::Component, AlertWindowStyleProvider
{
    Provider (bool suppliesStyle, juce::Colour border)
        : supplies (suppliesStyle)
        , borderColour (border)
    {
    }

    // Every ask is counted. The colour is set only when this provider supplies one, and the return
    // value tells the caller whether it did.
    bool getAlertWindowStyle (AlertWindowStyle& style) override
    {
        ++asked;

        if (supplies)
            style.borderColour = borderColour;

        return supplies;
    }

    bool supplies;
    juce::Colour borderColour;
    int asked = 0;
};

TEST (AlertWindowLookAndFeelTest, TheStyleComesFromTheFirstProviderThatGivesOneAndQuestionsAreOrange)
{
    AlertWindowLookAndFeelBase look;
    // inner supplies nothing, so the search goes up to outer, which supplies green; each is asked
    // exactly once.
    Provider outer (true, juce::Colours::green), inner (false, juce::Colours::blue);
    juce::Component anchor;
    outer.addChildComponent (inner);
    inner.addChildComponent (anchor);

    const auto warning = createAlert (look, {"OK"}, Icon::WarningIcon, &anchor);
    EXPECT_EQ (inner.asked, 1);
    EXPECT_EQ (outer.asked, 1);
    EXPECT_EQ (warning->style.borderColour, juce::Colours::green);
    EXPECT_FALSE (warning->isOpaque());
    EXPECT_EQ (warning->findColour (juce::AlertWindow::outlineColourId), juce::Colours::green);
    EXPECT_EQ (warning->findColour (juce::AlertWindow::backgroundColourId).getARGB(), 0xff101010u);
    EXPECT_EQ (warning->findColour (juce::AlertWindow::textColourId).getARGB(), 0xffccc4c4u);

    const auto question = createAlert (look, {"Yes", "No"}, Icon::QuestionIcon, &anchor);
    // A question alert gets the orange border even though the same provider gives green.
    EXPECT_EQ (question->style.borderColour.getARGB(), 0xfffb810eu);

    // With no associated component there is no provider to ask, so the built-in red border
    // applies.
    const auto unstyled = createAlert (look, {"OK"}, Icon::InfoIcon);
    EXPECT_EQ (unstyled->style.borderColour.getARGB(), 0xfff50021u);

    // The window's buttons see its style; anything outside sees the built-in one.
    EXPECT_EQ (getAlertWindowStyleFor (*warning->getButtons()[0]).borderColour, juce::Colours::green);
    EXPECT_EQ (getAlertWindowStyleFor (anchor).borderColour.getARGB(), 0xfff50021u);
}

TEST (AlertWindowLookAndFeelTest, AShownAlertIsANonOpaqueBufferedWindowWithTheLooksFlags)
{
    const KestraTest::FailingOnAssertions failOnAssertions;
    AlertWindowLookAndFeelBase look;
    const auto alert = createAlert (look, {"Yes", "No"});
    // The peer checked below exists only once the alert is shown; false asks for no keyboard
    // focus.
    alert->enterModalState (false);

    EXPECT_FALSE (alert->isOpaque());
    EXPECT_NE (alert->getCachedComponentImage(), nullptr) << "buffered to an image";
    ASSERT_NE (alert->getPeer(), nullptr);
    EXPECT_EQ (alert->getPeer()->getStyleFlags(),
               look.getAlertBoxWindowFlags() | juce::ComponentPeer::windowIsSemiTransparent);
    // exitModalState(0) closes the alert with return value 0.
    alert->exitModalState (0);
}

TEST (AlertWindowLookAndFeelTest, ButtonsGetReturnValuesShortcutsAndTheirRolesTextColour)
{
    AlertWindowLookAndFeelBase look;
    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);

    const auto one = createAlert (look, {"OK"});
    ASSERT_EQ (one->getButtons().size(), 1);
    EXPECT_TRUE (one->getButtons()[0]->isRegisteredForShortcut (escape));
    EXPECT_TRUE (one->getButtons()[0]->isRegisteredForShortcut (enter));

    // Two captions starting with the same letter, in either case: the second keeps only Escape.
    for (const auto& second : {"nothing", "Nothing"})
    {
        SCOPED_TRACE (second);
        const auto two = createAlert (look, {"New", second});
        const auto& buttons = two->getButtons();
        ASSERT_EQ (buttons.size(), 2);
        // The first button returns 1 and the last returns 0, the value that Escape gives.
        EXPECT_EQ (buttons[0]->getCommandID(), 1);
        EXPECT_EQ (buttons[1]->getCommandID(), 0);
        EXPECT_TRUE (buttons[0]->isRegisteredForShortcut (enter));
        EXPECT_TRUE (buttons[0]->isRegisteredForShortcut (juce::KeyPress ('n')));
        EXPECT_TRUE (buttons[1]->isRegisteredForShortcut (escape));
        EXPECT_FALSE (buttons[1]->isRegisteredForShortcut (juce::KeyPress ('n')));
    }

    const auto three = createAlert (look, {"Yes", "New Preset", "Cancel"});
    const auto& buttons = three->getButtons();
    ASSERT_EQ (buttons.size(), 3);
    EXPECT_EQ (buttons[0]->getCommandID(), 1);
    // Middle buttons count up from 2. With three buttons, Enter is not registered on the first
    // button.
    EXPECT_EQ (buttons[1]->getCommandID(), 2);
    EXPECT_EQ (buttons[2]->getCommandID(), 0);
    EXPECT_TRUE (buttons[1]->isRegisteredForShortcut (juce::KeyPress ('n')));
    EXPECT_TRUE (buttons[2]->isRegisteredForShortcut (escape));
    EXPECT_FALSE (buttons[0]->isRegisteredForShortcut (enter));

    // The primary button's text uses the dark colour and the other two roles use the light one,
    // while every background stays transparent.
    const juce::uint32 textColours[]{0xff272222, 0xffccc4c4, 0xffccc4c4};

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (buttons[i]->findColour (juce::TextButton::textColourOffId).getARGB(), textColours[i]);
        EXPECT_EQ (buttons[i]->findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
    }
}

TEST (AlertWindowLookAndFeelTest, AOneLineAlertHasTheStandardLayout)
{
    AlertWindowLookAndFeelBase look;
    const auto alert = createAlert (look, {"Yes", "No"});
    ASSERT_EQ (alert->getLocalBounds(), juce::Rectangle<int> (270, 167));

    const auto& buttons = alert->getButtons();
    // The primary button is 80 x 25 and the other is 74 x 24.
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (47, 120, 80, 25));
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (150, 120, 74, 24));

    // The title beside the icon and centred on it, the message across below both.
    EXPECT_FLOAT_EQ (alert->titleArea.getX(), 65.549f);
    EXPECT_FLOAT_EQ (alert->titleArea.getWidth(), 138.902f);
    EXPECT_FLOAT_EQ (alert->titleArea.getCentreY(), 33.2745f);
    EXPECT_FLOAT_EQ (alert->messageArea.getX(), 19.0f);
    EXPECT_FLOAT_EQ (alert->messageArea.getY(), 65.549f);
    EXPECT_FLOAT_EQ (alert->messageArea.getWidth(), 232.0f);

    const auto three = createAlert (look, {"Yes", "New", "Cancel"});
    juce::Array<int> xs;

    for (auto* button : three->getButtons())
        xs.add (button->getX());

    // With three buttons the row starts further left, at 14.
    EXPECT_EQ (xs, juce::Array<int> ({14, 101, 183}));
}

TEST (AlertWindowLookAndFeelTest, ALongMessageGrowsTheWindowAndKeepsTheButtonsAtTheBottom)
{
    AlertWindowLookAndFeelBase look;
    const auto alert =
        createAlert (look, {"Yes", "No"}, Icon::QuestionIcon, nullptr, "Load Preset?",
                     "Your changes to the current preset will be lost if you load another one now. Loading replaces "
                     "every module, every macro and every parameter of the rack, and it cannot be undone.");

    EXPECT_EQ (alert->getWidth(), 270);
    // The width stays 270 and only the height grows; the message area is at least as tall as its
    // text layout.
    EXPECT_GT (alert->getHeight(), 167);
    EXPECT_GE (alert->messageArea.getHeight(), alert->messageLayout.getHeight());
    // The buttons stay 22 pixels above the bottom edge and below the message.
    EXPECT_EQ (alert->getButtons()[0]->getBottom(), alert->getHeight() - 22);
    EXPECT_GE (alert->getButtons()[0]->getY(), (int) alert->messageArea.getBottom());
}

TEST (AlertWindowLookAndFeelTest, AWideButtonCentresTheRowWithTheGapOfTwo)
{
    AlertWindowLookAndFeelBase look;
    const juce::String caption = "Keep my current settings instead";
    const auto alert = createAlert (look, {"Yes", caption});
    const auto& buttons = alert->getButtons();
    const auto font = AlertWindowStyle().buttonFont;
    // A caption wider than the 74-pixel default makes the button as wide as its text, rounded up,
    // plus 16.
    const auto wide = (int) std::ceil (font.getStringWidthFloat (caption)) + 16;

    ASSERT_GT (wide, 74);
    EXPECT_EQ (buttons[1]->getWidth(), wide);
    // The row of 80 + 22.5 + wide is centred in 268 and shifted by 1. With wide 100, (268 − 202.5)
    // / 2 + 1 = 33.75 rounds to 34, and the second button sits at 33.75 + 102.5 = 136.25, rounded
    // to 136.
    const auto left = (268.0f - (80.0f + 22.5f + (float) wide)) / 2.0f + 1.0f;
    EXPECT_EQ (buttons[0]->getX(), juce::roundToInt (left));
    EXPECT_EQ (buttons[1]->getX(), juce::roundToInt (left + 80.0f + 22.5f));
}

TEST (AlertWindowLookAndFeelTest, TheScaleComesFromTheAssociatedComponentElseTheLooksComponentElseOne)
{
    AlertWindowLookAndFeelBase look;
    juce::Component associated, fallback;
    associated.setTransform (juce::AffineTransform::scale (1.5f));
    fallback.setTransform (juce::AffineTransform::scale (1.25f));

    // With neither component set, the scale is 1.
    EXPECT_FLOAT_EQ (createAlert (look, {"OK"}, Icon::InfoIcon)->scale, 1.0f);

    // The look's own component is the fallback when the alert has no associated component.
    look.alertScaleComponent = &fallback;
    EXPECT_FLOAT_EQ (createAlert (look, {"OK"}, Icon::InfoIcon)->scale, 1.25f);
    const auto scaled = createAlert (look, {"OK"}, Icon::InfoIcon, &associated);
    // The associated component's 1.5 takes precedence over the fallback's 1.25.
    EXPECT_FLOAT_EQ (scaled->scale, 1.5f);
    // The desktop scale is this scale multiplied by the global scale factor.
    EXPECT_FLOAT_EQ (scaled->getDesktopScaleFactor(), 1.5f * juce::Desktop::getInstance().getGlobalScaleFactor());
}

TEST (AlertWindowLookAndFeelTest, AButtonOutsideAnAlertIsDrawnAsTheStandardLook)
{
    AlertWindowLookAndFeelBase look;
    juce::LookAndFeel_V4 standard;
    juce::Component panel;
    juce::TextButton button ("Cancel");
    button.setBounds (0, 0, 90, 28);
    panel.addAndMakeVisible (button);

    // The same look matches the standard look in both the enabled and the disabled state, both in
    // pixels and in font.
    for (const auto enabled : {true, false})
    {
        button.setEnabled (enabled);
        EXPECT_TRUE (sameImages (paintedButton (look, button), paintedButton (standard, button)));
        EXPECT_EQ (look.getTextButtonFont (button, 28), standard.getTextButtonFont (button, 28));
    }
}

TEST (AlertWindowLookAndFeelTest, ADisabledAlertButtonUsesFortyFivePercentOfItsAlpha)
{
    AlertWindowLookAndFeelBase look;
    const auto alert = createAlert (look, {"Yes", "No"});
    auto& primary = *alert->getButtons()[0];
    auto& tertiary = *alert->getButtons()[1];

    // Left of the caption inside the pill, and on the outline.
    const auto fill = [&] { return paintedButton (look, primary).getPixelAt (8, 12); };
    const auto edgeAlpha = [&] { return (float) paintedButton (look, tertiary).getPixelAt (0, 12).getAlpha(); };

    // The enabled primary fill is fully opaque 0xffccc4c4.
    EXPECT_EQ (fill().getARGB(), 0xffccc4c4u);
    const auto enabledEdge = edgeAlpha();
    EXPECT_GT (enabledEdge, 200.0f);

    // Disabling the alert also disables the buttons inside it.
    alert->setEnabled (false);
    // 45% of 255 is 114.75, so the alpha is near 115 while the colour stays near 0xcc.
    EXPECT_NEAR (fill().getAlpha(), 115, 1);
    EXPECT_NEAR (fill().getRed(), 0xcc, 3);
    EXPECT_NEAR (edgeAlpha(), enabledEdge * 0.45f, 2.0f);
}

TEST (AlertWindowLookAndFeelTest, IconsDrawTheirPicturesOrByHandWhenAPictureIsMissing)
{
    // The shared icon set is the one the painter draws from, so moving its pictures out below
    // changes what gets drawn.
    const juce::SharedResourcePointer<AlertIcons> icons;
    ASSERT_NE (icons->question, nullptr);
    ASSERT_NE (icons->warning, nullptr);

    const juce::Colour orange (0xfffb810e), red (0xfff50021);
    const auto draw = [] (Icon type, const AlertWindowStyle* style = nullptr)
    {
        juce::Image image (juce::Image::ARGB, 45, 45, true);
        juce::Graphics g (image);
        drawAlertIcon (g, type, {0.0f, 0.0f, 44.549f, 44.549f}, style, 24.0f);
        return image;
    };
    // Inside the warning triangle, left of its bar: empty in the picture, filled by hand.
    const auto insideTriangle = [] (const juce::Image& image) { return image.getPixelAt (16, 37).getAlpha(); };

    EXPECT_GT (countPixels (draw (Icon::QuestionIcon), orange), 50);
    EXPECT_GT (countPixels (draw (Icon::WarningIcon), red), 50);
    EXPECT_EQ (insideTriangle (draw (Icon::WarningIcon)), 0);
    EXPECT_GT (countPixels (draw (Icon::InfoIcon), red), 50);

    auto question = std::move (icons->question);
    // With both pictures taken out, the question icon is still orange, while the warning has no
    // orange and a filled triangle.
    auto warning = std::move (icons->warning);
    EXPECT_GT (countPixels (draw (Icon::QuestionIcon), orange), 50);
    const auto byHand = draw (Icon::WarningIcon);
    EXPECT_EQ (countPixels (byHand, orange), 0);
    EXPECT_EQ (insideTriangle (byHand), 255);
    // The pictures are put back, so later code sharing the resource sees them again.
    icons->question = std::move (question);
    icons->warning = std::move (warning);

    // A style's own warning picture, unless it makes none.
    AlertWindowStyle style;
    // A style's own picture replaces the built-in warning. The lime 10 x 10 rectangle covers more
    // than 1000 pixels once it is scaled into the icon area.
    style.createWarningIcon = []
    {
        auto picture = std::make_unique<juce::DrawableRectangle>();
        picture->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
        picture->setFill (juce::Colours::lime);
        return std::unique_ptr<juce::Drawable> (std::move (picture));
    };
    EXPECT_GT (countPixels (draw (Icon::WarningIcon, &style), juce::Colours::lime), 1000);
    style.createWarningIcon = [] { return std::unique_ptr<juce::Drawable>(); };
    // A factory that returns null falls back to the built-in red warning.
    EXPECT_GT (countPixels (draw (Icon::WarningIcon, &style), red), 50);
}

TEST (AlertWindowLookAndFeelTest, AlertsMadeElsewhereArePaintedInTheBuiltInStyle)
{
    AlertWindowLookAndFeelBase look;

    for (const auto icon : {Icon::WarningIcon, Icon::QuestionIcon})
    {
        // A plain JUCE alert that was not made by createAlertWindow, with only the look set on it.
        juce::AlertWindow window ("Title", "Message", icon);
        window.setLookAndFeel (&look);
        window.addButton ("OK", 1);
        window.setSize (300, 160);

        const auto image = window.createComponentSnapshot (window.getLocalBounds(), false);
        window.setLookAndFeel (nullptr);

        const auto border = icon == Icon::QuestionIcon ? 0xfffb810eu : 0xfff50021u;
        // The pixel at 2, 80 on the left edge holds the border: orange for questions, red for
        // warnings.
        EXPECT_EQ (image.getPixelAt (2, 80).getARGB(), border);
        EXPECT_NEAR (image.getPixelAt (150, 6).getGreen(), 0x18, 2);
        EXPECT_NEAR (image.getPixelAt (150, 150).getGreen(), 0x10, 2);
        // More than 500 border-coloured pixels show that the whole outline is drawn in that
        // colour.
        EXPECT_GT (countPixels (image, juce::Colour (border)), 500);
    }
}
} // namespace
} // namespace Tessavon::FxRack
