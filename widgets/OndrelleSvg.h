#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace Tessavon
{
/** The brand logo: a left cap, a right cap of the same proportions and a middle piece stretched
    between them, so that the logo fits any width. The pieces are rendered into images on every
    size change and painted from those. A logo narrower than its two caps squeezes each cap into
    half of its width.

    Message thread only. Takes no mouse clicks.
*/
class OndrelleSvg final : public juce::Component
{
public:
    OndrelleSvg();
    ~OndrelleSvg() override;

    /** Render the pieces when the size changes. */
    bool renderOnResize = true;

    /** The left piece's width divided by its height; 0 without a left piece. */
    float getCapAspectRatio() const noexcept { return capAspectRatio; }

    juce::Rectangle<float> getLeftArea() const noexcept { return areas[left]; }
    juce::Rectangle<float> getRightArea() const noexcept { return areas[right]; }
    juce::Rectangle<float> getMiddleArea() const noexcept { return areas[middle]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    enum Piece
    {
        left,
        right,
        middle,
        numPieces
    };

    std::array<std::unique_ptr<juce::Drawable>, numPieces> pieces;
    std::array<juce::Image, numPieces> images;
    float capAspectRatio = 0.0f;
    std::array<juce::Rectangle<float>, numPieces> areas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelleSvg)
};
} // namespace Tessavon
