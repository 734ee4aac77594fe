// A value label with name and suffix in its four visual states: normal, hovered, pressed and
// disabled (with a grey overlay).

#include "SceneRegistry.h"
#include "widgets/SliderLabel.h"

namespace
{
// Four slider and label pairs are stacked 40 px apart, one row for each state.
class LabelStatesScene final : public juce::Component
{
public:
    LabelStatesScene()
    {
        setSize (220, 170);
        for (int i = 0; i < 4; ++i)
        {
            auto& slider = *sliders.add (std::make_unique<QZ::ThreadSafeSlider> ("Threshold"));
            slider.setRange (-60.0, 0.0, 0.1);
            // Values -12.5, -15.5, -18.5 and -21.5 make every row read differently.
            slider.setValue (-12.5 - 3.0 * i, juce::dontSendNotification);

            // Each label holds a reference to its slider, so the sliders must outlive the labels.
            auto& label = *labels.add (std::make_unique<QZ::SliderLabel> (slider, false, nullptr));
            label.suffix = "dB";
            label.suffixGap = 0.03f;
            label.showName = true;
            label.nameColour = juce::Colours::lightblue;
            label.nameWidth = 0.45f;
            label.disabledOverlayColour = juce::Colour (0x60000000);
            label.setBounds (10, 10 + 40 * i, 200, 30);
            addAndMakeVisible (label);
        }

        // The hover and press flags are set directly, since a scene has no pointer to produce
        // them.
        labels[1]->hovered = true;
        labels[2]->hovered = true;
        labels[2]->pressed = true;
        labels[3]->setEnabled (false);
        // Calling the value handler by hand makes each label take up its slider's value before it
        // is drawn.
        for (auto* label : labels)
            label->sliderValueChanged (&label->slider);
    }

    // The labels are cleared before the sliders they refer to.
    ~LabelStatesScene() override
    {
        labels.clear();
        sliders.clear();
    }

private:
    juce::OwnedArray<QZ::ThreadSafeSlider> sliders;
    juce::OwnedArray<QZ::SliderLabel> labels;
};

const KestraTools::SceneRegistration states{"value-label-states", [] { return std::make_unique<LabelStatesScene>(); }};
} // namespace
