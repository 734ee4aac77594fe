/*
 * Builds a slider item around an AutoOrientationSlider that draws from a rotary or a linear
 * picture set, whichever getAssetSet picks for the current orientation. Node changes reach update,
 * which routes picture keys to the sets and turns the drag weight and angles into slider settings.
 * updateParameter rebinds the slider through a slider attachment from the canvas state and watches
 * the bound macro, so deleting the macro drops the binding. A style change refreshes the inspector
 * of a selected node, because getSettableProperties lists different entries for each orientation.
 */
#include "canvas/items/SliderComponentBase.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/Menu.h"
#include "canvas/items/ParameterProperty.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

const juce::String sliderGroup{"Slider"};
constexpr float degreesToRadians = 0.017453292f;
constexpr float fullTurn = 6.2831855f;

// Four background states, four handle states and the mask; built once and shared by both sets.
const juce::StringArray& sliderSlotLabels()
{
    static const juce::StringArray labels{"Background",          "Background Over", "Background Down",
                                          "Background Disabled", "Handle",          "Handle Over",
                                          "Handle Down",         "Handle Disabled", "Mask"};
    return labels;
}

} // namespace

SliderComponentBase::SliderComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , fillTypes ({{"None", 0}, {"Fill Left", 1}, {"Fill Right", 2}, {"Fill Centre", 3}, {"Fill Custom Value", 4}})
{
    constexpr auto parts = AssetSet::firstPicture | AssetSet::secondPicture | AssetSet::mask;
    linearAssets = createAssetSet (parts, CanvasTexts::assetsLinear);
    rotaryAssets = createAssetSet (parts, CanvasTexts::assetsRotary);

    setComponentID ("Slider");
    addAndMakeVisible (slider);
    // SliderListSliderComponent overwrites this after this constructor returns.
    expectedParameterKind = continuousKind;

    linearAssets->setSlotLabels (sliderSlotLabels());
    rotaryAssets->setSlotLabels (sliderSlotLabels());
    rotaryAssets->setBuiltInDefaults ({{"NormalImageA", "Rotary_Default_Background_svg"},
                                       {"NormalImageB", "Rotary_Default_Handle_svg"},
                                       {"Mask", "Rotary_Default_Mask_svg"}});
    linearAssets->setBuiltInDefaults ({{"NormalImageA", "Linear_Default_Background_svg"},
                                       {"NormalImageB", "Linear_Default_Handle_svg"},
                                       {"Mask", "Linear_Default_Mask_svg"}},
                                      Asset::horizontal);

    addColourEntry (CanvasIds::fillColour.toString(), juce::Slider::rotarySliderFillColourId, {},
                    CanvasIds::fillColour.toString(), sliderGroup);
    slider.addStyleListener (this);
}

SliderComponentBase::~SliderComponentBase()
{
    // Unregistered first, so no style callback reaches an item being torn down; the attachment is
    // released while the slider it drives still exists.
    slider.removeStyleListener (this);
    rotaryAssets = nullptr;
    linearAssets = nullptr;
    attachment.reset();
}

void SliderComponentBase::parentHierarchyChanged()
{
    // A new parent can bring a different inherited look-and-feel, so the layout is refreshed.
    lookAndFeelChanged();
    slider.setScrollWheelEnabled (true);
}

void SliderComponentBase::lookAndFeelChanged()
{
    slider.resized();
    repaint();
}

//==============================================================================
std::vector<Mavrel::SettableProperty> SliderComponentBase::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();

    properties.push_back (createParameterProperty (*this));

    // Id 0, "None", shows while nothing is picked and is not itself listed.
    Property fillType (configNode, CanvasIds::fillType, Property::choice, {}, Menu::createLambda (fillTypes, 0));
    fillType.displayName = "Fill Type";
    properties.push_back (std::move (fillType));
    properties.push_back (
        Property::inGroup (configNode, CanvasIds::fillValue, Property::number, {}, {}, "Custom fill Value"));

    const auto filmstrip = (bool) getStyleProperty (CanvasIds::useFilmstrips);
    const auto linear = slider.isLinear();
    // For a node with no parent, or while all properties are being applied, the entries of every
    // orientation are listed.
    const auto all = !configNode.getParent().isValid() || isApplyingProperties();

    // E.g. a linear fader without a filmstrip lists only the linear pictures; a rotary knob with a
    // filmstrip lists only the drag weight.
    if (all || (!filmstrip && !linear))
    {
        rotaryAssets->appendSettableProperties (properties, configNode);
        properties.push_back (Property::inGroup (configNode, CanvasIds::startAngle, Property::number, -138.0, {}, {}));
        properties.push_back (Property::inGroup (configNode, CanvasIds::endAngle, Property::number, 138.0, {}, {}));
    }

    if (all || !linear)
    {
        auto weight =
            Property::inGroup (configNode, CanvasIds::dragSensitivity, Property::number, 50.0, {}, "Drag Weight");
        weight.description = "Higher values make the slider less sensitive to mouse drags";
        properties.push_back (std::move (weight));
    }

    if (all || (linear && !filmstrip))
        linearAssets->appendSettableProperties (properties, configNode);

    return properties;
}

void SliderComponentBase::update (const juce::Identifier& property)
{
    // The rotary set is asked first; a key that either set takes ends the update.
    if (updateAssetFromProperty (rotaryAssets, property, {}) || updateAssetFromProperty (linearAssets, property, {}))
        return;

    if (property == CanvasIds::dragSensitivity)
        slider.setMouseDragSensitivity (dragDistanceFor (getStyleNumber (CanvasIds::dragSensitivity)));
    else if (property == CanvasIds::startAngle || property == CanvasIds::endAngle)
        readAngles();
}

int SliderComponentBase::dragDistanceFor (double sensitivity)
{
    auto proportion = juce::jlimit (0.0f, 1.0f, (float) juce::jlimit (0.0, 100.0, sensitivity) / 100.0f);

    // The skew that puts 250 pixels at the centre of 25 ... 4000.
    if (proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / 0.24137345f);

    return juce::roundToInt (proportion * 3975.0f + 25.0f);
}

std::pair<float, float> SliderComponentBase::rotaryRangeFor (double startDegrees, double endDegrees)
{
    // Whole turns are added in one step, so that no angle, however large, takes long; angles
    // beyond any sweep lose their whole turns first, so that none turns infinite in floats.
    const auto withinTurns = [] (double degrees)
    { return std::abs (degrees) > 1.0e6 ? std::fmod (degrees, 360.0) : degrees; };

    // E.g. -138 and 138 degrees: the start, -2.4086 rad, becomes 3.8746 (222 degrees); the end,
    // 2.4086, lies 1.4660 behind it and becomes 8.6918 (498 degrees), a sweep of 276 degrees.
    auto start = (float) withinTurns (startDegrees) * degreesToRadians;
    auto end = (float) withinTurns (endDegrees) * degreesToRadians;

    if (start < 0.0f)
    {
        // Only a negative start is wrapped; fmod leaves it within one turn below zero before the
        // loop lifts it.
        start = std::fmod (start, fullTurn);

        while (start < 0.0f)
            start += fullTurn;
    }

    if (end < start)
    {
        // Keeping only the part of the gap below one turn lets an end many turns behind take as
        // few loop steps as a near one.
        const auto behind = std::fmod (start - end, fullTurn);
        end = start - behind;

        while (end < start)
            end += fullTurn;
    }

    return {start, end};
}

void SliderComponentBase::readAngles()
{
    const auto [start, end] =
        rotaryRangeFor (getStyleNumber (CanvasIds::startAngle), getStyleNumber (CanvasIds::endAngle));
    // True makes the knob stop at both ends instead of wrapping past them.
    slider.setRotaryParameters (start, end, true);
}

//==============================================================================
AssetSet::Ptr SliderComponentBase::getAssetSet()
{
    return slider.isLinear() ? linearAssets : rotaryAssets;
}

void SliderComponentBase::updateParameter (const juce::String& parameterId)
{
    // The old binding and its watch go before any rebinding, so an empty id leaves the slider
    // unbound.
    attachment.reset();
    macroWatch.stop();

    if (parameterId.isEmpty())
        return;

    attachment = getCanvasState().createSliderAttachment (parameterId, slider);

    // A failed attachment is not watched.
    if (attachment != nullptr)
        macroWatch.follow (getCanvasState().getParameter (parameterId));
}

void SliderComponentBase::assetsUpdated()
{
    if (usesFilmstrip())
    {
        const auto image = getFilmstripImage();
        // A strip wider than it is tall holds its frames side by side, e.g. 12 frames of 64 x 64
        // in a 768 x 64 image.
        slider.setFilmStrip (image, getNumFilmstripFrames(), image.getWidth() > image.getHeight(),
                             isFilmstripFlipped());
    }
    else
    {
        slider.clearFilmStrip();
    }

    slider.resized();
}

void SliderComponentBase::sliderStyleChanged (Mavrel::AutoOrientationSlider&, juce::Slider::SliderStyle)
{
    // Only a selected node's inspector needs the entries of the new orientation.
    if (configNode.isValid() && canvasBuilder.getSelectedNodes().contains (configNode))
        canvasBuilder.updateSelectedNode (true);
}
} // namespace Tessavon::Pellomir
