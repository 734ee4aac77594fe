/*
 * Builds the oscilloscope's editor entries: the common GuiItem entries, one block per input, the
 * assets, the display options and the timing. When the node has no parent or properties are being
 * applied, every entry is listed. Otherwise, an input's colour, strength and zero-line entries
 * appear only once its source holds a value. The display time and time signature entries follow
 * the Sync to BPM toggle. Entries whose edits change what is listed carry
 * refreshSelectionAfterEdit.
 */
#include "canvas/CanvasBuilder.h"
#include "canvas/items/Menu.h"
#include "canvas/plots/OscilloscopeComponent.h"
#include "canvas/plots/SendSourceProperty.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
namespace Ids = CanvasIds;

// Fills in display name, group and tooltip on top of the Property constructor. The menu stays
// empty except for choice entries.
Property makeEntry (const juce::ValueTree& node, const juce::Identifier& key, Property::PropertyType type,
                    const juce::var& defaultValue, const juce::String& displayName, const juce::String& group,
                    const juce::String& tooltip, Property::MenuFiller menu = {})
{
    Property entry (node, key, type, defaultValue, std::move (menu));
    entry.displayName = displayName;
    entry.group = group;
    entry.tooltip = tooltip;
    return entry;
}

/** The keys of one input's block. */
struct InputBlock
{
    // The source key and the default its entry starts with.
    juce::Identifier source;
    juce::var sourceDefault;
    juce::String displayName, group;
    // The key of the trace colour and its default ARGB text.
    juce::Identifier colour;
    juce::var colourDefault;
    juce::Identifier strength, zeroLine;
};

// Both input blocks share these tooltips.
const juce::String colourTip{"The colour of the waveform for this input channel."};
const juce::String strengthTip{"The strength of the line for this input channel. A value of 1.0 is normal, lower "
                               "values will make the line thinner, higher values will make it thicker."};
const juce::String zeroLineTip{"Whether to draw a horizontal line at zero for this input channel."};
} // namespace

std::vector<Mavrel::SettableProperty> OscilloscopeComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    const auto& node = configNode;
    // listAll: the node has no parent, or properties are being applied.
    const auto listAll = !node.getParent().isValid() || isApplyingProperties();

    // A style value that converts to non-empty text counts as set.
    const auto holds = [&] (const juce::Identifier& key) { return getStyleProperty (key).toString().isNotEmpty(); };
    // Time signature entries are listed when sync is on, or when every entry is listed.
    const auto sync = listAll || (bool) getStyleProperty (Ids::syncToBpm);

    // Input starts as "RackOutputSource", while Input2 starts empty. Input2's colour, strength and
    // zero-line entries therefore stay hidden until a source is chosen.
    const InputBlock blocks[] = {
        {PlotIds::input, "RackOutputSource", "Input", "Layer 1", Ids::inputColour, "ff008000", Ids::lineStrength,
         Ids::drawZeroLine},
        {Ids::input2, "", "Input 2", "Layer 2", Ids::inputColour2, "ff0000ff", Ids::lineStrength2, Ids::drawZeroLine2},
    };

    for (const auto& block : blocks)
    {
        auto source = createSendSourceProperty (*this, block.sourceDefault, block.source);
        source.displayName = block.displayName;
        source.group = block.group;
        // Choosing a source rebuilds the selection, so the input's other entries appear or
        // disappear straight away.
        source.flags |= Property::refreshSelectionAfterEdit;
        properties.push_back (std::move (source));

        if (!listAll && !holds (block.source))
            continue;

        properties.push_back (
            makeEntry (node, block.colour, Property::colour, block.colourDefault, "Colour", block.group, colourTip));
        properties.push_back (
            makeEntry (node, block.strength, Property::number, 1.0, "Line Strength", block.group, strengthTip));
        properties.push_back (
            makeEntry (node, block.zeroLine, Property::toggle, true, "Draw Zero Line", block.group, zeroLineTip));
    }

    properties.push_back (makeEntry (node, Ids::backgroundAsset, Property::asset, {}, "Background Asset", "Assets",
                                     "The background image for the oscilloscope."));
    // Each asset entry's texts hold the file-name patterns for its picker.
    properties.back().texts = {"*.png", "*.jpg"};
    properties.push_back (makeEntry (node, Ids::maskAsset, Property::asset, {}, "Mask Asset", "Assets",
                                     "The mask asset for the oscilloscope. This can be of type svg."));
    properties.back().texts = {"*.svg"};
    properties.push_back (makeEntry (node, Ids::shineAsset, Property::asset, {}, "Overlay Asset", "Assets",
                                     "The shine asset for the oscilloscope. This can be of type svg, png or jpg."));
    properties.back().texts = {"*.png", "*.jpg"};

    // The choice values 1 and 3 match update's mapping to widget modes 0 and 2.
    properties.push_back (makeEntry (node, Ids::displayMode, Property::choice, 1, "Display Mode", {},
                                     "The display mode of the oscilloscope. Free: moves content from right to left. "
                                     "Static: keep content in place until overwritten by new data from left.",
                                     Menu::createLambda ({{"Free", 1}, {"Static", 3}}, 0)));
    properties.push_back (makeEntry (node, Ids::revealDisplayMode, Property::toggle, false, "Reveal Display Mode", {},
                                     "If enabled, the display mode will be visible as a list in the UI."));
    properties.push_back (
        makeEntry (node, Ids::splitLineStereo, Property::toggle, false, "Split Line Stereo", {},
                   "If enabled, the oscilloscope will display the left and right channels as separate lines."));
    properties.push_back (makeEntry (node, Ids::absoluteWaveform, Property::toggle, false, "Absolute Waveform", {},
                                     "If enabled, the oscilloscope will display the absolute value of the waveform. "
                                     "This is useful for visualizing control signals or other non-audio data."));
    properties.push_back (makeEntry (node, Ids::revealAbsoluteWaveform, Property::toggle, false,
                                     "Reveal Absolute Waveform", {},
                                     "If enabled, the absolute waveform will be visible as a button in the UI."));
    properties.push_back (makeEntry (node, Ids::syncToBpm, Property::toggle, false, "Sync to BPM", {},
                                     "If enabled, the oscilloscope will sync to the BPM of the host. This will also "
                                     "enable the time signature settings."));
    // Toggling sync rebuilds the selection, swapping the display time entry for the time signature
    // entries.
    properties.back().flags |= Property::refreshSelectionAfterEdit;

    // The display time is listed when sync is off. When every entry is listed, both the display
    // time and the time signature entries are shown.
    if (listAll || !(bool) getStyleProperty (Ids::syncToBpm))
        properties.push_back (makeEntry (node, Ids::displayTime, Property::number, 8.0, "Display Time (s)", {},
                                         "The time in seconds that the oscilloscope will display."));

    if (sync)
    {
        properties.push_back (
            makeEntry (node, Ids::timeSignature, Property::choice, "1/4", "Time Signature", {},
                       "The time signature of the oscilloscope. This will be used to sync the display to the BPM "
                       "of the host.",
                       builder.createChoicesMenuLambda ({"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"})));
        properties.push_back (makeEntry (node, Ids::revealTimeSignature, Property::toggle, false,
                                         "Reveal Time Signature", {},
                                         "If enabled, the time signature will be visible as a list in the UI."));
    }

    // The default goes through float first, so the stored value is 0.005 rounded to float
    // precision.
    properties.push_back (
        makeEntry (node, Ids::ampRampLength, Property::number, (double) 0.005f, "Amp Ramp Length (s)", {},
                   "The time in seconds that the oscilloscope will use to ramp the amplitude of the waveform."));
    // The entry defaults to 1, and update clamps whatever is entered to 1..8.
    properties.push_back (makeEntry (node, Ids::oversampling, Property::number, 1, "Oversampling", {},
                                     "The oversampling factor for the oscilloscope. Higher values will increase the "
                                     "resolution of the waveform, but also increase CPU usage."));
    return properties;
}
} // namespace Tessavon::Pellomir
