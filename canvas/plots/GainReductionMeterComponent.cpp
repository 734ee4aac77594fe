/*
 * Shows gain reduction as a single-channel meter whose bar hangs down from 0 dB, fed by a
 * gain-reduction plot source that is picked from a menu. `listSources` gathers that menu under the
 * registry lock and sorts it with the aggregate source first. `getSettableProperties` adds the
 * source choice, smoothing, colours, range and, when another item of the same type exists, an
 * exclusive primary flag. `sourceAboutToChange` clears the primary flag on the old module and
 * `sourceChanged` sets it again from the node, so the flag follows the meter to its new source.
 */
#include "canvas/plots/GainReductionMeterComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/plots/PlotVocabulary.h"
#include "common/CanvasVocabulary.h"
#include "modules/host/gainreduction/GainReductionPlotSource.h"
#include "modules/host/node/CppFxModuleProcessor.h"

#include <algorithm>
#include <tuple>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
using FxRack::GainReductionPlotSource;

const juce::String colourGroup{"Colours"};
const juce::Colour defaultBackground{0xff000000};
const juce::Colour defaultBar{0xffffa500};

/** A menu filler of the gain-reduction sources; nothing once the builder is gone. */
Property::MenuFiller createSourceMenu (juce::WeakReference<CanvasBuilder> weakBuilder, juce::StringArray excluded)
{
    // The filler holds only a weak reference, so a menu that outlives the builder fills nothing.
    return [weakBuilder, excluded] (juce::ComboBox& comboBox)
    {
        auto* builder = weakBuilder.get();

        if (builder == nullptr)
            return;

        // Item IDs start at 1 because a JUCE ComboBox reserves ID 0 for "no selection"; each ID is
        // paired with a combo property "ID_n" that holds the registry key.
        int number = 0;

        for (const auto& [key, name] : GainReductionMeterComponent::listSources (builder->getMagicState(), excluded))
        {
            comboBox.getProperties().set ("ID_" + juce::String (++number), key);
            comboBox.addItem (name, number);
        }
    };
}
} // namespace

GainReductionMeterComponent::GainReductionMeterComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : MeterComponentBase (builderToUse, std::move (node))
{
    // Text colour of the scale numbers, offered with its own colour entry.
    addColourEntry (PlotIds::numbersColour.toString(), QZ::Meters::Display::scaleTextColourId,
                    juce::Colour (0xb2ffffff), "Numbers Colour", "Meter Colours");
    // One channel, matching `getMeterChannelCount`.
    meterHub.setNumChannels (1);
    display.setReductionMode (true);
    display.setRange (-60.0f, 0.0f, 1.5f);
    // An empty list leaves the scale with no marks.
    display.setScaleMarks ({});
}

GainReductionMeterComponent::~GainReductionMeterComponent()
{
    unbindAllSources();
}

std::vector<std::pair<juce::String, juce::String>>
GainReductionMeterComponent::listSources (Mavrel::MagicGUIState& state, const juce::StringArray& excluded)
{
    struct Entry
    {
        juce::String key, name;
        bool aggregate;
        int row, slot, band;
    };

    std::vector<Entry> entries;

    {
        // Names and positions are read while the registry can delete no source.
        const juce::ScopedLock registry (state.getRegistryLock());

        // Excluded keys and keys that no longer resolve to a source are skipped; the aggregate is
        // recognised by its registry key.
        for (const auto& key : state.getObjectIds<GainReductionPlotSource>())
            if (auto* source = state.findObject<GainReductionPlotSource> (key);
                source != nullptr && !excluded.contains (key))
                entries.push_back ({key, source->getName(), key == CanvasIds::aggregateGainReductionSource.toString(),
                                    source->rowIndex, source->slotIndex, source->bandKey});
    }

    std::stable_sort (entries.begin(), entries.end(),
                      [] (const Entry& a, const Entry& b)
                      {
                          // `!aggregate` is false only for the aggregate, so it sorts before
                          // everything; the rest order by row, then slot, band and name. For
                          // example, row 0 slot 2 comes before row 1 slot 0. The stable sort keeps
                          // registry order for full ties.
                          return std::make_tuple (!a.aggregate, a.row, a.slot, a.band, a.name)
                                 < std::make_tuple (!b.aggregate, b.row, b.slot, b.band, b.name);
                      });

    std::vector<std::pair<juce::String, juce::String>> sources;

    for (const auto& entry : entries)
        sources.emplace_back (entry.key, entry.name);

    return sources;
}

//==============================================================================
std::vector<Mavrel::SettableProperty> GainReductionMeterComponent::getSettableProperties() const
{
    auto properties = MeterComponentBase::getSettableProperties();

    // Sources already shown by the item's other inputs are left out of this menu.
    properties.emplace_back (configNode, PlotIds::input, Property::choice,
                             CanvasIds::aggregateGainReductionSource.toString(),
                             createSourceMenu (&canvasBuilder, getNamesOfOtherSources (PlotIds::input)));

    auto smoothed =
        Property::inGroup (configNode, PlotIds::smoothedPeaks, Property::toggle, false, {}, "Smoothed Peaks");
    smoothed.flags = 11;
    properties.push_back (std::move (smoothed));

    // Strength is offered while the node has no parent, while properties are being applied, or
    // once smoothing is switched on.
    if (!configNode.getParent().isValid() || isApplyingProperties() || (bool) getStyleProperty (PlotIds::smoothedPeaks))
    {
        auto strength = Property::inGroup (configNode, PlotIds::smoothedPeaksStrength, Property::number, 25, {},
                                           "Smoothed Peaks Strength");
        strength.description = "Sets the strength of the smoothed peaks effect in percent. 0% means no smoothing, "
                               "100% means maximum smoothing.";
        properties.push_back (std::move (strength));
    }

    properties.push_back (
        Property::inGroup (configNode, CanvasIds::backgroundColour, Property::colour, "Black", colourGroup));
    properties.push_back (
        Property::inGroup (configNode, PlotIds::meterColour, Property::colour, "Orange", colourGroup));
    properties.push_back (
        Property::inGroup (configNode, PlotIds::displayNumbers, Property::multiList, {}, {}, "Display Numbers"));
    properties.push_back (
        Property::inGroup (configNode, PlotIds::normalFontSize, Property::number, 0.8, {}, "Font Size"));
    properties.push_back (Property::inGroup (configNode, PlotIds::minimum, Property::number, -65, {}));
    properties.push_back (Property::inGroup (configNode, PlotIds::maximum, Property::number, 0, {}));
    properties.push_back (Property::inGroup (configNode, PlotIds::skew, Property::number, 1, {}));

    if (configNode.isValid() && canvasBuilder.findNodeOfSameType (configNode).isValid())
    {
        // Switching one meter on switches every other off first, in one undoable step.
        auto clearOthers = [weakBuilder = juce::WeakReference<CanvasBuilder> (&canvasBuilder)] (const juce::var& value)
        {
            auto* builder = weakBuilder.get();

            if (builder == nullptr || !(bool) value || builder->getRootItem() == nullptr)
                return;

            auto* undo = builder->getUndoManager();

            // Clears the flag on every item that still carries it, recording each change in the
            // builder's undo manager. The loop stops if a write leaves the flag set, so the same
            // item cannot be found again and again.
            while (auto* item = builder->getRootItem()->findItemWithProperty (PlotIds::primaryReductionMeter, true))
            {
                auto node = item->getConfigNode();
                node.setProperty (PlotIds::primaryReductionMeter, false, undo);

                if (node[PlotIds::primaryReductionMeter] == juce::var (true))
                    break;
            }
        };

        properties.push_back (Property::withValueFunction (
            Property::inGroup (configNode, PlotIds::primaryReductionMeter, Property::toggle, false, {}),
            std::move (clearOthers), false, true));
    }

    return properties;
}

void GainReductionMeterComponent::update (const juce::Identifier& key)
{
    // A change to the primary flag reruns `sourceChanged`, which pushes the node's flag to the
    // module.
    if (key == CanvasIds::backgroundColour || key == PlotIds::meterColour)
        applyColours();
    else if (key == PlotIds::primaryReductionMeter)
        sourceChanged ({});
    else if (!updateSmoothing (key))
        MeterComponentBase::update (key);
}

void GainReductionMeterComponent::applyColours()
{
    const auto& stylesheet = builder.getStylesheet();
    const auto colourOf = [&] (const juce::Identifier& key, juce::Colour fallback)
    {
        const auto text = getStyleProperty (key).toString();
        // An empty style value keeps the built-in colour; anything else is parsed by the
        // stylesheet.
        return text.isEmpty() ? fallback : stylesheet.parseColour (text);
    };

    using Display = QZ::Meters::Display;
    display.setColour (Display::lowColourId, colourOf (PlotIds::meterColour, defaultBar));
    // Mid and high are transparent, so the whole bar is drawn in the single meter colour.
    display.setColour (Display::midColourId, juce::Colours::transparentBlack);
    display.setColour (Display::highColourId, juce::Colours::transparentBlack);
    display.setColour (Display::trackColourId, colourOf (CanvasIds::backgroundColour, defaultBackground));
    // The scale's colour stays the "NumbersColour" entry's.
}

//==============================================================================
void GainReductionMeterComponent::sourceAboutToChange (const juce::Identifier&)
{
    // Runs while the old source is still bound, so the flag is cleared on the module the meter is
    // leaving.
    setModulePrimary (false);
}

void GainReductionMeterComponent::sourceChanged (const juce::Identifier& key)
{
    MeterComponentBase::sourceChanged (key);
    // The base rebinds first, so `getBoundSource` now gives the new source.
    setModulePrimary ((bool) getStyleProperty (PlotIds::primaryReductionMeter));
}

void GainReductionMeterComponent::setModulePrimary (bool shouldBePrimary)
{
    // The source, its module and the parameter stay alive while the registry lock is held.
    const juce::ScopedLock registry (getCanvasState().getRegistryLock());
    auto* source = dynamic_cast<GainReductionPlotSource*> (getBoundSource (PlotIds::input));
    // A source whose owner is not a `CppFxModuleProcessor`, or a module without a gain-reduction
    // parameter, leaves nothing to set.
    auto* module = source != nullptr ? dynamic_cast<FxRack::CppFxModuleProcessor*> (source->owner) : nullptr;

    if (auto* parameter = module != nullptr ? module->getGainReductionParameter() : nullptr)
        parameter->setPrimary (shouldBePrimary);
}
} // namespace Tessavon::Pellomir
