#pragma once

#include "canvas/state/Asset.h"
#include "moduleeditor/AlertWindowLookAndFeelBase.h"

#include <memory>

namespace Tessavon::Pellomir
{
class CanvasBuilder;

/** The look of the designed editor: the widgets inside canvas items (text editors, List combo
    boxes and their pop-up menus, linear and rotary sliders) draw themselves
    from the item's pictures and style settings; tips are written in the built-in Roboto;
    everything else draws as its base does.

    The item of a widget is its parent component; a widget outside the expected item falls back to
    JUCE's drawing or draws nothing, as each operation says. A missing picture, or one without
    width or height, counts as absent and nothing divides by its size. Message thread only. */
class QuenbryLookAndFeel : public FxRack::AlertWindowLookAndFeelBase
{
public:
    explicit QuenbryLookAndFeel (CanvasBuilder& builder);
    ~QuenbryLookAndFeel() override;

    CanvasBuilder& getBuilder() const noexcept { return builder; }

    /** The cursor shown over every component of this look while set. */
    void setCustomCursor (const juce::MouseCursor& cursor);
    void clearCustomCursor();
    bool hasCustomCursor() const noexcept { return customCursor != nullptr; }

    juce::Path getTickShape (float height) override;
    juce::MouseCursor getMouseCursorFor (juce::Component& component) override;

    /** Tips as JUCE draws and sizes them, their text in the built-in Roboto Bold. */
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                           float endAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** The outline a value fill of the slider may cover, fitted into the area; empty without a
        "Mask" picture. */
    juce::Path getMaskPath (juce::Slider& slider, juce::Rectangle<float> area) const;

private:
    CanvasBuilder& builder;
    std::unique_ptr<juce::MouseCursor> customCursor;

    JUCE_DECLARE_NON_COPYABLE (QuenbryLookAndFeel)
};
} // namespace Tessavon::Pellomir
