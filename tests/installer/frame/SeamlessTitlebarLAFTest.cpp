/*
 * Checks the seamless title-bar look. The title bar is painted with the top strip of the installer
 * background, and nothing is drawn when the picture is narrower than three pixels. Only the close
 * button is made visible and enabled, and it is placed as an 18-pixel square inset 5 pixels from
 * the top-right corner.
 */
#include "installer/frame/SeamlessTitlebarLAF.h"
#include "installer/InstallerResources.h"

#include <gtest/gtest.h>

TEST (SeamlessTitlebarLAF, TheTitleBarShowsTheTopOfTheBackgroundAndNothingElse)
{
    QZ::SeamlessTitlebarLAF look;
    // The background resource is 495 by 660, the same width as the title bar drawn below.
    look.backgroundImage = getBackgroundImage();
    ASSERT_EQ (look.backgroundImage.getBounds(), juce::Rectangle<int> (495, 660));

    juce::DocumentWindow window ("KESTRA LT Installer", juce::Colours::black, 0, false);
    juce::Image titleBar (juce::Image::ARGB, 495, 30, true);
    {
        juce::Graphics g (titleBar);
        // Drawn into an offscreen 495 by 30 image, so pixels can be compared with the background
        // at two corners and the centre.
        look.drawDocumentWindowTitleBar (window, g, 495, 30, 0, 495, nullptr, true);
    }

    for (const auto point : {juce::Point<int> (0, 0), juce::Point<int> (247, 15), juce::Point<int> (494, 29)})
        EXPECT_EQ (titleBar.getPixelAt (point.x, point.y), look.backgroundImage.getPixelAt (point.x, point.y));

    // A picture narrower than three pixels is not drawn.
    look.backgroundImage = juce::Image (juce::Image::ARGB, 2, 660, true);
    // Filled opaque red, so any drawing would show. The sampled pixel staying transparent means
    // nothing was painted.
    look.backgroundImage.clear (look.backgroundImage.getBounds(), juce::Colours::red);
    juce::Image empty (juce::Image::ARGB, 495, 30, true);
    {
        juce::Graphics g (empty);
        look.drawDocumentWindowTitleBar (window, g, 495, 30, 0, 495, nullptr, true);
    }
    EXPECT_EQ (empty.getPixelAt (10, 10).getAlpha(), 0);
}

TEST (SeamlessTitlebarLAF, OnlyTheCloseButtonShowsEighteenPixelsSquareFivePixelsFromTheCorner)
{
    QZ::SeamlessTitlebarLAF look;
    const struct
    {
        int type;
        const char* name;
        bool shown;
    } cases[] = {{juce::DocumentWindow::closeButton, "Close", true},
                 {juce::DocumentWindow::minimiseButton, "Minimize", false},
                 {juce::DocumentWindow::maximiseButton, "Maximize", false}};

    juce::DocumentWindow window ("KESTRA LT Installer", juce::Colours::black, 0, false);
    std::unique_ptr<juce::Button> buttons[3];

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (cases[i].name);
        buttons[i].reset (look.createDocumentWindowButton (cases[i].type));
        EXPECT_EQ (buttons[i]->getName(), cases[i].name);

        // The window shows every button it adds.
        window.Component::addAndMakeVisible (*buttons[i]);
        // Hidden buttons are also disabled, so only the close button can be clicked.
        EXPECT_EQ (buttons[i]->isVisible(), cases[i].shown);
        EXPECT_EQ (buttons[i]->isEnabled(), cases[i].shown);
    }

    buttons[1]->setBounds (1, 2, 3, 4);
    // Arguments are in the order minimise, maximise, close. Close lands at x = 1 + 493 - 5 - 18 =
    // 471, y = 1 + 5 = 6.
    look.positionDocumentWindowButtons (window, 1, 1, 493, 30, buttons[1].get(), buttons[2].get(), buttons[0].get(),
                                        false);
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (1 + 493 - 5 - 18, 1 + 5, 18, 18));
    // The minimise button's bounds are left as set above, so hidden buttons are not repositioned.
    EXPECT_EQ (buttons[1]->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    // A title bar narrower than the margin keeps the square inside it.
    look.positionDocumentWindowButtons (window, 0, 0, 10, 3, nullptr, nullptr, buttons[0].get(), false);
    // Width 10 has no room for an 18-pixel square plus margin, so the expected square is 5 by 5 at
    // (0, 3).
    EXPECT_EQ (buttons[0]->getBounds(), juce::Rectangle<int> (0, 3, 5, 5));

    // Detached from the window before the test-owned buttons are destroyed.
    for (auto& button : buttons)
        window.removeChildComponent (button.get());
}
