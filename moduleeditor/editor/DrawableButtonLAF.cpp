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

DrawableButtonLAF::~DrawableButtonLAF() = default;

const juce::Drawable* DrawableButtonLAF::getDrawableFor (const juce::ToggleButton& button, bool highlighted,
                                                         bool down) const
{
    const auto on = button.getToggleState();

    if (!button.isEnabled())
        return on ? onDisabled.get() : offDisabled.get();

    if ((bool) button.getProperties().getWithDefault ("holdOnlyMomentaryRender", false))
        return on ? onNormal.get() : (highlighted ? offOver.get() : offNormal.get());

    if (down)
        return on ? onDown.get() : offDown.get();

    if (highlighted)
        return on ? onOver.get() : offOver.get();

    return on ? onNormal.get() : offNormal.get();
}

void DrawableButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();

    if (const auto* drawable = getDrawableFor (button, highlighted, down);
        drawable != nullptr && width > 0.0f && height > 0.0f)
    {
        auto source = drawable->getDrawableBounds();

        if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (drawable))
            if (const auto content = composite->getContentArea();
                content.getWidth() > 0.0f && content.getHeight() > 0.0f)
                source = content;

        const auto transform = source.isEmpty()
                                   ? juce::AffineTransform()
                                   : juce::RectanglePlacement (juce::RectanglePlacement::centred
                                                               | juce::RectanglePlacement::onlyReduceInSize)
                                         .getTransformToFit (source, {0.0f, 0.0f, width, height});
        drawable->draw (g, 1.0f, transform);
    }

    drawToggleButtonOverlay (g, button, {0.0f, 0.0f, width, height}, highlighted, down);
}

void DrawableButtonLAF::drawToggleButtonOverlay (juce::Graphics&, juce::ToggleButton&, juce::Rectangle<float>, bool,
                                                 bool)
{
}
