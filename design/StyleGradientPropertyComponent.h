#pragma once

#include "design/ColourSelectorWithSwatches.h"
#include "design/GradientBackground.h"
#include "design/MouseLambdas.h"
#include "design/StylePropertyComponent.h"

namespace Mavrel
{
/** The inspector row for gradients: an editable label with the gradient text and a gradient panel
    that opens in a call-out box when the label is pressed. The panel edits the row's working
    gradient (type, angle, stop colours, stop positions) and every change writes the whole text
    back to the edited nodes. A row destroyed while its panel is open stops listening to it, leaves
    it a copy of the gradient and closes it. Message thread only. */
class StyleGradientPropertyComponent : public StylePropertyComponent,
                                       public juce::Value::Listener,
                                       public juce::ChangeListener
{
public:
    /** The gradient panel: type box, angle slider, colour selector with the shared swatches and
        a strip that shows, selects, moves, adds and removes the stops. */
    class GradientPanel : public juce::Component
    {
    public:
        /** The stop strip: positions run from its left edge (0) to its right edge (1). */
        class GradientStopSelect : public juce::Component
        {
        public:
            explicit GradientStopSelect (GradientPanel& owner);

            /** The index of the first stop within 3 pixels of x, or -1. */
            int findStopAt (int x) const;

            void mouseMove (const juce::MouseEvent& event) override;
            void mouseDown (const juce::MouseEvent& event) override;
            void mouseDrag (const juce::MouseEvent& event) override;
            void mouseUp (const juce::MouseEvent& event) override;
            void mouseDoubleClick (const juce::MouseEvent& event) override;
            void paint (juce::Graphics& g) override;

            int selectedIndex = 0;

        private:
            float positionAt (int x) const;

            GradientPanel& owner;
            int dragIndex = -1;
        };

        explicit GradientPanel (GradientBackground& gradient);

        /** From now on the panel edits its own copy of the gradient. */
        void detachFromRow();

        GradientBackground& getGradient() noexcept { return *gradient; }

        void paint (juce::Graphics& g) override;
        void resized() override;

        juce::TextButton closeButton{"X"};
        juce::ComboBox typeBox;
        juce::Slider angleSlider{juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft};
        ColourSelectorWithSwatches selector;
        GradientStopSelect stopSelect{*this};

    private:
        GradientBackground* gradient;
        GradientBackground detachedCopy;
    };

    StyleGradientPropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node);
    ~StyleGradientPropertyComponent() override;

    void updateEditor() override;
    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;

    /** Opens the gradient panel on the working gradient. */
    void openPanel();

    juce::Label& getLabel() noexcept { return *label; }
    GradientPanel* getPanel() const noexcept { return panel.getComponent(); }
    const GradientBackground& getGradient() const noexcept { return gradient; }

private:
    void textEdited();

    juce::Label* label = nullptr;
    MouseLambdas mouseLambdas;
    juce::Component::SafePointer<GradientPanel> panel;
    GradientBackground gradient;
};
} // namespace Mavrel
