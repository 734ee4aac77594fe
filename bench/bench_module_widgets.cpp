/*
 * Times painting two module-editor widgets into offscreen images. Knob pairs a rotary
 * ModuleThreadSafeSlider with its own SliderLAF. Twenty-four knobs sit in a 6 x 4 grid on a panel
 * that is painted whole in each iteration. The macro case finds the plug-in's first MacroParameter
 * and gives it a 255-character name. It then nests a slider assigned to that macro inside two
 * editors and paints only the slider's overlay, skipping if the overlay is missing or not showing
 * that name.
 */
#include "moduleeditor/editor/ModuleAssignedToMacroOverlay.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "parameters/MacroParameter.h"
#include "plugin/HaldrinProcessor.h"

#include <benchmark/benchmark.h>

// The module editor's widgets: painting 24 module knobs (60 x 60, each with its own look), and
// painting a macro overlay whose macro has a 255-character name, which the overlay shortens
// character by character until it fits.

namespace ModuleWidgetsBench
{
namespace
{
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::ModuleThreadSafeSlider;
using Tessavon::FxRack::ModuleUiElementInfo;

ModuleUiElementInfo describeKnob()
{
    ModuleUiElementInfo info;
    // The knob is marked valid, available, visible and shown in the layout, with a maximum of 1.
    info.isValid = info.isAvailable = info.isVisible = info.isShownInLayout = true;
    info.name = info.label = info.parameterId = "drive";
    info.maximum = 1.0;
    info.widgetKind = ModuleUiElementInfo::slider;
    return info;
}

/** A module knob with its own element look, as the editor builds it. */
struct Knob
{
    Knob (double value, juce::Rectangle<int> bounds)
    {
        slider.setLookAndFeel (&look);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The rotary arc runs from 3.9 to 8.7 radians, with a stop at each end.
        slider.setRotaryParameters (3.9f, 8.7f, true);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setBounds (bounds);
    }

    // Clears the slider's look before the members are torn down, so the slider holds no pointer to
    // the look while they are destroyed.
    ~Knob() { slider.setLookAndFeel (nullptr); }

    Tessavon::FxRack::SliderLAF look{describeKnob(), CategoryColourScheme::forCategory ("Dynamics")};
    ModuleThreadSafeSlider slider{"drive", describeKnob()};
};

void PaintTwentyFourKnobs (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::Component panel;
    panel.setSize (6 * 60, 4 * 60);
    std::vector<std::unique_ptr<Knob>> knobs;

    for (int i = 0; i < 24; ++i)
    {
        // Values of i / 23 spread the 24 knobs from 0 to 1, and knob 13 sits at x 60, y 120 in the
        // 360 x 240 panel.
        knobs.push_back (std::make_unique<Knob> (i / 23.0, juce::Rectangle<int> (60 * (i % 6), 60 * (i / 6), 60, 60)));
        panel.addAndMakeVisible (knobs.back()->slider);
    }

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (30, 30));
    }
}
BENCHMARK (PaintTwentyFourKnobs)->Unit (benchmark::kMicrosecond);

/** Stands for a processor's editor: the plug-in's, and inside it the module editor's. */
struct ProcessorEditor final : juce::AudioProcessorEditor
{
    explicit ProcessorEditor (juce::AudioProcessor& processor)
        : juce::AudioProcessorEditor (processor)
    {
    }
};

void PaintMacroOverlayWithALongName (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Tessavon::HaldrinProcessor processor;
    Tessavon::MacroParameter* macro = nullptr;

    for (auto* parameter : processor.getParameters())
        if ((macro = dynamic_cast<Tessavon::MacroParameter*> (parameter)) != nullptr)
            break;

    if (macro == nullptr)
    {
        state.SkipWithError ("the plug-in has no macro parameter");
        return;
    }

    // Twenty-four copies of the eleven-character phrase give 264 characters, which are cut to 255.
    macro->setName (juce::StringArray (juce::String::repeatedString ("Macro name ", 24).substring (0, 255)));
    ProcessorEditor pluginEditor (processor);
    ProcessorEditor moduleEditor (processor);
    pluginEditor.addAndMakeVisible (moduleEditor);
    ModuleThreadSafeSlider slider ("drive", describeKnob());
    moduleEditor.addAndMakeVisible (slider);
    slider.assignedToMacro = true;
    // The macro index is the number at the end of the parameter ID.
    slider.macroIndex = macro->getParameterID().getTrailingIntValue();
    slider.updateMacroOverlay();
    slider.setBounds (0, 0, 120, 60);
    auto* overlay = dynamic_cast<Tessavon::FxRack::ModuleAssignedToMacroOverlay*> (slider.overlay.get());

    // A 255-character result from getName (255) shows the long name was kept in full.
    if (overlay == nullptr || overlay->getMacroParameter() != macro || macro->getName (255).length() != 255)
    {
        state.SkipWithError ("the overlay does not show the long name");
        return;
    }

    // The image is sized from the overlay only after the slider's bounds have been set.
    juce::Image image (juce::Image::ARGB, overlay->getWidth(), overlay->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        overlay->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (PaintMacroOverlayWithALongName)->Unit (benchmark::kMicrosecond);
} // namespace
} // namespace ModuleWidgetsBench
