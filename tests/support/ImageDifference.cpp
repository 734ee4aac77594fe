/*
 * Compares two images pixel by pixel over red, green and blue, ignoring alpha, and averages the
 * absolute differences.
 */
#include "support/ImageDifference.h"

#include <cstdlib>

namespace KestraTest
{
float imageDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.isNull() || a.getBounds() != b.getBounds())
        return 255.0f;

    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                   + std::abs (p.getBlue() - q.getBlue());
        }

    // Divides by three channels per pixel: two 2×1 images that differ only by 30 in one red value
    // give 30 / 6 = 5.
    return (float) (sum / (3.0 * a.getWidth() * a.getHeight()));
}
} // namespace KestraTest
