#pragma once

#include "design/ColourSelectorWithSwatches.h"
#include "design/MouseLambdas.h"
#include "design/StylePropertyComponent.h"

namespace Mavrel
{
/** The inspector row for colours: an editable label that shows the colour text on the colour
    itself and tidies typed hexadecimal colours, and a colour panel with the shared swatches that
    opens in a call-out box when the label or the row is pressed. A row destroyed while its panel
    is open stops listening to it and closes it. Message thread only. */
class StyleColourPropertyComponent : public StylePropertyComponent,
                                     public juce::Value::Listener,
                                     public juce::ChangeListener
{
public:
    /** The colour panel: a close button above a colour selector with swatches. */
    class ColourPanel : public juce::Component
    {
    public:
        using ColourSelectorWithSwatches = Mavrel::ColourSelectorWithSwatches;

        explicit ColourPanel (juce::Colour colour);

        void resized() override;

        juce::TextButton closeButton{"X"};
        ColourSelectorWithSwatches selector;
    };

    StyleColourPropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node);
    ~StyleColourPropertyComponent() override;

    /** Tidies a typed colour: "ff0000" gives "#FFFF0000", " 0x80ff0000 " gives "#80FF0000"; palette
        references, names and hexadecimal texts of other lengths stay as they are. */
    static juce::String normaliseColourText (const juce::String& text);

    /** Black text on a bright background, white on a dark one. */
    static juce::Colour contrastingTextColour (juce::Colour background);

    void updateEditor() override;
    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    /** Opens the colour panel on the label's colour. */
    void openPanel();

    juce::Label& getLabel() noexcept { return *label; }
    ColourPanel* getPanel() const noexcept { return panel.getComponent(); }
    juce::TextButton& getPaletteButton() noexcept { return paletteButton; }

private:
    void textEdited();
    void showPreview (const juce::String& normalisedText);
    void showPaletteMenu();

    juce::Label* label = nullptr;
    MouseLambdas mouseLambdas;
    juce::Component::SafePointer<ColourPanel> panel;
    juce::TextButton paletteButton{"V"};
};
} // namespace Mavrel
