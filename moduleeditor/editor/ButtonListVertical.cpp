#include "moduleeditor/editor/ButtonListVertical.h"

namespace Tessavon::FxRack
{
ButtonListVertical::~ButtonListVertical() = default;

void ButtonListVertical::resized()
{
    ButtonListBase::resized();

    // The aspect is height over width of the first off-state picture found, tried in the order
    // disabled, idle, over, down. It stays 0.5 when there is none or its width is zero. For a 120
    // × 40 picture, a 200-wide list gives 160 × 53.3 buttons.
    auto aspect = 0.5f;
    const auto& look = getButtonLookAndFeel();

    for (const auto interaction :
         {DrawableButtonLAF::disabled, DrawableButtonLAF::idle, DrawableButtonLAF::over, DrawableButtonLAF::down})
    {
        if (const auto* picture = look.getDrawable (false, interaction))
        {
            const auto area = DrawableButtonLAF::getSourceArea (*picture);
            aspect = area.getWidth() > 0.0f ? area.getHeight() / area.getWidth() : aspect;
            break;
        }
    }

    const auto width = (float) getWidth();
    juce::FlexBox column (juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap,
                          juce::FlexBox::AlignContent::spaceAround, juce::FlexBox::AlignItems::center,
                          juce::FlexBox::JustifyContent::spaceAround);

    for (auto* button : getButtons())
        column.items.add (juce::FlexItem (*button).withWidth (0.8f * width).withHeight (0.8f * width * aspect));

    column.performLayout (getLocalBounds());
}
} // namespace Tessavon::FxRack
