#pragma once

#include "canvas/items/DrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestraTest
{
/** What the button shows in a state 0 ... 7 (off normal, over, down, disabled, then on). */
inline const juce::Drawable* shownIn (Tessavon::Pellomir::DrawableButton& button, int state)
{
    button.setToggleState (state >= 4, juce::dontSendNotification);
    button.setEnabled (state % 4 != 3);
    const juce::Button::ButtonState states[] = {juce::Button::buttonNormal, juce::Button::buttonOver,
                                                juce::Button::buttonDown, juce::Button::buttonNormal};
    button.setState (states[state % 4]);
    return dynamic_cast<const juce::Drawable*> (button.getChildComponent (0));
}

/** A drawable's pixels at 33 x 33, to tell pictures apart. */
inline juce::Image pixelsOf (const juce::Drawable* drawable)
{
    juce::Image image (juce::Image::ARGB, 33, 33, true);

    if (drawable != nullptr)
    {
        // The button fits the drawable it shows by its own transform.
        auto copy = drawable->createCopy();
        copy->setTransform ({});
        juce::Graphics g (image);
        copy->drawWithin (g, {0.0f, 0.0f, 33.0f, 33.0f}, juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** A PNG strip of square 10-pixel frames side by side, frame i filled with red level 10 i. */
inline juce::MemoryBlock stripOf (int frames)
{
    juce::Image image (juce::Image::ARGB, frames * 10, 10, true);

    for (int i = 0; i < frames; ++i)
        image.clear ({i * 10, 0, 10, 10}, juce::Colour ((juce::uint8) (10 * i), 0, 0xff, (juce::uint8) 0xff));

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return block;
}

/** The frame number a strip's picture shows, from its red level. */
inline int frameOf (const juce::Image& pixels)
{
    return juce::roundToInt (pixels.getPixelAt (16, 16).getRed() / 10.0f);
}
} // namespace KestraTest
