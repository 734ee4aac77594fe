/*
 * Opens the editors of the product's rack and checks their layout and behaviour. Every one of the
 * 15 node types must open at 640 by 240 with each showing widget inside the editor, knobs alone
 * allowed to hang below it, while no assertion fires, its overlay toggles and an emptied send name
 * is met. Vott's three-band meter must sit in cell 6 and its showTab must swap the main controls
 * for the low-band ones in the same cells. The compressor's sidechain key must light for the "Key"
 * source its selector shows.
 */
#include "ModuleEditorTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/MultibandGrMeterDisplay.h"
#include "moduleeditor/editor/SidechainInputOverlay.h"
#include "plugin/HaldrinProcessor.h"

#include <gtest/gtest.h>

namespace ModuleEditorProductTest
{
using namespace KestraTest;
namespace ModuleTypes = Tessavon::ModuleTypes;
using Tessavon::FxRack::FxModuleEditor;
using Rect = juce::Rectangle<int>;

// Bounds at which a value box lies off screen; a widget found there is checked through its value
// label instead.
const Rect parked{-1000, -1000, 100, 100};

/** An editor of the product's rack, in a window of its own. */
std::unique_ptr<FxModuleEditor> openInWindow (Tessavon::FxRack::FxModuleProcessor& node)
{
    auto editor = openEditor (node);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    EXPECT_TRUE (flushMessages());
    return editor;
}

juce::Component& widget (FxModuleEditor& editor, const juce::String& id)
{
    auto* component = editor.backend->getParameterDisplayComponent (id);
    EXPECT_NE (component, nullptr) << id;
    // Falls back to the editor itself so callers can still ask for visibility; the expectation has
    // already recorded the miss.
    return component != nullptr ? *component : editor;
}

//==============================================================================
TEST (ModuleEditorProduct, EveryEditorOfTheCreatorRackKeepsItsWidgetsInsideWithoutAnAssertion)
{
    const auto plugin = makePreparedPlugin();
    const auto nodes = firstNodeOfEachType (*plugin);
    ASSERT_EQ (nodes.size(), 15u);
    // Kept for the whole loop, so every editor opened, laid out and torn down runs under it.
    const FailingOnAssertions failOnAssertions;

    for (const auto& [typeId, node] : nodes)
    {
        SCOPED_TRACE (typeId);
        auto editor = openInWindow (*node);
        ASSERT_EQ (editor->getBounds(), Rect (0, 0, 640, 240));
        auto checked = 0;

        for (const auto& entry : editor->backend->getUiElements())
        {
            auto* component = editor->backend->getParameterDisplayComponent (entry.info.parameterId);

            // A value box shows through its value label.
            if (component != nullptr && component->getBounds() == parked)
                component = editor->backend->getValueLabel (entry.info);

            // Hidden widgets are not checked, so a control swapped out by a tab cannot fail the
            // bounds test.
            if (component == nullptr || !component->isShowing())
                continue;

            // Widgets may be nested, so their bounds are turned from the parent's coordinates into
            // the editor's.
            const auto area = editor->getLocalArea (component->getParentComponent(), component->getBounds());
            const auto what = entry.info.parameterId + " " + area.toString();
            ++checked;

            // A knob is as wide as 0.55 of its column, which in a two-column editor this wide is more
            // than a row is high: it starts in its cell and may reach below the editor's edge.
            const auto isKnob = entry.info.widgetKind == ModuleUiElementInfo::slider
                                && (!entry.info.hasStyle || entry.info.style.containsIgnoreCase ("knob"));

            // The height of cell 0 stands for a row's height; only a knob taller than that is let
            // through.
            if (isKnob && area.getHeight() > editor->cellBounds[0].getHeight())
            {
                // Only the knob's top line must lie inside the editor; e.g. a knob starting at y
                // 180 and 80 high passes though it ends at 260.
                EXPECT_TRUE (editor->getLocalBounds().contains (area.withHeight (1))) << what;
                continue;
            }

            EXPECT_TRUE (editor->getLocalBounds().contains (area)) << what;
        }

        // The sample delay's one parameter is hidden from its panel.
        EXPECT_EQ (checked > 0, typeId != ModuleTypes::sampleDelayTypeId);

        // The overlays come and go without complaint too.
        if (editor->activeOverlay != nullptr)
        {
            editor->activeOverlay->toggleShown();
            // Flushing runs the overlay's posted work while the editor is still alive.
            ASSERT_TRUE (flushMessages());
        }

        if (auto* send = node->getSend())
        {
            const auto name = send->getSendName();
            // An empty name brings up the rename prompt; the editor is then destroyed with the
            // prompt open, and only afterwards is the old name put back.
            send->setSendName ({});
            ASSERT_TRUE (flushMessages());
            editor.reset();
            send->setSendName (name);
        }
    }
}

TEST (ModuleEditorProduct, VottShowsItsThreeBandsInCellSixAndItsShowTabSwapsTheControls)
{
    const auto plugin = makePreparedPlugin();
    auto* vott = firstNodeOfEachType (*plugin)[ModuleTypes::vottTypeId];
    ASSERT_NE (vott, nullptr);
    const auto editor = openInWindow (*vott);

    const auto* display = editor->multibandGainReductionDisplay.get();
    ASSERT_NE (display, nullptr);
    juce::StringArray labels;

    for (const auto* label : display->bandLabels)
        labels.add (label->getText());

    EXPECT_EQ (labels, (juce::StringArray{"Lo", "Mid", "Hi"}));
    EXPECT_EQ (display->uiSlot, 6);
    // Checked first so that indexing cell 6 cannot run past the array.
    ASSERT_GT (editor->cellBounds.size(), 6);
    // Only the horizontal placement is compared with cell 6.
    EXPECT_EQ (display->getX(), editor->cellBounds[6].getX());
    EXPECT_EQ (display->getWidth(), editor->cellBounds[6].getWidth());

    const juce::StringArray main{"vott/frequencyLow", "vott/frequencyHigh", "vott/amount", "vott/time"};
    const juce::StringArray low{"vott/lowInputGain", "vott/lowUpward", "vott/lowDown", "vott/lowOutputGain"};
    const auto shown = [&] (const juce::StringArray& ids)
    {
        juce::StringArray visible;

        for (const auto& id : ids)
            if (widget (*editor, id).isVisible())
                visible.add (id);

        return visible;
    };

    EXPECT_EQ (shown (main), main);
    EXPECT_EQ (shown (low), juce::StringArray());

    // "Low" is the second of four tabs.
    juce::RangedAudioParameter* showTab = nullptr;

    // Every parameter is searched by id; ones that are not ranged cannot be showTab and are
    // skipped.
    for (auto* parameter : vott->getAudioProcessor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == "vott/showTab")
                showTab = ranged;

    ASSERT_NE (showTab, nullptr);
    // Plain 1 is turned into the normalised value the parameter takes; settle then lets the editor
    // relayout.
    setNormalised (*showTab, showTab->convertTo0to1 (1.0f));
    settle (*editor);
    EXPECT_EQ (shown (main), juce::StringArray());
    EXPECT_EQ (shown (low), low);

    // Each low-band control takes the cell of the main control it replaces.
    const auto cellOf = [&] (const juce::String& id)
    {
        // A widget belongs to the cell holding its centre, and -1 means none does.
        const auto centre = widget (*editor, id).getBounds().getCentre();

        for (int i = 0; i < editor->cellBounds.size(); ++i)
            if (editor->cellBounds[i].contains (centre))
                return i;

        return -1;
    };

    juce::Array<int> mainCells, lowCells;

    for (int i = 0; i < 4; ++i)
    {
        mainCells.add (cellOf (main[i]));
        lowCells.add (cellOf (low[i]));
    }

    // Sorting compares the two groups as sets of cells, not pair by pair.
    mainCells.sort();
    lowCells.sort();
    EXPECT_EQ (lowCells, mainCells);
}

TEST (ModuleEditorProduct, TheCompressorsKeyIsLitByTheKeySendItsSelectorShows)
{
    const auto plugin = makePreparedPlugin();
    auto* compressor = firstNodeOfEachType (*plugin)[ModuleTypes::compressorTypeId];
    const auto editor = openInWindow (*compressor);
    auto* overlay = dynamic_cast<Tessavon::FxRack::SidechainInputOverlay*> (editor->activeOverlay.get());
    ASSERT_NE (overlay, nullptr);
    // The key's state reaches the button through the message loop, so the test waits until it
    // lights rather than checking once.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return overlay->toggleButton.getToggleState(); }));
    EXPECT_EQ (overlay->selector.sourceBox.getText(), "Key");
    ASSERT_NE (overlay->selector.enableButton, nullptr);
    EXPECT_TRUE (overlay->selector.enableButton->getToggleState());
}
} // namespace ModuleEditorProductTest
