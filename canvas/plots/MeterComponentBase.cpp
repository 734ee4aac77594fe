/*
 * The base shared by the level and gain-reduction meters. On the message thread it turns style
 * keys into display settings and channel atomics, and sizes a two-channel intake buffer. On the
 * pushing thread, receiveBlock copies each block into the intake, drops blocks that hold
 * non-finite samples, mixes the signal to the configured channel count and pushes a view of it to
 * the meter hub, whose display draws it. The intake spin lock separates the two threads:
 * sizeIntake waits for it, while receiveBlock only tries it and drops the block when the lock is
 * busy.
 */
#include "canvas/plots/MeterComponentBase.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ItemGroupTemplate.h"
#include "canvas/plots/PlotVocabulary.h"
#include "common/CanvasVocabulary.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;

// Maps each "Numbers Placement" name to the flags stored in display.scalePosition. Some entries
// are sums of others, e.g. "centred" 36 = xMid 4 + yMid 32, and "doNotResize" 768 = 256 + 512. The
// table is built once on first use.
const std::vector<std::pair<juce::String, int>>& placementTable()
{
    static const std::vector<std::pair<juce::String, int>> table{{"xLeft", 1},
                                                                 {"xRight", 2},
                                                                 {"xMid", 4},
                                                                 {"yTop", 8},
                                                                 {"yBottom", 16},
                                                                 {"yMid", 32},
                                                                 {"stretchToFit", 64},
                                                                 {"fillDestination", 128},
                                                                 {"onlyReduceInSize", 256},
                                                                 {"onlyIncreaseInSize", 512},
                                                                 {"doNotResize", 768},
                                                                 {"centred", 36}};
    return table;
}

// Labels for the nine picture slots of the meter's asset set, in slot order.
const juce::StringArray& meterSlotLabels()
{
    static const juce::StringArray labels{"Background",          "Background Over",     "Background Down",
                                          "Background Disabled", "Foreground",          "Foreground Over",
                                          "Foreground Down",     "Foreground Disabled", "Mask"};
    return labels;
}

/** Whether the first samples of a channel are all finite; an infinity or NaN makes the sum NaN. */
bool isFinite (const double* samples, int numSamples) noexcept
{
    // Each sample times 0.0 gives 0 when finite and NaN for an infinity or NaN, and NaN survives
    // every later sum, so the final test fails. Four separate sums take samples in groups of four,
    // e.g. 10 samples run two groups and then 2 in the tail loop.
    double probe[4] = {};

    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
        for (int k = 0; k < 4; ++k)
            probe[k] += samples[i + k] * 0.0;

    for (; i < numSamples; ++i)
        probe[0] += samples[i] * 0.0;

    return probe[0] + probe[1] + probe[2] + probe[3] == 0.0;
}
} // namespace

//==============================================================================
void MeterComponentBase::AutoDisplay::resized()
{
    // 0 by 0 gives NaN and counts as vertical. A zero width over a positive height gives 0, which
    // is vertical; a zero height gives infinity, which is horizontal.
    const auto ratio = (float) getWidth() / (float) getHeight();
    const auto wanted = ratio <= 1.0f || std::isnan (ratio) ? vertical : horizontal;

    // When the shape calls for the other direction, the direction is set and resized runs again.
    // The second pass matches and lays out once, and this overrides any direction set from the
    // "Direction" key.
    if (orientation != wanted)
    {
        orientation = wanted;
        resized();
        return;
    }

    Display::resized();
}

//==============================================================================
MeterComponentBase::MeterComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : PlotComponentBase (builderToUse, std::move (node))
    , fontInfo (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
    , display (meterHub, QZ::Meters::Display::horizontal, QZ::Meters::Display::Mode::peak)
{
    // Two pictures and a mask; update hands their drawables to the display.
    meterAssets = createAssetSet (AssetSet::firstPicture | AssetSet::secondPicture | AssetSet::mask, "Assets");
    meterAssets->setSlotLabels (meterSlotLabels());
    addAndMakeVisible (display);
    // The channel atomics start at 0, so the node's values are read at once and the hub gets its
    // channel count.
    updateChannelConfig();
}

// Order matters: sources are left first, so no block reaches receiveBlock. Weak references, such
// as that of the meter value box, are then cleared before any member goes.
MeterComponentBase::~MeterComponentBase()
{
    // No block may reach the intake while the members go.
    unbindAllSources();
    masterReference.clear();
    meterAssets = nullptr;
}

//==============================================================================
std::vector<Mavrel::SettableProperty> MeterComponentBase::getSettableProperties() const
{
    auto properties = PlotComponentBase::getSettableProperties();
    fontInfo.appendSettableProperties (properties, "Text");

    // A placed meter that draws a filmstrip hides its pictures, except while all keys are collected.
    if (!usesFilmstrip() || !configNode.getParent().isValid() || isApplyingProperties())
        meterAssets->appendSettableProperties (properties, configNode);

    // The default comes from the virtual getDefaultRampTime, 0.4 s here.
    properties.push_back (Property::inGroup (configNode, PlotIds::rampTimeInSeconds, Property::number,
                                             getDefaultRampTime(), {}, "Easing (sec)"));

    // The node stores the name; update turns it into flags through placementForName.
    juce::StringArray placements;
    for (const auto& [name, flags] : placementTable())
        placements.add (name);

    properties.emplace_back (configNode, PlotIds::numbersPlacement, Property::choice, "centred",
                             builder.createChoicesMenuLambda (placements));
    return properties;
}

std::function<juce::ValueTree()> MeterComponentBase::createTemplateNodeLambda (const juce::String& typeName)
{
    // The type name is captured by value, so the lambda can run long after this call returns.
    return [typeName] { return createItemGroupTemplate (juce::ValueTree (juce::Identifier (typeName)), 0, 2); };
}

// Linear search over the table; an unknown or empty name gives 0.
int MeterComponentBase::placementForName (const juce::String& name)
{
    for (const auto& [entry, flags] : placementTable())
        if (entry == name)
            return flags;

    return 0;
}

// A text is split at spaces, with ' and " as quote characters, and empty tokens are dropped. Each
// token gives its leading number, e.g. "-12 -6 0" gives -12, -6, 0, and a token such as "x" gives
// 0.
juce::Array<float> MeterComponentBase::parseScaleMarks (const juce::var& value)
{
    juce::Array<double> numbers;

    if (value.isString())
    {
        juce::StringArray tokens;
        tokens.addTokens (value.toString(), " ", "\"'");
        tokens.removeEmptyStrings (true);

        for (const auto& token : tokens)
            numbers.add (token.getDoubleValue());
    }
    else if (const auto* array = value.getArray())
    {
        for (const auto& element : *array)
            numbers.add ((double) element);
    }

    // A mark that is not finite counts as missing.
    juce::Array<float> marks;
    // Casting to float before the test also drops doubles beyond float range, e.g. 1e300 turns
    // into infinity and is left out.
    for (const auto number : numbers)
        if (std::isfinite ((float) number))
            marks.add ((float) number);

    return marks;
}

void MeterComponentBase::update (const juce::Identifier& key)
{
    // A non-empty part means the key was one of the picture keys. The display gets its own copy of
    // the drawable, or null when the slot holds no drawable; a missing mask asset counts as a
    // shaped outline.
    if (const auto [set, part] = meterAssets->assignSlotFromProperty (*this, key); part.isNotEmpty())
    {
        const auto asset = meterAssets->getAsset (part);
        const auto* drawable = asset != nullptr ? asset->getDrawable() : nullptr;
        auto copy = drawable != nullptr ? drawable->createCopy() : nullptr;

        if (part == "NormalImageA")
            display.backgroundDrawable = std::move (copy);
        else if (part == "NormalImageB")
            display.foregroundDrawable = std::move (copy);
        else if (part == "Mask")
            display.setMeterShape (copy.get(), asset != nullptr ? asset->hasShapedOutline() : true);

        display.repaint();
        return;
    }

    if (key == PlotIds::rampTimeInSeconds)
    {
        // Seconds, as the entry's name "Easing (sec)" states.
        display.setRampTimeInSeconds (getStyleNumber (key));
    }
    else if (key == PlotIds::numbersPlacement)
    {
        const auto placement = placementForName (getStyleProperty (key).toString());

        // Layout is redone only when the flags actually change.
        if (placement != display.scalePosition)
        {
            display.scalePosition = placement;
            display.resized();
        }
    }
    else if (fontInfo.handlePropertyChange (key))
    {
        return;
    }
    else if (key == PlotIds::displayNumbers)
    {
        display.setScaleMarks (parseScaleMarks (getStyleProperty (key)));
    }
    else if (key == PlotIds::normalFontSize)
    {
        const auto size = (float) getStyleNumber (key);

        if (size != display.scaleSize)
        {
            display.scaleSize = size;
            display.resized();
        }
    }
    else if (key == PlotIds::normalSpacing)
    {
        // The gap is always stored, but layout is redone only while the display is showing.
        display.barGap = (float) getStyleNumber (key);

        if (display.isShowing())
            display.resized();
    }
    else if (key == PlotIds::minimum || key == PlotIds::maximum || key == PlotIds::skew)
    {
        // Any one of the three keys re-reads all three, so the range is always set as a whole.
        display.setRange ((float) getStyleNumber (PlotIds::minimum), (float) getStyleNumber (PlotIds::maximum),
                          (float) getStyleNumber (PlotIds::skew));
    }
    else
    {
        // Remaining keys go to the plot base, which binds sources.
        PlotComponentBase::update (key);
    }
}

// The strength is a percentage scaled to 0 ... 1, e.g. 25 gives 0.25 and 150 is limited to 1.
bool MeterComponentBase::updateSmoothing (const juce::Identifier& key)
{
    if (key == PlotIds::smoothedPeaks)
        display.setRampCurveEnabled ((bool) getStyleProperty (key));
    else if (key == PlotIds::smoothedPeaksStrength)
        display.setRampCurveAmount (juce::jlimit (0.0, 1.0, getStyleNumber (key) / 100.0));
    else
        return false;

    return true;
}

void MeterComponentBase::fontUpdated (FontInfo& font)
{
    // Only this meter's own font info drives the scale font.
    if (&font != &fontInfo)
        return;

    const auto& asset = fontInfo.getFontAsset();
    // Without a font asset the display falls back to a default juce::Font; layout is redone only
    // when the font changes.
    const auto numbersFont =
        asset != nullptr && asset->isFont() ? asset->getFont().withHeight (fontInfo.getFontSize()) : juce::Font();

    if (numbersFont != display.scaleFont)
    {
        display.scaleFont = numbersFont;
        display.resized();
    }
}

void MeterComponentBase::assetsUpdated()
{
    // A filmstrip is drawn only when its image is valid and the item uses filmstrips; otherwise an
    // empty image with 0 frames clears it.
    const auto image = getFilmstripImage();

    if (image.isValid() && usesFilmstrip())
        display.setMeterImage (image, getNumFilmstripFrames(), isFilmstripFlipped());
    else
        display.setMeterImage ({}, 0, false);

    display.repaint();
}

//==============================================================================
void MeterComponentBase::updateChannelConfig()
{
    // All three keys are read as ints matching the enums.
    const auto readInt = [this] (const juce::Identifier& key) { return (int) getStyleProperty (key, true); };

    channelConfig.store (readInt (PlotIds::meterChannelConfig));
    monoUpmixMode.store (readInt (PlotIds::monoUpmixMode));
    stereoDownmixMode.store (readInt (PlotIds::stereoDownmixMode));
    // Called with an empty key so the intake size, hub channel count and alpha follow the new
    // settings.
    sourceChanged ({});
}

int MeterComponentBase::getMeterChannelCount() const
{
    // "Mono only" gives 1 and "Auto" asks the source; any other value, "Stereo only" included,
    // gives 2.
    const auto config = (int) getStyleProperty (PlotIds::meterChannelConfig, true);

    if (config == monoOnly)
        return 1;

    if (config != autoChannels)
        return 2;

    // The registry lock is held while the bound source pointer is in use.
    const juce::ScopedLock registry (getCanvasState().getRegistryLock());
    auto* source = getBoundSource (PlotIds::input);

    // The intake hands on at most two channels.
    return source != nullptr ? juce::jlimit (1, 2, source->getNumChannels()) : 2;
}

void MeterComponentBase::sourceChanged (const juce::Identifier&)
{
    bool live = false;

    {
        // The lock is released before the hub is touched, so the two locks are never held together
        // here.
        const juce::ScopedLock registry (getCanvasState().getRegistryLock());

        if (auto* source = getBoundSource (PlotIds::input))
        {
            live = true;
            // Resizing waits for the intake lock, so a block in progress finishes first.
            sizeIntake (source->getBlockSize());
        }
    }

    meterHub.setNumChannels (getMeterChannelCount());

    // Alpha is set only when it changes: 1 with a bound source, 0.2 without.
    if (const auto alpha = live ? 1.0f : 0.2f; display.getAlpha() != alpha)
        display.setAlpha (alpha);
}

void MeterComponentBase::prepare (QuenbryPlotSource&, double, int blockSize)
{
    sizeIntake (blockSize);
}

void MeterComponentBase::sizeIntake (int blockSize)
{
    // A negative block size gives an empty intake.
    const auto numSamples = juce::jmax (0, blockSize);
    const juce::SpinLock::ScopedLockType sl (intakeLock);

    // The buffer is reshaped only when its shape differs; the last argument lets a smaller size
    // reuse the memory already held.
    if (intake.getNumChannels() != 2 || intake.getNumSamples() != numSamples)
        intake.setSize (2, numSamples, false, false, true);
}

int MeterComponentBase::getIntakeCapacity() const
{
    // Read without the intake lock.
    return intake.getNumSamples();
}

void MeterComponentBase::receiveBlock (QuenbryPlotSource& source, const juce::AudioBuffer<double>& block)
{
    // At most two channels, and no more than both the block and the source report.
    const auto taken = juce::jmin (2, block.getNumChannels(), source.getNumChannels());

    if (taken <= 0 || block.getNumSamples() <= 0)
        return;

    const auto config = channelConfig.load();
    // "Auto" keeps the incoming channel count; the two fixed configurations force 1 or 2.
    const auto handedOn = config == monoOnly ? 1 : (config == stereoOnly ? 2 : taken);

    const juce::SpinLock::ScopedTryLockType sl (intakeLock);

    // While sizeIntake holds the lock, the block is dropped instead of waiting.
    if (!sl.isLocked())
        return;

    // The intake is sized off this thread; a longer block is metered over what fits.
    const auto numSamples = juce::jmin (block.getNumSamples(), intake.getNumSamples());

    // An intake of 0 samples, before any sizing, takes nothing.
    if (numSamples <= 0)
        return;

    // A single non-finite sample in any taken channel drops the whole block, so it never reaches
    // the hub.
    for (int ch = 0; ch < taken; ++ch)
        if (!isFinite (block.getReadPointer (ch), numSamples))
            return;

    auto* left = intake.getWritePointer (0);
    auto* right = intake.getWritePointer (1);
    juce::FloatVectorOperations::copy (left, block.getReadPointer (0), numSamples);

    // Mono input: with two channels handed on, the right channel comes from the up-mix mode; with
    // one, the left copy is all that is needed.
    if (taken < 2)
    {
        if (handedOn == 2)
        {
            const auto upmix = monoUpmixMode.load();

            if (upmix == upmixOff)
            {
                juce::FloatVectorOperations::clear (right, numSamples);
            }
            else
            {
                // "Attenuate" halves the left before copying, e.g. 0.8 becomes 0.4 on both
                // channels.
                if (upmix != copyLeft)
                    juce::FloatVectorOperations::multiply (left, 0.5, numSamples);

                juce::FloatVectorOperations::copy (right, left, numSamples);
            }
        }
    }
    else
    {
        // Stereo input: both channels are kept unless one is handed on.
        juce::FloatVectorOperations::copy (right, block.getReadPointer (1), numSamples);

        if (handedOn == 1)
        {
            if (stereoDownmixMode.load() == downmixMax)
            {
                // Signed maximum per sample, e.g. 0.3 and -0.9 give 0.3.
                juce::FloatVectorOperations::max (left, left, right, numSamples);
            }
            else
            {
                // The average of the two, e.g. 0.4 and 0.2 give 0.3.
                juce::FloatVectorOperations::multiply (left, 0.5, numSamples);
                juce::FloatVectorOperations::addWithMultiply (left, right, 0.5, numSamples);
            }
        }
    }

    // The handed buffer points into the intake without copying, and only its first handedOn
    // channels are seen.
    double* channels[] = {left, right};
    const juce::AudioBuffer<double> handed (channels, handedOn, numSamples);
    meterHub.pushBlockToListeners (handed);
}
} // namespace Tessavon::Pellomir
