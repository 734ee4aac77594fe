/*
 * Implements the eight-picture toggle look: getInteractionFor reduces the button's enabled, hold,
 * pressed and hover states to one Interaction, getDrawable looks up the picture for that and the
 * toggle state, and drawToggleButton places and draws it with the fallbacks for missing pictures
 * before calling drawToggleButtonOverlay.
 */
#include "moduleeditor/editor/DrawableButtonLAF.h"

DrawableButtonLAF::DrawableButtonLAF (DrawablePtr offDisabledImage, DrawablePtr offNormalImage,
                                      DrawablePtr offOverImage, DrawablePtr offDownImage, DrawablePtr onDisabledImage,
                                      DrawablePtr onNormalImage, DrawablePtr onOverImage, DrawablePtr onDownImage)
    : offDisabled (std::move (offDisabledImage))
    , offNormal (std::move (offNormalImage))
    , offOver (std::move (offOverImage))
    , offDown (std::move (offDownImage))
    , onDisabled (std::move (onDisabledImage))
    , onNormal (std::move (onNormalImage))
    , onOver (std::move (onOverImage))
    , onDown (std::move (onDownImage))
{
}

DrawableButtonLAF::~DrawableButtonLAF()
{
    onDown.reset();
    onOver.reset();
    onNormal.reset();
    onDisabled.reset();
    offDown.reset();
    offOver.reset();
    offNormal.reset();
    offDisabled.reset();
}

DrawableButtonLAF::Interaction DrawableButtonLAF::getInteractionFor (const juce::ToggleButton& button, bool highlighted,
                                                                     bool down)
{
    // Disabled is checked first, so it overrides the hold property and any press.
    if (!button.isEnabled())
        return disabled;

    // With the property set, an on button stays idle even when hovered or pressed, and an off
    // button shows over only when highlighted; down is never chosen.
    if ((bool) button.getProperties().getWithDefault ("holdOnlyMomentaryRender", false))
        return button.getToggleState() || !highlighted ? idle : over;

    if (down)
        return Interaction::down;

    return highlighted ? over : idle;
}

const juce::Drawable* DrawableButtonLAF::getDrawable (bool on, Interaction interaction) const noexcept
{
    // Rows are the toggle state and columns the Interaction values 0 to 3, so the enum order must
    // match the column order.
    const DrawablePtr* const groups[2][4] = {{&offDisabled, &offNormal, &offOver, &offDown},
                                             {&onDisabled, &onNormal, &onOver, &onDown}};
    return groups[on ? 1 : 0][interaction]->get();
}

const juce::Drawable* DrawableButtonLAF::getDrawableFor (const juce::ToggleButton& button, bool highlighted,
                                                         bool down) const
{
    return getDrawable (button.getToggleState(), getInteractionFor (button, highlighted, down));
}

juce::Rectangle<float> DrawableButtonLAF::getSourceArea (const juce::Drawable& drawable)
{
    // A composite's content area is used only when both sides are positive; otherwise the
    // drawable's bounds serve.
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        if (const auto content = composite->getContentArea(); content.getWidth() > 0.0f && content.getHeight() > 0.0f)
            return content;

    return drawable.getDrawableBounds();
}

void DrawableButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, width, height);
    const auto on = button.getToggleState();
    const auto interaction = getInteractionFor (button, highlighted, down);
    const auto* drawable = getDrawable (on, interaction);

    // A disabled state without a picture of its own shows the idle one, faded.
    if (drawable == nullptr && interaction == disabled)
    {
        if (const auto* idleDrawable = getDrawable (on, idle))
        {
            // A zero-sized button skips the picture, but the overlay below is still drawn.
            if (width > 0.0f && height > 0.0f)
                idleDrawable->draw (g, disabledOpacity,
                                    disabledPlacement.getTransformToFit (getSourceArea (*idleDrawable), bounds));
        }
        else if (drawNameWhenMissing)
        {
            drawMissing (g, button, 0.3f);
        }
    }
    else if (drawable == nullptr)
    {
        if (drawNameWhenMissing)
            drawMissing (g, button, on ? 1.0f : 0.5f);

        // Enabled states without a picture return early and get no overlay.
        return;
    }
    else if (width > 0.0f && height > 0.0f)
    {
        const auto source = getSourceArea (*drawable);
        // An empty source area gives the identity transform, so the picture is drawn at its own
        // coordinates.
        const auto transform = source.isEmpty()
                                   ? juce::AffineTransform()
                                   : juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                               | juce::RectanglePlacement::onlyReduceInSize)
                                         .getTransformToFit (source, bounds);
        drawable->draw (g, 1.0f, transform);
    }

    drawToggleButtonOverlay (g, button, bounds, highlighted, down);
}

void DrawableButtonLAF::drawMissing (juce::Graphics& g, juce::ToggleButton& button, float alpha) const
{
    const auto bounds = button.getLocalBounds();
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.drawRect (bounds, 1);
    // Example: a button 40 pixels high gets a font of 5.2.
    g.setFont (0.13f * (float) bounds.getHeight());
    g.drawText (button.getName(), bounds, juce::Justification::centred, true);
}

void DrawableButtonLAF::drawToggleButtonOverlay (juce::Graphics&, juce::ToggleButton&, juce::Rectangle<float>, bool,
                                                 bool)
{
}

const juce::Drawable* DrawableButtonLAF::getFirstOffStateDrawable() const noexcept
{
    // The order is disabled, idle, over, down.
    for (const auto* drawable : {offDisabled.get(), offNormal.get(), offOver.get(), offDown.get()})
        if (drawable != nullptr)
            return drawable;

    return nullptr;
}
