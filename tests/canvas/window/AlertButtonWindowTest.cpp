/*
 * Builds an AlertButton item through the canvas fixture and shows it in a foreground window. The
 * real pointer, driven by ScreenDriver, moves over the button, presses and releases, and the test
 * checks the item's state and painted fill after each step.
 */
#include "canvas/items/AlertButtonComponent.h"
#include "support/ScreenDriver.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/design/window/ForegroundWindow.h"

#include <gtest/gtest.h>

namespace AlertButtonWindowTests
{
namespace
{
using Tessavon::Pellomir::AlertButtonComponent;

juce::Colour fillOf (AlertButtonComponent& item)
{
    // A cleared ARGB image, so a box that paints no fill reads alpha 0.
    juce::Image image (juce::Image::ARGB, item.getWidth(), item.getHeight(), true);
    juce::Graphics g (image);
    item.paintEntireComponent (g, false);
    // Samples 5 px in from the left edge at half height, a point inside the box.
    return image.getPixelAt (5, item.getHeight() / 2);
}

TEST (AlertButtonWindow, HoveringAndPressingFillTheBoxWithTheirColours)
{
    KestraTest::ScreenDriver screen;
    // Without a screen to drive, the test stops here.
    ASSERT_TRUE (screen.isAvailable());

    KestraTest::CanvasItemFixture f;
    const auto node = f.addNode ("AlertButton", {{"text", "Yes"}, {"pos-width", 80}, {"pos-height", 30}});
    f.build();
    auto* item = dynamic_cast<AlertButtonComponent*> (f.canvasItemFor (node));
    ASSERT_NE (item, nullptr);
    KestraTest::ForegroundWindow window (f.parent, {100, 100, 800, 600});
    KestraTest::pumpMessagesUntil ([&] { return item->isShowing(); });

    EXPECT_EQ (item->getState(), AlertButtonComponent::State::normal);
    EXPECT_EQ (fillOf (*item).getAlpha(), 0);

    screen.moveTo (item->getScreenBounds().getCentre());
    EXPECT_EQ (item->getState(), AlertButtonComponent::State::over);
    // Hover and press each paint an exact translucent white, the press a stronger one.
    EXPECT_EQ (fillOf (*item), juce::Colour (0x14ffffff));

    screen.pressButton();
    EXPECT_EQ (item->getState(), AlertButtonComponent::State::down);
    EXPECT_EQ (fillOf (*item), juce::Colour (0x24ffffff));

    screen.releaseButton();
    screen.moveTo ({1910, 1070});
    // Back to normal once the pointer has left the button.
    EXPECT_EQ (item->getState(), AlertButtonComponent::State::normal);
}
} // namespace
} // namespace AlertButtonWindowTests
