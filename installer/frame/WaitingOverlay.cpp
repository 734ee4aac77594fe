/*
 * Draws a waiting animation from four inline SVG drawings: a fixed centre mark and three arcs,
 * each rotated about the component's centre by its own angle. show() stores the message and dim
 * flag, then starts a 33 ms timer; each tick moves the speeds and angles on and repaints, and
 * paint reads them. A call from another thread is posted to the message thread through a weak
 * reference, so an overlay deleted meanwhile is skipped.
 */
#include "installer/frame/WaitingOverlay.h"

namespace QZ
{
namespace
{
// Each drawing fills a 121.5 x 121.5 view box centred at (60.75, 60.75); the transparent square
// keeps its bounds equal to the view box, so that all four scale alike and turn about the centre.
#define KESTRA_OVERLAY_SVG(body)                                                                                       \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 121.5 121.5\" width=\"121.5\" height=\"121.5\">"          \
    "<rect width=\"121.5\" height=\"121.5\" fill=\"#000000\" fill-opacity=\"0\"/>" body "</svg>"

const char* const centreMarkSvg = KESTRA_OVERLAY_SVG (
    "<path d=\"M48.75 48.75 H72.75 L52.75 72.75 H72.75\" fill=\"none\" stroke=\"#d3d3d3\" stroke-width=\"4\""
    " stroke-linejoin=\"round\" stroke-linecap=\"round\"/>");

// Arcs of radius 55, 45 and 35, darker inward; with strokes 6 wide, each leaves a 4-pixel gap to
// the next.
const char* const ringSvgs[3]{
    KESTRA_OVERLAY_SVG ("<path d=\"M60.75 5.75 A55 55 0 1 1 5.75 60.75\" fill=\"none\" stroke=\"#7f7f7f\""
                        " stroke-width=\"6\" stroke-linecap=\"round\"/>"),
    KESTRA_OVERLAY_SVG ("<path d=\"M60.75 15.75 A45 45 0 0 1 60.75 105.75\" fill=\"none\" stroke=\"#545454\""
                        " stroke-width=\"6\" stroke-linecap=\"round\"/>"),
    KESTRA_OVERLAY_SVG ("<path d=\"M60.75 25.75 A35 35 0 1 0 95.75 60.75\" fill=\"none\" stroke=\"#353535\""
                        " stroke-width=\"6\" stroke-linecap=\"round\"/>"),
};

#undef KESTRA_OVERLAY_SVG

// Null when the text does not parse; paint checks each drawable for null before drawing it.
std::unique_ptr<juce::Drawable> makeDrawable (const char* svg)
{
    const auto xml = juce::parseXML (svg);
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}
} // namespace

WaitingOverlay::WaitingOverlay()
    : centreMark (makeDrawable (centreMarkSvg))
    , rings{makeDrawable (ringSvgs[0]), makeDrawable (ringSvgs[1]), makeDrawable (ringSvgs[2])}
{
    // Hidden until show(), and clicks pass through to the components beneath.
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

WaitingOverlay::~WaitingOverlay()
{
    // The timer stops and the weak references are cleared first, so a show() posted from another
    // thread finds null and does nothing.
    stopTimer();
    masterReference.clear();
}

void WaitingOverlay::show (const juce::String& text, bool dim)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyShow (text, dim);
        return;
    }

    // text and dim are captured by value because the caller's arguments may be gone when the
    // message thread runs this.
    juce::MessageManager::callAsync (
        [overlay = juce::WeakReference<WaitingOverlay> (this), text, dim]
        {
            if (auto* self = overlay.get())
                self->applyShow (text, dim);
        });
}

void WaitingOverlay::applyShow (const juce::String& text, bool dim)
{
    dimBackground = dim;
    message = text;
    // A repeated show() restarts the timer and keeps the current angles and speeds.
    startTimer (33);
    setVisible (true);
}

void WaitingOverlay::deleteCentreMark()
{
    centreMark.reset();
    repaint();
}

void WaitingOverlay::timerCallback()
{
    constexpr auto fullTurn = juce::MathConstants<float>::twoPi;

    for (int ring = 0; ring < 3; ++ring)
    {
        // speedStep is wider than every range, so each speed falls back to its minimum on every
        // tick: ring 0 goes 0.075 + 0.075 = 0.15 > 0.09 → 0.075, ring 1 0.13 → 0.055, ring 2 0.105
        // → 0.03.
        speeds[ring] += speedStep;

        if (speeds[ring] > speedLimits[ring].second)
            speeds[ring] = speedLimits[ring].first;
    }

    angles[0] -= speeds[0];

    // Jumps to a full turn instead of carrying the remainder: 0.03 - 0.075 becomes 2π.
    if (angles[0] < 0.0f)
        angles[0] = fullTurn;

    for (int ring = 1; ring < 3; ++ring)
    {
        angles[ring] += speeds[ring];

        if (angles[ring] > fullTurn)
            angles[ring] = 0.0f;
    }

    repaint();
}

juce::Rectangle<float> WaitingOverlay::getAnimationArea() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Example: a 91 x 91 overlay gives min (71, 110) = 71; a 400 x 300 one gives 110.
    const auto side = juce::jmin (juce::jmin (w, h) - 20.0f, 110.0f);
    return {w / 2.0f - side / 2.0f, h / 2.0f - side / 2.0f, side, side};
}

void WaitingOverlay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (dimBackground)
    {
        // A faint white wash first, then a translucent dark fill over it.
        g.fillAll (dimColours[0]);
        g.fillAll (dimColours[1]);
    }

    // Only the message uses this colour; the drawables carry their own.
    g.setColour (juce::Colours::white);
    const auto area = getAnimationArea();

    if (centreMark != nullptr)
        centreMark->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);

    for (int ring = 0; ring < 3; ++ring)
    {
        if (rings[ring] == nullptr)
            continue;

        juce::Graphics::ScopedSaveState state (g);
        // The component's centre is also the centre of the animation area and of each view box, so
        // the arcs turn in place.
        g.addTransform (juce::AffineTransform::rotation (angles[ring], w / 2.0f, h / 2.0f));
        rings[ring]->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
    }

    // Example: h 300 gives text 16 high; with the area's bottom at 205, y = min (284, 221) = 221,
    // one text height below the animation.
    const auto textHeight = juce::jmin (h * 0.08f, 16.0f);
    const auto y = (int) juce::jmin (h - textHeight, area.getBottom() + textHeight);
    g.setFont (juce::Font (textHeight));
    g.drawText (message, juce::Rectangle<int> (0, y, getWidth(), getHeight()), juce::Justification::centredTop, true);
}
} // namespace QZ
