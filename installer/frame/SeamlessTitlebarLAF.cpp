/*
 * Implements the look and feel of a window drawn without the native title bar. The title bar shows
 * only the background image. Of the buttons the window makes, only the close button stays visible
 * and enabled, and it sits up to 18 pixels square near the top-right corner.
 */
#include "installer/frame/SeamlessTitlebarLAF.h"

namespace QZ
{
SeamlessTitlebarLAF::TitleButton::TitleButton (const juce::String& name, const juce::Drawable* normal,
                                               const juce::Drawable* highlighted, int type)
    : juce::Button (name)
    , drawables{normal, highlighted}
    , buttonType (type)
{
    // Minimise and maximise buttons start out hidden and disabled.
    if (buttonType != juce::DocumentWindow::closeButton)
    {
        setEnabled (false);
        setVisible (false);
    }
}

SeamlessTitlebarLAF::TitleButton::~TitleButton() = default;

void SeamlessTitlebarLAF::TitleButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Index 1 is the highlighted drawable; a null one draws nothing.
    if (const auto* drawable = drawables[highlighted ? 1 : 0])
        drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void SeamlessTitlebarLAF::TitleButton::visibilityChanged()
{
    // The window shows every button it makes, and enables them all while it is active; only the
    // close button follows it.
    if (buttonType != juce::DocumentWindow::closeButton && isVisible())
        setVisible (false);
}

void SeamlessTitlebarLAF::TitleButton::enablementChanged()
{
    // Undoes the window's enabling, as visibilityChanged undoes its showing.
    if (buttonType != juce::DocumentWindow::closeButton && isEnabled())
        setEnabled (false);
}

void SeamlessTitlebarLAF::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics& g, int width, int height,
                                                      int, int, const juce::Image*, bool)
{
    // Images under 3 pixels wide are not drawn. Otherwise the image fills the bar, cropped but
    // kept top-aligned.
    if (backgroundImage.isValid() && backgroundImage.getWidth() >= 3)
        g.drawImage (backgroundImage, juce::Rectangle<float> ((float) width, (float) height),
                     juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::yTop);
}

juce::Button* SeamlessTitlebarLAF::createDocumentWindowButton (int buttonType)
{
    const auto name = buttonType == juce::DocumentWindow::closeButton      ? "Close"
                      : buttonType == juce::DocumentWindow::minimiseButton ? "Minimize"
                                                                           : "Maximize";
    // Every button shares the same normal and highlighted drawables.
    return new TitleButton (name, titleButtonDrawables[0].get(), titleButtonDrawables[1].get(), buttonType);
}

void SeamlessTitlebarLAF::positionDocumentWindowButtons (juce::DocumentWindow&, int x, int y, int w, int h,
                                                         juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    if (closeButton == nullptr)
        return;

    // In a 200 by 30 area the close button is 18 square at x + 177, y + 5; a 10-wide area gives a
    // margin of 5 and a side of 5.
    const auto margin = juce::jmin (w, 5);
    const auto side = juce::jmin (w - margin, 18);
    closeButton->setBounds (x + w - margin - side, y + juce::jmin (h, 5), side, side);
}
} // namespace QZ
