/*
 * Tests of the processor that carries the creator rack. They cover its buses and parameter list,
 * the host-only gain-reduction parameter, binary and tree state round trips and the states it
 * refuses, how it sounds under some macros, and its written rack tree against the embedded source.
 * Further tests check the first block after a restore, list and button macros at their boundaries,
 * allocation on the audio thread, and teardown. Helpers set macros in real units, read a gain
 * stage's decibels, loop pink noise, diff two value trees, and strip identities from saved sends.
 */
#include "plugin/HaldrinProcessor.h"
#include "PinkNoise.h"
#include "PluginTestSupport.h"
#include "canvas/state/CanvasState.h"
#include "canvas/state/CanvasTestSupport.h"
#include "modules/dsp/AllocationCounter.h"
#include "modules/host/node/FxModuleProcessorWrapper.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/HostKind.h"
#include "parameters/managers/InOutGainManager.h"
#include "plugin/CreatorPresetConfig.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Tessavon::HaldrinProcessor;

/** Sets a macro through the host, in its own units (list items and buttons by index). */
void setMacro (juce::AudioProcessor& processor, int number, float realValue)
{
    // An ASSERT in this void helper returns only from the helper; the calling test goes on.
    auto* macro = KestraTest::findMacro (processor, number);
    ASSERT_NE (macro, nullptr) << number;
    // toNormalisedValue turns the macro's own units into 0–1. Notifying the host makes listeners
    // react as they would to host automation.
    macro->setValueNotifyingHost (macro->toNormalisedValue (realValue));
}

// Scans the stage's node parameters for the ID "gain/gain" and converts its 0–1 value back to its
// range. When the ID is absent it returns NaN, so an EXPECT_NEAR against it fails instead of
// passing by chance on 0.
double decibelsOf (const Tessavon::FxRack::FxModuleProcessorWrapper* stage)
{
    for (auto* parameter : stage->getNode()->getAudioProcessor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getParameterID() == "gain/gain")
            return ranged->convertFrom0to1 (ranged->getValue());

    return std::numeric_limits<double>::quiet_NaN();
}

using KestraTest::Level;
using KestraTest::play;
using KestraTest::sine;

std::function<float (int)> pinkSignal()
{
    // Generated once and held by shared_ptr, so every copy of the returned function shares one
    // buffer. The index wraps, e.g. i = 96005 reads sample 5.
    auto noise = std::make_shared<std::vector<float>> (KestraTest::pinkNoise (96000, 21));
    return [noise] (int i) { return (*noise)[(size_t) i % noise->size()]; };
}

} // namespace

//==============================================================================
TEST (HaldrinProcessor, BusesFollowTheProductsSidechainFlag)
{
    for (const auto withSidechain : {false, true})
    {
        Tessavon::Garrowin::Product product;
        product.usesExternalSidechainInput = withSidechain;
        const auto buses = HaldrinProcessor::makeBuses (product);

        // The sidechain flag adds exactly one input bus. The output count stays at 1.
        ASSERT_EQ (buses.inputLayouts.size(), withSidechain ? 2 : 1);
        ASSERT_EQ (buses.outputLayouts.size(), 1);
        EXPECT_EQ (buses.inputLayouts[0].busName, "Input");
        EXPECT_EQ (buses.outputLayouts[0].busName, "Output");

        // getLast is the sidechain when present, and the main input otherwise, so both cases check
        // the last input bus.
        for (const auto& bus : {buses.inputLayouts.getLast(), buses.outputLayouts[0]})
        {
            EXPECT_EQ (bus.defaultLayout, juce::AudioChannelSet::stereo());
            EXPECT_TRUE (bus.isActivatedByDefault);
        }

        // The sidechain follows the main input, at index 1.
        if (withSidechain)
            EXPECT_EQ (buses.inputLayouts[1].busName, "Sidechain");
    }
}

TEST (HaldrinProcessor, StartsFromTheCreatorRackWithBypassThenTheUsedMacros)
{
    HaldrinProcessor processor;

    EXPECT_EQ (processor.getName(), "KESTRA LT");
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    const auto& parameters = processor.getParameters();
    const auto& macros = KestraTest::creatorRackHostMacros();
    // One parameter per host macro plus the bypass, which comes first.
    ASSERT_EQ (parameters.size(), (int) macros.size() + 1);
    EXPECT_EQ (parameters[0], processor.getBypassParameter());
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameters[0])->getParameterID(), "bypass");

    for (size_t i = 0; i < macros.size(); ++i)
    {
        auto* macro = dynamic_cast<Tessavon::MacroParameter*> (parameters[(int) i + 1]);
        ASSERT_NE (macro, nullptr) << i;
        EXPECT_EQ (macro->getIndex(), macros[i].first);
        EXPECT_EQ (macro->getName (255), macros[i].second);
    }

    auto* rack = processor.getFxRack();
    ASSERT_NE (rack, nullptr);
    // The rack's manager holds exactly the macros that are exposed to the host.
    EXPECT_EQ (rack->getParameterManager().getMacros().size(), (int) macros.size());
    EXPECT_EQ (rack->getRackRows().size(), 10);

    // The gain stages stay inside the rack, at unity.
    auto* gains = rack->getInOutGainManager();
    ASSERT_NE (gains, nullptr);
    EXPECT_NEAR (decibelsOf (gains->getInputGainNode()), 0.0, 0.005);
    EXPECT_NEAR (decibelsOf (gains->getOutputGainNode()), 0.0, 0.005);

    // The rack's input and output gains must not appear as host parameters.
    for (auto* parameter : parameters)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            EXPECT_TRUE (ranged->getParameterID() != "InputGain" && ranged->getParameterID() != "OutputGain");

    // The resets of the host's macros reach the front like host changes.
    EXPECT_TRUE (processor.getCreatorPresets()->isCurrentPresetModified());
    EXPECT_TRUE (rack->getPresets().isCurrentPresetModified());

    EXPECT_FALSE (processor.isPreparingToPlay());
    EXPECT_FALSE (processor.isRestoring());
    EXPECT_EQ (processor.getTailLengthSeconds(), rack->getTailLengthSeconds());
    EXPECT_EQ (processor.getSidechainInput(), nullptr);
}

TEST (HaldrinProcessor, AddsTheGainReductionParameterOnlyForTheHostsThatShowIt)
{
    for (const auto showsReduction : {false, true})
    {
        // The unary + turns each captureless lambda into a function pointer, so both arms of ?:
        // share one type. The check is reset right after construction so later instances are not
        // affected.
        Tessavon::FxRack::HostKind::setCheck (showsReduction ? +[] { return true; } : +[] { return false; });
        HaldrinProcessor processor;
        Tessavon::FxRack::HostKind::setCheck (nullptr);

        const auto& parameters = processor.getParameters();
        const auto expected = (int) KestraTest::creatorRackHostMacros().size() + 1 + (showsReduction ? 1 : 0);
        ASSERT_EQ (parameters.size(), expected) << showsReduction;

        // The extra parameter is last and is not a RangedAudioParameter.
        if (showsReduction)
            EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameters.getLast()), nullptr);

        // The VST3 extensions exist whether or not the reduction parameter was added.
        EXPECT_NE (processor.getVST3ClientExtensions(), nullptr);
    }
}

//==============================================================================
TEST (HaldrinProcessor, StateRoundTripCarriesParametersRevealedValuesAndTheOutline)
{
    HaldrinProcessor first;
    setMacro (first, 12, -20.0f);
    setMacro (first, 16, 3.0f);
    auto& firstCanvas = first.getFxRack()->getParameterManager().getCanvasState();
    // The key must be revealed for its value to be carried in the state.
    firstCanvas.setRevealedProperties ({"extern:inoutgain:linked"});
    firstCanvas.getPropertyAsValue ("extern:inoutgain:linked", true).setValue (true);

    const auto tree = first.getStateTree();
    const auto outline = tree.getChildWithName ("FxRack").getChildWithName ("haldrinInternals");
    const auto rows = first.getFxRack()->getRackRows();
    // The outline's children match the rows one to one, and each child holds one node per module
    // of its row.
    ASSERT_EQ (outline.getNumChildren(), rows.size()) << "one per row, in row order";

    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ (outline.getChild (i).getNumChildren(), rows[i]->getModuleNodes().size()) << i;

    juce::MemoryBlock block;
    first.getStateInformation (block);

    HaldrinProcessor second;
    auto& secondCanvas = second.getFxRack()->getParameterManager().getCanvasState();
    // Restores from the binary form that getStateInformation wrote, not from the tree.
    second.setStateInformation (block.getData(), (int) block.getSize());

    // Compared index by index, which relies on both instances having the same parameter order.
    for (int i = 0; i < first.getParameters().size(); ++i)
        EXPECT_EQ (second.getParameters()[i]->getValue(), first.getParameters()[i]->getValue()) << i;

    // The instance id travels with the state, so the copy takes the first instance's id.
    EXPECT_EQ (second.getInstanceUuid(), first.getInstanceUuid());
    EXPECT_TRUE ((bool) secondCanvas.getPropertyAsValue ("extern:inoutgain:linked", true).getValue());
    EXPECT_FALSE (second.getFxRack()->getInOutGainManager()->isSuspended());
}

TEST (HaldrinProcessor, TreeWithoutRevealedValuesOrOfAnotherTypeLeavesTheCanvasAndUnsuspendsTheLink)
{
    HaldrinProcessor processor;
    auto& canvas = processor.getFxRack()->getParameterManager().getCanvasState();
    canvas.getPropertyAsValue ("extern:inoutgain:linked", true).setValue (true);
    // Index 12 is a position in the parameter list. It is read to show that these trees leave
    // parameters untouched.
    const auto before = processor.getParameters()[12]->getValue();

    // Trees are tried of the wrong type, invalid, and of the right type but empty. None may change
    // the link, the suspension or the parameter.
    for (const auto& tree : {juce::ValueTree ("Other"), juce::ValueTree(), juce::ValueTree ("ZibboParamTree")})
    {
        processor.setStateTree (tree);
        EXPECT_TRUE ((bool) canvas.getPropertyAsValue ("extern:inoutgain:linked", true).getValue());
        EXPECT_FALSE (processor.getFxRack()->getInOutGainManager()->isSuspended());
        EXPECT_EQ (processor.getParameters()[12]->getValue(), before);
    }

    // Entries are applied from the last to the first: the first one written wins.
    juce::ValueTree tree ("ZibboParamTree");
    juce::ValueTree revealed ("RevealedProperties");
    revealed.setProperty ("extern:inoutgain:linked", false, nullptr);
    tree.getOrCreateChildWithName ("FxRack", nullptr)
        .getOrCreateChildWithName ("ParameterManager", nullptr)
        .getOrCreateChildWithName ("CanvasState", nullptr)
        .appendChild (revealed, nullptr);
    // This tree holds only a revealed value of false. Applying it turns the link off, unlike the
    // trees above.
    processor.setStateTree (tree);
    EXPECT_FALSE ((bool) canvas.getPropertyAsValue ("extern:inoutgain:linked", true).getValue());
}

// A state the front refuses changes nothing at all: the instance writes the same bytes after it
// as before, although the refused state carries an identity, macro values, saved UI values, a
// preset selection and a revealed design value. Besides another root, states over their caps are
// refused whole: a revealed key of 30,000 parts (each one more nested node of the design state),
// 4,097 revealed keys, and 50,000 saved UI entries of distinct names.
TEST (HaldrinProcessor, RefusedStatesLeaveTheWrittenStateByteIdentical)
{
    HaldrinProcessor source;
    setMacro (source, 12, -20.0f);
    // Everything the refused states carry on top of the defaults: a macro value, a saved UI entry
    // and a revealed value of false.
    auto carried = source.getStateTree();
    carried.getChildWithName ("ZibboProperties")
        .getOrCreateChildWithName ("ZibboSavedUiProperties", nullptr)
        .appendChild (juce::ValueTree ("PARAM", {{"name", "tab"}, {"value", 2.0}}), nullptr);
    carried.getChildWithName ("FxRack")
        .getOrCreateChildWithName ("ParameterManager", nullptr)
        .getOrCreateChildWithName ("CanvasState", nullptr)
        .getOrCreateChildWithName ("RevealedProperties", nullptr)
        .setProperty ("extern:inoutgain:linked", false, nullptr);

    // Writes a tree in ValueTree's binary form, the same form setStateInformation reads.
    const auto toBlock = [] (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    };

    // Same content under another root type, which must be refused for its root alone.
    juce::ValueTree otherRoot ("rackProcessorSaveTree");
    otherRoot.copyPropertiesAndChildrenFrom (carried, nullptr);

    // Each key is "extern:k" plus its number followed by partsPerKey − 2 copies of ":p". For
    // example, (1, 4) gives "extern:k0:p:p", four colon-separated parts.
    const auto withRevealed = [&carried] (int keys, int partsPerKey)
    {
        auto tree = carried.createCopy();
        auto revealed = tree.getChildWithName ("FxRack")
                            .getChildWithName ("ParameterManager")
                            .getChildWithName ("CanvasState")
                            .getChildWithName ("RevealedProperties");

        for (int k = 0; k < keys; ++k)
            revealed.setProperty ("extern:k" + juce::String (k) + juce::String::repeatedString (":p", partsPerKey - 2),
                                  1.0, nullptr);

        return tree;
    };

    auto manySavedUiEntries = carried.createCopy();

    for (int i = 0; i < 50000; ++i)
        manySavedUiEntries.getChildWithName ("ZibboProperties")
            .getChildWithName ("ZibboSavedUiProperties")
            .appendChild (juce::ValueTree ("PARAM", {{"name", "entry" + juce::String (i)}, {"value", 1.0}}), nullptr);

    // "not a tree" is five bytes that are not a written tree. The others are well formed but
    // exceed a cap.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases{
        {"root of another type", toBlock (otherRoot)},
        {"not a tree", juce::MemoryBlock ("\x05junk", 5)},
        {"a key of 30,000 parts", toBlock (withRevealed (1, 30000))},
        {"4,097 revealed keys", toBlock (withRevealed (4097, 2))},
        {"50,000 saved UI entries", toBlock (manySavedUiEntries)},
    };

    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE (what);
        HaldrinProcessor processor;
        auto& canvas = processor.getFxRack()->getParameterManager().getCanvasState();
        // The link is set to true first, so a refused state's false would show if any part of it
        // were applied.
        canvas.getPropertyAsValue ("extern:inoutgain:linked", true).setValue (true);
        juce::MemoryBlock before, after;
        processor.getStateInformation (before);

        processor.setStateInformation (block.getData(), (int) block.getSize());

        processor.getStateInformation (after);
        // The two written states are compared byte for byte, so any change at all fails.
        EXPECT_TRUE (after == before);
        EXPECT_TRUE ((bool) canvas.getPropertyAsValue ("extern:inoutgain:linked", true).getValue());
    }
}

//==============================================================================
TEST (HaldrinProcessor, CreatorRackPlaysFiniteBelowFullScale)
{
    HaldrinProcessor processor;
    // play returns a Level with finite, peak and rmsDb fields.
    const auto level = play (processor, pinkSignal());

    EXPECT_TRUE (level.finite);
    EXPECT_LT (level.peak, 1.0);
    // The lower bound rules out a rack that plays near silence.
    EXPECT_GT (level.rmsDb, -60.0);
}

// Without an editor an instance makes no typeface (the first one of a process scans every system
// font folder): the built-in fonts join the shared store only when the assets are first used.
TEST (HaldrinProcessor, AnInstanceWithoutAnEditorStoresNoFontsUntilItsAssetsAreUsed)
{
    KestraTest::CanvasTestProcessor owner;
    Tessavon::Pellomir::CanvasState observer (owner, {});
    observer.loadDesignState ({}, {false, true}); // the process's store, emptied
    // The store is held so that this test can watch what the restored instance puts into it.
    const auto store = observer.getAssetStore();

    HaldrinProcessor source;
    setMacro (source, 12, -20.0f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    HaldrinProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (play (restored, pinkSignal()).finite);
    restored.getStateInformation (saved);
    // Restoring, playing and saving have put nothing into the shared store.
    EXPECT_EQ (store->getNumAssets(), 0u);

    auto& canvas = restored.getFxRack()->getParameterManager().getCanvasState();
    // The instance's canvas uses the same process-wide store. Asking for a font asset is the first
    // use that fills it.
    ASSERT_EQ (canvas.getAssetStore(), store);
    ASSERT_NE (canvas.getFontAsset(), nullptr);
    EXPECT_EQ (store->getFonts().size(), 7u) << "every built-in font at the first use";
}

TEST (HaldrinProcessor, ListenPlaysTheKeyInPlaceOfTheTone)
{
    // 30 Hz lies below the key's high-pass: with Listen on, the chain hears the key alone.
    HaldrinProcessor processor;
    const auto toneLevel = play (processor, sine (30.0)).rmsDb;
    setMacro (processor, 38, 1.0f);
    const auto keyLevel = play (processor, sine (30.0)).rmsDb;

    EXPECT_LT (keyLevel, toneLevel - 10.0);
}

TEST (HaldrinProcessor, SqueezeSwitchIsSilentWithBlendAtZero)
{
    HaldrinProcessor processor;
    // Macro 21 is set to 0 first; macro 20 is then played off and on. The same pink noise must
    // come out within 0.1 dB both times.
    setMacro (processor, 21, 0.0f);
    setMacro (processor, 20, 0.0f);
    const auto off = play (processor, pinkSignal()).rmsDb;
    setMacro (processor, 20, 1.0f);
    const auto on = play (processor, pinkSignal()).rmsDb;

    EXPECT_NEAR (on, off, 0.1);
}

//==============================================================================
namespace
{
/** The differences between two trees: types, properties (numbers within 1e-6) and children in
    order, each with its path. The properties named in `mayLack` may be missing from `actual`. */
void compareTrees (const juce::ValueTree& expected, const juce::ValueTree& actual, const juce::String& path,
                   const juce::StringArray& mayLack, juce::StringArray& differences)
{
    // On a type mismatch nothing below is compared, since the children would not correspond.
    if (expected.getType() != actual.getType())
    {
        differences.add (path + ": type " + actual.getType().toString() + " for " + expected.getType().toString());
        return;
    }

    for (int i = 0; i < expected.getNumProperties(); ++i)
    {
        const auto name = expected.getPropertyName (i);

        // mayLack excuses only a missing property. A property that is present with a different
        // value is still reported.
        if (!actual.hasProperty (name) && mayLack.contains (name.toString()))
            continue;

        const auto& want = expected.getProperty (name);
        const auto& got = actual.getProperty (name);
        const auto same = [&]
        {
            // Arrays are compared element by element within 1e-6. A length difference fails at
            // once.
            if (want.isArray() && got.isArray())
            {
                if (want.size() != got.size())
                    return false;

                for (int k = 0; k < want.size(); ++k)
                    if (std::abs ((double) want[k] - (double) got[k]) > 1.0e-6)
                        return false;

                return true;
            }

            // Ints and doubles are compared as numbers, so 1 and 1.0 agree.
            if ((want.isDouble() || want.isInt()) && (got.isDouble() || got.isInt()))
                return std::abs ((double) want - (double) got) <= 1.0e-6;

            return want == got;
        }();

        if (!same)
            differences.add (path + " " + name.toString() + ": " + got.toString() + " for " + want.toString());
    }

    // Properties present only in actual are reported as extra.
    for (int i = 0; i < actual.getNumProperties(); ++i)
        if (!expected.hasProperty (actual.getPropertyName (i)))
            differences.add (path + " " + actual.getPropertyName (i).toString() + ": not in the source");

    // A child count mismatch is reported, and the common prefix is still compared so further
    // differences show too. A child's path looks like "FxRack/RackNode[0]".
    if (expected.getNumChildren() != actual.getNumChildren())
        differences.add (path + ": " + juce::String (actual.getNumChildren()) + " children for "
                         + juce::String (expected.getNumChildren()));

    for (int i = 0; i < juce::jmin (expected.getNumChildren(), actual.getNumChildren()); ++i)
        compareTrees (expected.getChild (i), actual.getChild (i),
                      path + "/" + expected.getChild (i).getType().toString() + "[" + juce::String (i) + "]", mayLack,
                      differences);
}
} // namespace

TEST (HaldrinProcessor, WritesBackTheCreatorRacksRowsModulesAndAssignments)
{
    HaldrinProcessor processor;
    juce::ValueTree written ("rackProcessorSaveTree");
    // The rack writes its own state into a tree of the root type the embedded source uses.
    processor.getFxRack()->getState (written);

    const auto& block = Tessavon::getEmbeddedRackTreeBlock();
    const auto source = juce::ValueTree::readFromData (block.getData(), block.getSize());

    // The restore destroys the macros nothing is assigned to, and their labels with them.
    juce::StringArray destroyedMacroLabels;

    // Macro numbers 0–63 that have no parameter are taken as destroyed, and their labels may be
    // missing from the written tree.
    for (int number = 0; number < 64; ++number)
        if (KestraTest::findMacro (processor, number) == nullptr)
            destroyedMacroLabels.add ("macroName_" + juce::String (number));

    // Pins the count so the excused labels cannot silently grow.
    ASSERT_EQ (destroyedMacroLabels.size(), 13);
    juce::StringArray differences;

    // Only these three children are compared, each from its own name as the path root.
    for (const auto* name : {"FxRack", "InOutGainManager", "GainReductionParameterManager"})
        compareTrees (source.getChildWithName (name), written.getChildWithName (name), name, destroyedMacroLabels,
                      differences);

    EXPECT_TRUE (differences.isEmpty()) << differences.joinIntoString ("\n");
}

// Smoothed values and switches start where a restored state puts them when the plug-in is
// prepared: the first block of a fresh instance with Loud at its top and Limit off plays at the
// level the instance settles at, not louder while Loud's gain stage still fades out. (The
// compressor is off, so that no envelope settles meanwhile.)
TEST (HaldrinProcessor, TheFirstBlockAfterARestorePlaysAtTheSettledLevel)
{
    HaldrinProcessor source;
    setMacro (source, 51, 12.0f);
    setMacro (source, 50, 0.0f);
    setMacro (source, 11, 0.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);

    HaldrinProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    processor.prepareToPlay (48000.0, 512);
    const auto latency = processor.getLatencySamples();
    // The latency must be under one block, so the first block still has output past it to measure.
    ASSERT_LT (latency, 512);

    const auto signal = sine (997.0, 0.25f);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    std::vector<double> peaks;

    for (int b = 0; b < 60; ++b)
    {
        for (int i = 0; i < 512; ++i)
            block.setSample (0, i, signal (b * 512 + i)), block.setSample (1, i, signal (b * 512 + i));

        processor.processBlock (block, midi);

        // What has come through: in the first block only what lies past the latency.
        const auto from = b == 0 ? latency : 0;
        // Measures the peak of samples from `from` to the end of the block. The −200 dB floor
        // keeps silence finite.
        peaks.push_back (juce::Decibels::gainToDecibels ((double) block.getMagnitude (0, from, 512 - from), -200.0));
    }

    // The last block stands for the settled level; every block, the first included, must be within
    // 0.5 dB of it.
    for (size_t b = 0; b < peaks.size(); ++b)
        EXPECT_NEAR (peaks[b], peaks.back(), 0.5) << "block " << b;
}

// A list macro's text names the entry its targets take, on every entry and on both sides of every
// boundary between two entries (0.3333333 and 0.33333334 among them); a button's likewise.
TEST (HaldrinProcessor, ListMacrosProcessTheEntryTheirTextShowsAcrossEveryBoundary)
{
    using Tessavon::MacroParameter;
    HaldrinProcessor processor;
    auto checkedMacros = 0;

    for (auto* parameter : processor.getParameters())
    {
        auto* macro = dynamic_cast<MacroParameter*> (parameter);

        // Only list and button macros with at least one assignment are checked.
        if (macro == nullptr || macro->getAssignments().empty()
            || (macro->getType() != MacroParameter::list && macro->getType() != MacroParameter::button))
            continue;

        const auto isList = macro->getType() == MacroParameter::list;
        // A list has one entry per item; a button has two, off and on.
        const auto n = isList ? macro->getListItems().size() : 2;
        ASSERT_GE (n, 2) << macro->getName (64);
        std::vector<float> values;

        // Tries each entry point k/(n−1) and each midpoint (k+0.5)/(n−1), each with its float
        // neighbours on both sides. For n = 4 that is 0, 1/3, 2/3, 1 and 1/6, 1/2, 5/6, 7/6, the
        // last clamped to 1.
        for (int k = 0; k < n; ++k)
            for (const auto point : {(double) k / (n - 1), (k + 0.5) / (n - 1)})
                for (const auto v :
                     {(float) point, std::nextafter ((float) point, 0.0f), std::nextafter ((float) point, 1.0f)})
                    values.push_back (juce::jlimit (0.0f, 1.0f, v));

        for (const auto v : values)
        {
            macro->setValueNotifyingHost (v);
            const auto text = macro->getText (v, 64);

            for (auto* assignment : macro->getAssignments())
            {
                // The map holds the target's value for each entry, so it must have n items.
                const auto map = assignment->getListMap();
                ASSERT_EQ ((int) map.size(), n);
                const auto taken = assignment->getTarget()->getValue();
                auto agrees = false;

                for (int i = 0; i < n; ++i)
                {
                    // An entry agrees when its name is the shown text and its mapped value matches
                    // what the target took, within 1e-5.
                    const auto named = isList ? macro->getListItems()[i] == text
                                              : text == (i == 0 ? macro->getButtonOffText() : macro->getButtonOnText());

                    if (named && std::abs (map[(size_t) i] - taken) < 1.0e-5f)
                        agrees = true;
                }

                EXPECT_TRUE (agrees) << macro->getName (64) << " at " << juce::String (v, 9) << " shows \"" << text
                                     << "\" but its target takes " << taken;
            }
        }

        ++checkedMacros;
    }

    // Guards against a rack where too few macros qualify and the test checks little.
    EXPECT_GE (checkedMacros, 5);
}

TEST (HaldrinProcessor, PlaysTheCreatorRackUnderMacroAutomationWithoutAllocating)
{
    HaldrinProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const auto noise = KestraTest::pinkNoise (512, 10);

    for (int channel = 0; channel < 2; ++channel)
        block.copyFrom (channel, 0, noise.data(), 512);

    // These four macros are automated in both phases.
    const int automated[] = {2, 12, 21, 41};

    // The first changes mark both presets modified; from then on the blocks and moves are steady.
    for (int i = 0; i < 16; ++i)
    {
        processor.processBlock (block, midi);

        for (const auto number : automated)
            KestraTest::findMacro (processor, number)->setValueNotifyingHost ((float) (i % 4) / 4.0f);
    }

    ASSERT_TRUE (processor.getCreatorPresets()->isCurrentPresetModified());
    std::vector<Tessavon::MacroParameter*> macros;

    for (const auto number : automated)
        macros.push_back (KestraTest::findMacro (processor, number));

    // Allocations are counted over the next 32 blocks and macro moves, and the count must stay at
    // 0.
    KestraTest::AllocationCounter counter;

    for (int i = 0; i < 32; ++i)
    {
        processor.processBlock (block, midi);

        // Values step through 0, 0.2, 0.4, 0.6 and 0.8, unlike the warm-up's quarters, so each
        // move is a real change.
        for (auto* macro : macros)
            macro->setValueNotifyingHost ((float) (i % 5) / 5.0f);
    }

    EXPECT_EQ (counter.getCount(), 0);
    processor.releaseResources();
}

// The starting rack handed to the rack as a tree restores what its binary form restores: two
// instances taking it again either way save the same states, but for each instance's own id.
TEST (HaldrinProcessor, TheStartingTreeRestoresAsItsBinaryFormDoes)
{
    HaldrinProcessor viaBinary, handedOver;
    const auto& block = Tessavon::getEmbeddedRackTreeBlock();
    // One instance restores the rack from the embedded bytes read into a tree.
    viaBinary.getFxRack()->getPresets().setStateFromPresetTree (
        juce::ValueTree::readFromData (block.getData(), block.getSize()));

    auto* rack = handedOver.getFxRack();
    // The other restores from a copy of the embedded tree and uses a callback that hands the tree
    // to the rack's setStateInformation.
    rack->getPresets().setStateFromPresetTree (Tessavon::copyEmbeddedRackTree(), [rack] (const juce::ValueTree& tree)
                                               { rack->setStateInformation (tree); });

    auto savedWithoutIds = [] (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        auto tree = juce::ValueTree::readFromData (state.getData(), state.getSize());

        // Removes every "uuid" property at every depth, since each instance keeps its own ids.
        std::function<void (juce::ValueTree)> removeIds = [&] (juce::ValueTree node)
        {
            node.removeProperty ("uuid", nullptr);

            for (auto child : node)
                removeIds (child);
        };

        removeIds (tree);
        juce::MemoryOutputStream bytes;
        tree.writeToStream (bytes);
        return bytes.getMemoryBlock();
    };

    const auto binaryState = savedWithoutIds (viaBinary);
    // Guards against two near-empty states comparing equal.
    EXPECT_GT (binaryState.getSize(), 1000u);
    EXPECT_TRUE (binaryState == savedWithoutIds (handedOver));
}

// A host automates the plug-in's parameters and those of its rack's module nodes on its audio
// thread. Every one of them (each module type is in the creator rack) is set to its ends and back
// while the rack plays and the message thread dispatches what the changes post: the audio thread
// allocates nothing, in the change nor in the blocks after it, when latencies move and oversampling
// switches.
TEST (HaldrinProcessor, ParameterChangesOnTheAudioThreadAllocateNothing)
{
    HaldrinProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto* rack = dynamic_cast<Tessavon::FxRack::Processor*> (&processor.getRack()->getRackProcessor());
    ASSERT_NE (rack, nullptr);

    struct Change
    {
        juce::String name;
        juce::AudioProcessorParameter* parameter;
        float value;
    };

    std::vector<Change> changes;

    // Each plug-in parameter is moved to 1, then 0, then back to its starting value.
    for (auto* parameter : processor.getParameters())
        for (const auto value : {1.0f, 0.0f, parameter->getValue()})
            changes.push_back ({"plug-in " + parameter->getName (64), parameter, value});

    // Module node parameters get the same three moves and are named by module type and parameter
    // ID for the report.
    for (auto* row : rack->getRows())
        for (auto* node : row->getModuleNodes())
            for (auto* parameter : node->getAudioProcessor().getParameters())
            {
                const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                const auto name = node->getTypeId() + " " + (ranged != nullptr ? ranged->getParameterID() : "");

                for (const auto value : {1.0f, 0.0f, parameter->getValue()})
                    changes.push_back ({name, parameter, value});
            }

    // Guards against a rack whose module parameters were not found.
    ASSERT_GT (changes.size(), 500u);
    juce::AudioBuffer<float> block (2, 256);
    const auto noise = KestraTest::pinkNoise (256, 11);
    juce::MidiBuffer midi;
    // Written by the audio thread per change and read only after the thread is joined.
    std::vector<long> allocations (changes.size());
    std::atomic<bool> done{false};

    std::thread audio (
        [&]
        {
            for (size_t c = 0; c < changes.size(); ++c)
            {
                // A counter for each change covers the change itself and the 8 blocks after it.
                const KestraTest::AllocationCounter counter;
                changes[c].parameter->setValueNotifyingHost (changes[c].value);

                for (int b = 0; b < 8; ++b)
                {
                    for (int channel = 0; channel < 2; ++channel)
                        block.copyFrom (channel, 0, noise.data(), 256);

                    processor.processBlock (block, midi);
                }

                allocations[c] = counter.getCount();
                // Paces the changes so that the message thread's follow-ups run between them.
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            done = true;
        });

    // The test's thread pumps messages, dispatching what the changes post, until the audio thread
    // finishes or the time limit passes.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&] { return done.load(); }, 120000));

    // Joined before allocations is read, so every count is written first.
    audio.join();
    juce::StringArray allocating;

    // A parameter name is listed once even if several of its moves allocate.
    for (size_t c = 0; c < changes.size(); ++c)
        if (allocations[c] != 0)
            allocating.addIfNotAlreadyThere (changes[c].name);

    EXPECT_TRUE (allocating.isEmpty()) << allocating.joinIntoString (", ");
    processor.releaseResources();
}

namespace
{
/** The tree with the identity removed from every send's saved state. */
void removeSendIdentities (juce::ValueTree tree)
{
    // For each "extdsp_Send" child with binary "data", the data is read as a tree, its "uuid" is
    // removed, and it is written back in place. Every child, sends included, is then searched
    // recursively.
    for (auto child : tree)
    {
        if (const auto* data = child.getProperty ("data").getBinaryData();
            data != nullptr && child.hasType ("extdsp_Send"))
        {
            auto send = juce::ValueTree::readFromData (data->getData(), data->getSize());
            send.removeProperty ("uuid", nullptr);
            juce::MemoryOutputStream bytes;
            send.writeToStream (bytes);
            child.setProperty ("data", bytes.getMemoryBlock(), nullptr);
        }

        removeSendIdentities (child);
    }
}
} // namespace

// The creator rack's key send restored without its identity, ahead of the compressor it keys: the
// instance is destroyed without touching a freed side-chain input.
TEST (HaldrinProcessor, ARackStateWhoseSendLostItsIdentityTearsDownCleanly)
{
    auto tree = Tessavon::copyEmbeddedRackTree();
    removeSendIdentities (tree);

    // There are no expectations: the test passes if building, restoring and destroying the
    // instance complete without a crash.
    auto plugin = std::make_unique<HaldrinProcessor>();
    plugin->getFxRack()->setStateInformation (tree);
    plugin.reset();
}
