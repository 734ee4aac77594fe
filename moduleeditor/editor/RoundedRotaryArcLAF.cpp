/*
 * Draws a rotary knob in layers: first the background, stretched over the slider bounds. Then come
 * the end dot and the value arc, inside a clip made from the mask outline scaled to the slider, in
 * a colour chosen by the enabled and hovered state. Next the handle, rotated about the slider
 * centre. Last, the overridable overlay. getArcPath picks the arc's angles from the two flags, and
 * the end-dot geometry comes from virtual getters that subclasses may override.
 */
#include "moduleeditor/editor/RoundedRotaryArcLAF.h"

#include "moduleeditor/editor/SliderInteraction.h"

RoundedRotaryArcLAF::RoundedRotaryArcLAF (std::unique_ptr<juce::Drawable> backgroundDrawable,
                                          const juce::Drawable* mask, juce::Colour arc, juce::Colour arcHovered,
                                          juce::Colour arcDisabled, bool fromStart, bool fillFromCentre,
                                          std::unique_ptr<juce::Drawable> handleDrawable)
    : arcColour (arc)
    , arcColourHovered (arcHovered)
    , arcColourDisabled (arcDisabled)
    , maskPath (mask != nullptr ? mask->getOutlineAsPath() : juce::Path())
    , background (std::move (backgroundDrawable))
    , handle (std::move (handleDrawable))
    , arcFromStart (fromStart)
    , centreFill (fillFromCentre)
{
}

RoundedRotaryArcLAF::~RoundedRotaryArcLAF()
{
    handle.reset();
    background.reset();
}

juce::Path RoundedRotaryArcLAF::getArcPath (float width, float height, float angle, float startAngle,
                                            float endAngle) const
{
    float from = startAngle, to = angle;

    // Centre fill example: with start 0 and end 4 the middle is 2, so a value angle of 1 gives an
    // arc from 1 to 2 and a value angle of 3 gives one from 2 to 3.
    if (!arcFromStart)
    {
        if (!centreFill)
            return {};

        const auto middle = startAngle + 0.5f * (endAngle - startAngle);
        from = juce::jmin (angle, middle);
        to = juce::jmax (angle, middle);
    }

    juce::Path arc;

    // A value at the start, or at the middle when centre filling, gives equal angles and an empty
    // path, so nothing is filled.
    if (from != to)
    {
        // A pie ring centred on the slider centre, 1.2 times the height across, so it reaches past
        // the bounds; the mask clip decides what of it shows. For height 50 the square is 60 wide
        // and starts 30 left of and above the centre.
        const auto diameter = 1.2f * height;
        arc.addPieSegment (0.5f * width - 0.6f * height, 0.5f * height - 0.6f * height, diameter, diameter, from, to,
                           0.1f);
    }

    return arc;
}

void RoundedRotaryArcLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float startAngle,
                                            float endAngle, juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, w, h);
    const auto enabled = slider.isEnabled();
    const auto interaction = Tessavon::FxRack::SliderInteraction::of (slider);

    // Drawn at half opacity when the slider is disabled.
    if (background != nullptr)
        background->drawWithin (g, bounds, juce::RectanglePlacement::stretchToFit, enabled ? 1.0f : 0.5f);

    // Position 0 maps to the start angle and 1 to the end angle, linearly in between.
    const auto angle = startAngle + position * (endAngle - startAngle);

    // Without a usable mask (no outline, or zero width or height) neither the dot nor the arc is
    // drawn; this also keeps the scale below from dividing by zero.
    if (const auto maskBounds = maskPath.getBounds();
        maskPath.getLength() > 0.0f && maskBounds.getWidth() > 0.0f && maskBounds.getHeight() > 0.0f)
    {
        const juce::Graphics::ScopedSaveState state (g);
        auto clip = maskPath;
        // Moves the mask's top-left corner to the origin, then stretches the mask to the slider,
        // the same way stretchToFit places the background.
        clip.applyTransform (juce::AffineTransform::translation (-maskBounds.getX(), -maskBounds.getY())
                                 .scaled (w / maskBounds.getWidth(), h / maskBounds.getHeight()));
        g.reduceClipRegion (clip);

        g.setColour (!enabled ? arcColourDisabled : interaction.hovered ? arcColourHovered : arcColour);

        if (shouldDrawArcEndDot())
        {
            const auto diameter = getArcEndDotDiameter() * h;
            // Angle 0 points up: sin gives the x offset and minus cos the y offset. At angle 0
            // with height 100 and the default radius, the dot centre sits 38 px above the slider
            // centre.
            const juce::Point<float> centre (0.5f * w + getArcEndDotRadiusX() * h * std::sin (angle),
                                             0.5f * h - getArcEndDotRadiusY() * h * std::cos (angle));
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
        }

        // An empty clip skips the fill.
        if (const auto arc = getArcPath (w, h, angle, startAngle, endAngle); !arc.isEmpty() && !g.isClipEmpty())
            g.fillPath (arc);
    }

    if (handle != nullptr)
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Rotates by the value angle about the slider centre, so the handle drawing appears
        // unrotated at angle 0; it is drawn at full opacity even when the slider is disabled.
        g.addTransform (juce::AffineTransform::rotation (angle, 0.5f * w, 0.5f * h));
        handle->drawWithin (g, bounds, juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    drawRotarySliderOverlay (g, slider, interaction.hovered, interaction.pressed, bounds, position, startAngle,
                             endAngle);
}

void RoundedRotaryArcLAF::drawRotarySliderOverlay (juce::Graphics&, juce::Slider&, bool, bool, juce::Rectangle<float>,
                                                   float, float, float)
{
}
