#pragma once

#include "widgets/ThreadSafeSlider.h"

#include <array>
#include <functional>
#include <memory>

namespace QZ
{
/** The editable value display of one ThreadSafeSlider: shows the slider's value as text, with an
    optional unit suffix after it and the slider's name before it, opens an editor on a double
    click, passes mouse gestures on to the slider and mirrors hover and press state between itself
    and the slider. While the mouse is over the slider the text is refreshed every 33 ms.

    The label is meant to live as long as its slider; the hover observer it leaves with the slider
    holds a safe pointer and does nothing once the label is gone. Message thread only, apart from
    the atomic flags of ThreadSafeComponent. */
class SliderLabel : public juce::Label, public juce::Slider::Listener, public ThreadSafeComponent
{
public:
    /** Value/text conversion that replaces the label's own rules. */
    class Translator
    {
    public:
        virtual ~Translator() = default;
        virtual juce::String getTextFromValue (double value) = 0;
        virtual double getValueFromText (const juce::String& text) = 0;
        virtual juce::String getAllowedCharacters() = 0;
        virtual int getMaximumTextLength() = 0;
        virtual std::unique_ptr<Translator> clone() = 0;
    };

    class NoteLabelTranslator;

    /** Takes ownership of the translator, which may be null. */
    SliderLabel (ThreadSafeSlider& slider, bool useSliderTextConversion, std::unique_ptr<Translator> translator);
    ~SliderLabel() override;

    /** The slider's value as the label shows it. */
    juce::String getValueText() const;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** Refreshes the text when the bound slider changed; always repaints. */
    void sliderValueChanged (juce::Slider* changed) override;

    bool isComponentEnabled() const override;
    juce::String getComponentName() const override;
    juce::Rectangle<int> getComponentBounds() const override;

    /** Index into stateImages and stateDrawables: 3 pressed, 2 hovered, 1 normal when interaction
        states are shown and the label is enabled, else 0; editingState while the editor is open. */
    int getVisualState() const;
    /** Index into stateColours: 1 hovered, 0 otherwise when interaction states are shown and the
        label is enabled, else 2. */
    int getColourIndex() const;

    //==============================================================================
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> backgroundPainter;
    bool forwardMouseToSlider = true;
    ThreadSafeSlider& slider;
    juce::WeakReference<ThreadSafeSlider> sliderRef;
    bool useSliderTextConversion;
    std::unique_ptr<Translator> translator;
    juce::String editorText;
    bool showInteractionStates = true;
    std::array<juce::Image, 4> stateImages;
    std::array<std::unique_ptr<juce::Drawable>, 4> stateDrawables;
    juce::RectanglePlacement backgroundPlacement{juce::RectanglePlacement::centred};
    juce::Justification valueJustification{juce::Justification::centred};
    juce::Font valueFont;
    float valueFontHeight = 0.6f;
    juce::Point<float> valueOffset;
    juce::Point<float> suffixOffset;
    float suffixFontScale = 1.0f;
    /** Normal, hovered and disabled. */
    std::array<juce::Colour, 3> stateColours{juce::Colour (0xb2ffffff), juce::Colour (0xffffffff),
                                             juce::Colour (0xff808080)};
    juce::Point<float> editorOffset;
    int editingState = 1;
    bool drawOutline = true;
    /** "dB" shows values of -64 and below as minus infinity. */
    juce::String suffix;
    /** Empty space at the right edge, as a proportion of the width. */
    float suffixGap = 0.0f;
    bool showPlusSign = false;
    bool showName = false;
    juce::Font nameFont;
    juce::Colour nameColour;
    /** Proportions of the label's height and width. */
    float nameFontHeight = 0.5f;
    float nameWidth = 0.4f;
    juce::Justification nameJustification{juce::Justification::left};
    /** Laid over a disabled label; transparent black means none. */
    juce::Colour disabledOverlayColour;
    juce::String allowedCharacters;
    bool isSyncValue = false;
    int maxTextLength = 0;
    bool forwardDragAndWheel = true;
    bool keepValueOnMouseDown = false;

protected:
    /** Converts a translated edit into the slider's value (run when the editor closes). */
    void applyTranslator();

private:
    class MouseOverUpdateTimer;

    void setInputRestrictions();
    void setUpEditor();
    void applyEditedText();
    void sliderHoverChanged (bool isOverSlider);

    std::unique_ptr<MouseOverUpdateTimer> mouseOverUpdateTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabel)
};
} // namespace QZ
