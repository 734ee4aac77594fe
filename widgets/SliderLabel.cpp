/*
 * A label that shows and edits a ThreadSafeSlider's value, following it as a slider listener and a
 * hover observer. Its text comes from `getValueText`. The editing hooks set up through the
 * constructor configure JUCE's label editor on show, write the parsed value back on text change,
 * and give the translator a turn on hide. Mouse handlers mark the pressed and hovered state on
 * both label and slider, and may forward events to the slider. `paint` picks a background from the
 * visual state and draws the name, value and suffix.
 */
#include "widgets/SliderLabel.h"

#include <cmath>

namespace QZ
{
namespace
{
// Threshold for showing `minusInfinityText` on dB labels. `applyEditedText` also uses it as the
// value for typed `infinityText`.
constexpr double minusInfinityDb = -64.0;
// About thirty text refreshes per second while hovered.
constexpr int mouseOverRefreshMs = 33;

juce::String shortNumberText (double value)
{
    // All number text in this file goes through here, so its format decides the lengths and
    // decimal trimming below.
    return juce::String (value);
}

juce::String minusInfinityText()
{
    return juce::String::fromUTF8 ("-\xe2\x88\x9e");
}

juce::String infinityText()
{
    return juce::String::fromUTF8 ("\xe2\x88\x9e");
}
} // namespace

/** Refreshes the label's text while the mouse is over its slider. */
class SliderLabel::MouseOverUpdateTimer : private juce::Timer
{
public:
    // The timer runs from construction to destruction, so creating or resetting the owning
    // unique_ptr turns refreshing on or off.
    explicit MouseOverUpdateTimer (SliderLabel& labelToRefresh)
        : label (labelToRefresh)
    {
        startTimer (mouseOverRefreshMs);
    }

    ~MouseOverUpdateTimer() override { stopTimer(); }

private:
    // Passes the label's own slider, so `sliderValueChanged` rewrites the text.
    void timerCallback() override { label.sliderValueChanged (&label.slider); }

    SliderLabel& label;
};

SliderLabel::SliderLabel (ThreadSafeSlider& sliderToShow, bool useSliderConversion,
                          std::unique_ptr<Translator> translatorToUse)
    : slider (sliderToShow)
    , sliderRef (&sliderToShow)
    , useSliderTextConversion (useSliderConversion)
    , translator (std::move (translatorToUse))
{
    setName (slider.getName());
    slider.addListener (this);
    setText (getValueText(), juce::dontSendNotification);
    setEditable (false, true, false);
    onTextChange = [this] { applyEditedText(); };

    // SafePointer makes a hover notification that arrives after the label is deleted do nothing.
    slider.hoverObservers.add (
        [safeThis = juce::Component::SafePointer<SliderLabel> (this)] (bool isOverSlider)
        {
            if (safeThis != nullptr)
                safeThis->sliderHoverChanged (isOverSlider);
        });

    // A name containing "sync" in any case switches input to the sync character set.
    isSyncValue = slider.getName().containsIgnoreCase ("sync");
    // Restrictions are computed once, from the slider's range and interval at this point.
    setInputRestrictions();
    onEditorShow = [this] { setUpEditor(); };
    onEditorHide = [this] { applyTranslator(); };
}

SliderLabel::~SliderLabel()
{
    if (sliderRef != nullptr)
        slider.removeListener (this);
}

//==============================================================================
juce::String SliderLabel::getValueText() const
{
    const auto value = slider.getValue();
    // Order of precedence: translator, then the slider's own conversion, then "Off", then this
    // method's own formatting.
    if (translator != nullptr)
        return translator->getTextFromValue (value);

    if (useSliderTextConversion && slider.getNumDecimalPlacesToDisplay() >= 0)
        return slider.getTextFromValue (value);

    if (slider.showOffAtMinimum && value == slider.getMinimum())
        return "Off";

    // A "+" is added only for values strictly above zero, and only when `showPlusSign` is set.
    const auto withSign = [this, value] (const juce::String& text)
    { return showPlusSign && value > 0.0 ? "+" + text : text; };

    auto text = shortNumberText (value);
    const auto interval = slider.getInterval();
    // With a whole-number interval, the plain number text is returned unchanged.
    if (interval == std::trunc (interval))
        return withSign (text);

    // Exponent notation for tiny values is shown as "0.0".
    if (text.contains ("e-"))
        return "0.0";

    // Cuts the fraction to the interval's decimals. 0.12345 with interval 0.01 gives "0.12". 0.001
    // gives "0.00", trimmed to "0.", which the check below turns into "0.0".
    if (value != std::trunc (value) && text.contains ("."))
    {
        const auto intervalText = shortNumberText (interval);
        if (intervalText.contains ("."))
        {
            const auto decimals = intervalText.fromFirstOccurrenceOf (".", false, false).length();
            text = text.upToFirstOccurrenceOf (".", true, false)
                   + text.fromFirstOccurrenceOf (".", false, false).substring (0, decimals);
            text = text.trimCharactersAtEnd ("-").trimCharactersAtEnd ("0");
        }
    }
    else if (!text.contains ("."))
    {
        text << ".0";
    }

    if (suffix == "dB" && value <= minusInfinityDb)
        text = minusInfinityText();

    if (text == "0." || text == "-0.")
        return "0.0";

    return withSign (text);
}

// Sets the character set and length the text editor will accept. `setUpEditor` hands both to the
// editor.
void SliderLabel::setInputRestrictions()
{
    if (translator != nullptr)
    {
        allowedCharacters = translator->getAllowedCharacters();
        maxTextLength = translator->getMaximumTextLength();
        return;
    }

    if (isSyncValue)
    {
        allowedCharacters = "123468TtDd/";
        maxTextLength = 5;
        return;
    }

    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();
    allowedCharacters = "0123456789";
    // The longest of the minimum's and maximum's text is the base length.
    maxTextLength =
        juce::jmax (shortNumberText (minimum).length(), shortNumberText (juce::jmax (maximum, minimum)).length());

    const auto interval = slider.getInterval();
    const auto fraction = interval - std::trunc (interval);
    // A fractional interval allows '.' and ','. `applyEditedText` turns the comma into a point.
    if (fraction != 0.0)
    {
        allowedCharacters << ".,";
        maxTextLength = juce::jmax (maxTextLength, shortNumberText (fraction).length(),
                                    shortNumberText (fraction - minimum).length());
    }

    if (minimum < 0.0)
    {
        // One more character for the minus sign when negative values are possible.
        ++maxTextLength;
        allowedCharacters << "-";
    }
}

void SliderLabel::applyEditedText()
{
    const auto text = getText().replace (",", ".");
    // Text containing `infinityText` becomes -64. Anything else parses as a double, is rounded
    // through float, and non-numeric text gives 0.
    const auto value = text.contains (infinityText()) ? minusInfinityDb : (double) (float) text.getDoubleValue();
    slider.setValue (value, juce::sendNotificationAsync);
}

void SliderLabel::applyTranslator()
{
    if (translator == nullptr)
        return;

    const auto value = translator->getValueFromText (getText());
    slider.setValue (value, juce::sendNotificationAsync);
    setText (shortNumberText (value), juce::sendNotification);
}

void SliderLabel::setUpEditor()
{
    auto* editor = getCurrentTextEditor();
    if (editor == nullptr)
        return;

    // The editor starts from the formatted value, not from the label's stored text.
    editorText = getValueText();

    const auto hoveredColour = stateColours[1];
    const auto height = getHeight();
    editor->setSelectAllWhenFocused (true);
    editor->setInputRestrictions (maxTextLength, allowedCharacters);
    editor->setFont (valueFont.withHeight (valueFontHeight * (float) height));
    editor->setJustification (valueJustification);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Highlight, caret and text all use the hovered colour; the highlight is at alpha 0x33.
    editor->setColour (juce::TextEditor::highlightColourId, hoveredColour.withAlpha ((juce::uint8) 0x33));
    editor->setColour (juce::CaretComponent::caretColourId, hoveredColour);
    editor->setColour (juce::TextEditor::textColourId, hoveredColour);
    editor->setText ({}, true);
    editor->setText (editorText, true);

    // Setting the text may close the editor when the label has no keyboard focus.
    editor = getCurrentTextEditor();
    if (editor == nullptr)
        return;

    // Offsets are fractions of the label's size, matching how `paint` places the value.
    auto x = editor->getX() + (int) ((float) getWidth() * editorOffset.x);
    const auto y = editor->getY() + (int) ((float) height * editorOffset.y);
    auto width = editor->getWidth();
    const auto editorHeight = editor->getHeight();

    if (showName)
    {
        // Shifts the editor past the name area. For example, width 200 with `nameWidth` 0.4 moves
        // it 80 px right.
        const auto nameArea = juce::jmin (width, (int) ((float) width * nameWidth));
        x += nameArea;
        width -= nameArea;
    }

    if (suffix.isNotEmpty())
    {
        const auto suffixFont = valueFont.withHeight ((float) editorHeight * valueFontHeight * suffixFontScale);
        // Shrinks the editor by the suffix plus one space in the suffix font; `jmin` keeps the
        // width from going below zero.
        width -= juce::jmin (width, (int) std::ceil (suffixFont.getStringWidthFloat (suffix)));
        width -= juce::jmin (width, (int) std::ceil (suffixFont.getStringWidthFloat (" ")));
    }

    editor->setBounds (x, y, width, editorHeight);
    editor->selectAll();
}

//==============================================================================
void SliderLabel::sliderValueChanged (juce::Slider* changed)
{
    // Text updates only for the label's own slider; the repaint happens for any slider.
    if (changed == &slider)
        setText (getValueText(), juce::dontSendNotification);
    repaint();
}

void SliderLabel::sliderHoverChanged (bool isOverSlider)
{
    slider.hovered.exchange (isOverSlider);
    // Creating the timer starts periodic text refreshes while hovered, and resetting it stops
    // them.
    if (isOverSlider)
        mouseOverUpdateTimer = std::make_unique<MouseOverUpdateTimer> (*this);
    else
        mouseOverUpdateTimer.reset();
    repaint();
}

void SliderLabel::mouseEnter (const juce::MouseEvent&)
{
    if (!isEnabled())
        return;

    hovered.exchange (true);
    slider.hovered.exchange (true);
    // Repaints the parent so the slider's hovered look updates along with the label.
    if (auto* parent = getParentComponent())
        parent->repaint();
    notifyHover (true);
}

void SliderLabel::mouseExit (const juce::MouseEvent&)
{
    if (!isEnabled())
        return;

    hovered.exchange (false);
    slider.hovered.exchange (false);
    if (auto* parent = getParentComponent())
        parent->repaint();
    notifyHover (false);
}

void SliderLabel::mouseDown (const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;

    pressed.exchange (true);
    slider.pressed.exchange (true);
    repaint();
    notifyPress (true, event.mods);

    // The value is saved before forwarding. With `keepValueOnMouseDown`, it is restored without
    // notification, so a press can't jump the slider.
    const auto valueBefore = slider.getValue();
    if (forwardMouseToSlider)
        slider.mouseDown (event.getEventRelativeTo (&slider));
    if (keepValueOnMouseDown)
        slider.setValue (valueBefore, juce::dontSendNotification);
}

void SliderLabel::mouseDrag (const juce::MouseEvent& event)
{
    // Drags reach the slider only when both forwarding flags are set; the wheel below needs only
    // `forwardDragAndWheel`.
    if (isEnabled() && forwardDragAndWheel && forwardMouseToSlider)
        slider.mouseDrag (event.getEventRelativeTo (&slider));
}

void SliderLabel::mouseUp (const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;

    pressed.exchange (false);
    slider.pressed.exchange (false);
    repaint();

    // A single click inside the label opens the editor, but not after a drag or a popup-menu
    // click. This happens before `notifyPress (false)` and before the slider gets the mouse-up.
    if (isEditableOnSingleClick() && contains (event.getPosition())
        && !(event.mouseWasDraggedSinceMouseDown() || event.mods.isPopupMenu()))
        showEditor();

    notifyPress (false, event.mods);
    if (forwardMouseToSlider)
        slider.mouseUp (event.getEventRelativeTo (&slider));
}

void SliderLabel::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled() && forwardDragAndWheel)
        slider.mouseWheelMove (event.getEventRelativeTo (&slider), wheel);
}

//==============================================================================
int SliderLabel::getVisualState() const
{
    // Editing overrides all else. Otherwise 3 is pressed, 2 hovered and 1 idle; 0 means
    // interaction states are off or the label is disabled. `paint` clamps the result to 0..3.
    if (isBeingEdited())
        return editingState;
    if (showInteractionStates && isEnabled())
        return pressed ? 3 : (hovered ? 2 : 1);
    return 0;
}

int SliderLabel::getColourIndex() const
{
    // Index 1 is hovered, 0 normal and 2 inactive.
    if (showInteractionStates && isEnabled())
        return hovered ? 1 : 0;
    return 2;
}

void SliderLabel::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, width, height);
    const auto state = juce::jlimit (0, 3, getVisualState());
    const auto colour = stateColours[(size_t) getColourIndex()];

    // Background choice: the state's drawable, then its image if at least 3 px wide, then
    // `backgroundPainter` or an outline in the state colour.
    if (const auto& drawable = stateDrawables[(size_t) state]; drawable != nullptr)
    {
        drawable->drawWithin (g, bounds, backgroundPlacement, 1.0f);
    }
    else if (const auto& image = stateImages[(size_t) state]; image.isValid() && image.getWidth() >= 3)
    {
        g.drawImage (image, bounds, backgroundPlacement);
    }
    else
    {
        g.setColour (colour);
        if (backgroundPainter)
            backgroundPainter (g, bounds);
        else if (drawOutline)
            g.drawRect (bounds, 1.0f);
    }

    auto valueX = 0.0f;
    auto valueWidth = width;

    if (suffix.isNotEmpty())
    {
        // The suffix is inactive only when `showOffAtMinimum` is set and the value is not above
        // the minimum. An inactive suffix still reserves 60% of its width but isn't drawn.
        const auto active = !(slider.showOffAtMinimum && !(slider.getValue() > slider.getMinimum()));
        const auto suffixFont = valueFont.withHeight (height * valueFontHeight * suffixFontScale);
        const auto gap = juce::jmin (width, suffixGap * width);
        const auto right = width - gap;
        const auto suffixWidth = juce::jmin (right, (active ? 1.0f : 0.6f) * suffixFont.getStringWidthFloat (suffix));
        valueWidth = right - suffixWidth;

        if (active)
        {
            g.setColour (colour);
            g.setFont (suffixFont);
            g.drawText (suffix,
                        juce::Rectangle<float> (right - suffixWidth + width * suffixOffset.x, height * suffixOffset.y,
                                                suffixWidth, height),
                        juce::Justification::left, true);
        }
    }

    if (showName)
    {
        // The name takes up to `nameWidth` of the label from the left, inset by 1% on each side.
        // Width 200 with `nameWidth` 0.3 draws the name from 2 to 58 px.
        const auto nameArea = juce::jmin (valueWidth, width * nameWidth);
        const auto inset = 0.01f * width;
        const auto right = juce::jmin (nameArea, inset);
        const auto left = juce::jmin (nameArea - right, inset);
        g.setColour (nameColour);
        g.setFont (nameFont.withHeight (height * nameFontHeight));
        g.drawText (getName(), juce::Rectangle<float> (left, 0.0f, nameArea - right - left, height), nameJustification,
                    true);
        valueX = nameArea;
        valueWidth -= nameArea;
    }

    // While editing, the text editor shows the value instead.
    if (!isBeingEdited())
    {
        g.setColour (colour);
        g.setFont (valueFont.withHeight (height * valueFontHeight));
        g.drawText (getValueText(),
                    juce::Rectangle<float> (valueX + width * valueOffset.x, height * valueOffset.y, valueWidth, height),
                    valueJustification, true);
    }

    // The overlay applies when the label is disabled or interaction states are off. It is clipped
    // to the first drawable's outline fitted into the value area.
    if (!(showInteractionStates && isEnabled()) && disabledOverlayColour != juce::Colours::transparentBlack)
    {
        if (stateDrawables[0] != nullptr)
        {
            const auto outline = stateDrawables[0]->getOutlineAsPath();
            g.reduceClipRegion (outline, outline.getTransformToScaleToFit (
                                             juce::Rectangle<float> (valueX, 0.0f, valueWidth, height), false));
        }
        g.fillAll (disabledOverlayColour);
    }
}

//==============================================================================
bool SliderLabel::isComponentEnabled() const
{
    return isEnabled();
}

juce::String SliderLabel::getComponentName() const
{
    return getName();
}

juce::Rectangle<int> SliderLabel::getComponentBounds() const
{
    return getBounds();
}
} // namespace QZ
