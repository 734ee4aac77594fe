// Canvas controls: knobs, horizontal and vertical faders with each value fill, knobs drawn from a
// filmstrip, a button in each of its eight states, and the bypass, gain-link and GUI-state
// buttons off and on.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/items/ButtonComponentBase.h"
#include "canvas/items/SliderComponentBase.h"

namespace ControlScenes
{
namespace
{
using KestraTools::CanvasScene;
using Tessavon::Pellomir::ButtonComponentBase;
using Tessavon::Pellomir::SliderComponentBase;

/** Sets every slider of the scene to the values in turn, from 0 ... 1. */
void setSliderValues (CanvasScene& scene, const std::vector<double>& values)
{
    size_t i = 0;

    for (auto* item : scene.findItems<SliderComponentBase>())
    {
        auto& slider = item->getSlider();
        slider.setRange (0.0, 1.0);
        slider.setValue (values[i++ % values.size()], juce::dontSendNotification);
    }
}

// Fill types 1 to 4 in columns (from the minimum, to the maximum, from the centre, from 0.25):
// knobs, horizontal faders and vertical faders, every one at 0.75.
const KestraTools::SceneRegistration sliderFills{
    "controls-slider-fill-types", []
    {
        auto scene = std::make_unique<CanvasScene> (
            400, 230,
            [] (juce::ValueTree& root)
            {
                for (int type = 1; type <= 4; ++type)
                {
                    const juce::NamedValueSet keys{{"FillType", type},
                                                   {"FillValue", 0.25},
                                                   {"Fill Colour", "99eca72c"},
                                                   {"StartAngle", -138},
                                                   {"EndAngle", 138}};
                    const auto x = 100 * (type - 1);
                    KestraTools::appendDesignNode (root, "Slider", {x + 20, 10, 60, 60}, keys);
                    KestraTools::appendDesignNode (root, "Slider", {x + 10, 90, 80, 20}, keys);
                    KestraTools::appendDesignNode (root, "Slider", {x + 40, 125, 20, 95}, keys);
                }
            });

        setSliderValues (*scene, {0.75});
        return scene;
    }};

/** A 32-frame knob filmstrip, frames side by side: a ring with a pointer that turns through 270°. */
juce::MemoryBlock knobStrip()
{
    constexpr int frames = 32, size = 48;
    juce::Image image (juce::Image::ARGB, frames * size, size, true);
    juce::Graphics g (image);

    for (int i = 0; i < frames; ++i)
    {
        const auto area = juce::Rectangle<float> ((float) (i * size), 0.0f, (float) size, (float) size).reduced (4.0f);
        g.setColour (juce::Colour (0xff2b2f36));
        g.fillEllipse (area);
        g.setColour (juce::Colour (0xffeca72c));
        const auto angle = juce::degreesToRadians (-135.0f + 270.0f * (float) i / (float) (frames - 1));
        const auto centre = area.getCentre();
        g.drawLine ({centre, centre.getPointOnCircumference (area.getWidth() * 0.4f, angle)}, 3.0f);
    }

    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return block;
}

// Four knobs of one filmstrip at 0, 1/3, 2/3 and 1; the last one's strip read backwards.
const KestraTools::SceneRegistration sliderFilmstrip{
    "controls-slider-filmstrip", []
    {
        juce::String strip;
        auto scene = std::make_unique<CanvasScene> (
            260, 80,
            [&strip] (juce::ValueTree& root)
            {
                for (int i = 0; i < 4; ++i)
                    KestraTools::appendDesignNode (
                        root, "Slider", {10 + 62 * i, 10, 56, 56},
                        {{"UseFilmstrips", true}, {"Filmstrip", strip}, {"FlipFilmstrip", i == 3}});
            },
            [&strip] (Tessavon::Pellomir::CanvasState& state)
            {
                const auto bytes = knobStrip();
                strip =
                    state
                        .storeAsset (new Tessavon::Pellomir::Asset (bytes.getData(), bytes.getSize(), "knob", 0, false))
                        ->getContentHash();
            });

        setSliderValues (*scene, {0.0, 1.0 / 3.0, 2.0 / 3.0, 0.25});
        return scene;
    }};

/** Forces a button item into a state 0 ... 7: off normal, over, down, disabled, then on. */
void showState (ButtonComponentBase& item, int state)
{
    auto& button = item.getButton();
    button.setToggleState (state >= 4, juce::dontSendNotification);
    item.setEnabled (state % 4 != 3);
    const juce::Button::ButtonState states[] = {juce::Button::buttonNormal, juce::Button::buttonOver,
                                                juce::Button::buttonDown, juce::Button::buttonNormal};
    button.setState (states[state % 4]);
}

// The built-in button in its eight states, captioned: off normal, over, down, disabled, then on.
const KestraTools::SceneRegistration buttonStates{
    "controls-button-states", []
    {
        const juce::StringArray captions{"Off", "Over", "Down", "Disabled", "On", "On Over", "On Down", "On Dis."};
        auto scene = std::make_unique<CanvasScene> (400, 110,
                                                    [&captions] (juce::ValueTree& root)
                                                    {
                                                        for (int state = 0; state < 8; ++state)
                                                            KestraTools::appendDesignNode (
                                                                root, "Button",
                                                                {10 + 96 * (state % 4), 5 + 52 * (state / 4), 90, 48},
                                                                {{"version-added", 7694},
                                                                 {"DrawText", true},
                                                                 {"text", captions[state]},
                                                                 {"FontSize", 12.0},
                                                                 {"text-colour-on", "ff141619"}});
                                                    });

        int state = 0;
        for (auto* item : scene->findItems<ButtonComponentBase>())
            showState (*item, state++);

        return scene;
    }};

// The bypass, gain-link and GUI-state buttons, off above and on below; the GUI-state button
// captions its state.
const KestraTools::SceneRegistration stateButtons{
    "controls-state-buttons", []
    {
        auto scene = std::make_unique<CanvasScene> (
            220, 130,
            [] (juce::ValueTree& root)
            {
                for (int on = 0; on < 2; ++on)
                {
                    const auto y = 10 + 60 * on;
                    KestraTools::appendDesignNode (root, "BypassButton", {10, y, 48, 48}, {{"version-added", 7694}});
                    // Each link button on a value of its own, so that one can show "off" and one "on".
                    KestraTools::appendDesignNode (
                        root, "InOutGainLinkButton", {80, y + 8, 32, 32},
                        {{"version-added", 7694}, {"property", "scene:link" + juce::String (on)}});
                    KestraTools::appendDesignNode (root, "GuiButtonComponent", {130, y, 80, 48},
                                                   {{"version-added", 7694},
                                                    {"DrawText", true},
                                                    {"FontSize", 14.0},
                                                    {"GuiItemState", on == 1 ? "On" : "Off"}});
                }
            });

        auto buttons = scene->findItems<ButtonComponentBase>();

        for (size_t i = 0; i < buttons.size(); ++i)
            if (i >= buttons.size() / 2)
                buttons[i]->getButton().setToggleState (true, juce::dontSendNotification);

        return scene;
    }};
} // namespace
} // namespace ControlScenes
