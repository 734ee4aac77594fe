#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
/** The look of the application's window frame: the title bar shows the top of the background
    picture (the content shows the rest, aligned to its bottom, so the picture runs under both),
    with no title or icon, and only a close button drawn from two drawables. The application
    fills the members before it makes the window. Message thread. */
class SeamlessTitlebarLAF : public juce::LookAndFeel_V4
{
public:
    /** A title-bar button drawn from the look's drawables: [1] while the mouse is over it, else
        [0]. Buttons other than close stay hidden and disabled. */
    class TitleButton : public juce::Button
    {
    public:
        TitleButton (const juce::String& name, const juce::Drawable* normal, const juce::Drawable* highlighted,
                     int buttonType);
        ~TitleButton() override;

        void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;
        void visibilityChanged() override;
        void enablementChanged() override;

        int getButtonType() const noexcept { return buttonType; }

    private:
        const juce::Drawable* drawables[2]; // borrowed from the look
        int buttonType;
    };

    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height,
                                     int titleSpaceX, int titleSpaceWidth, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;

    juce::Button* createDocumentWindowButton (int buttonType) override;

    /** Places the close button, 18 x 18, 5 pixels from the title bar's top and right edges. */
    void positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    juce::Image backgroundImage;
    int titleBarHeight = 30;

    /** The close button's drawings: [0] normal, [1] with the mouse over it. */
    std::unique_ptr<juce::Drawable> titleButtonDrawables[2];
};
} // namespace QZ
