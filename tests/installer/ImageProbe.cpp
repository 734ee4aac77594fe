/*
 * Paints components into images and scans those images for GUI tests. paintComponent draws a
 * component and its children into a transparent ARGB image. findPixels and maxAlpha then look at a
 * rectangle of that image, and both treat an empty area as the whole image.
 */
#include "ImageProbe.h"

namespace KestraTest
{
juce::Image paintComponent (juce::Component& component)
{
    // With jmax, a component of zero width or height still gets a 1x1 image, and the last argument
    // clears the image to transparent before painting.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

juce::Rectangle<int> findPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                                 juce::Rectangle<int> area)
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    juce::Rectangle<int> found;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : found.getUnion (juce::Rectangle<int> (x, y, 1, 1));

    return found;
}

int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        area = image.getBounds();

    int alpha = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());

    return alpha;
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    // Each channel, alpha included, is checked on its own. With a tolerance of 2, a red difference
    // of 2 passes and 3 fails.
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
           && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}
} // namespace KestraTest
