/*
 * Checks the frame a CppFxModuleEditor builds around a module. It covers per-parameter widgets,
 * labels, looks and locks, the header controls, the category colour row, element lookup, the
 * embedded drawings, and the gain reduction display, oversampling button and send name field.
 * Synthetic tests describe one element of each kind and style. They read the editor's arrays,
 * which run parallel to the node's parameters with null where nothing is made. Product tests build
 * the prepared plugin, take the first node of each module type and open its editor, checking each
 * type against its processor's parameters and optional parts.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/ComboBoxLAF.h"
#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ListLAF.h"
#include "moduleeditor/editor/ModuleComboBox.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "moduleeditor/editor/ModuleSliderLabel.h"
#include "moduleeditor/editor/ModuleThreadSafeButton.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "moduleeditor/editor/SliderLAF.h"
#include "moduleeditor/editor/ToggleLAF.h"
#include "moduleeditor/editor/VerticalSliderLAF.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/ui/OversamplingEnabledButton.h"
#include "parameters/ModuleEnableOversamplingParameter.h"
#include "plugin/HaldrinProcessor.h"
#include "widgets/NoteLabelTranslator.h"

#include <gtest/gtest.h>

#include <thread>

namespace ModuleEditorFrameTest
{
using namespace KestraTest;
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::CppFxModuleEditor;
using Tessavon::FxRack::FxModuleEditor;
using Tessavon::FxRack::LAFBase;

// Mirrors the element kind numbers under short names; being unscoped, the values pass as int
// wherever a kind is expected.
enum Kind
{
    slider = ModuleUiElementInfo::slider,
    toggle = ModuleUiElementInfo::toggle,
    list = ModuleUiElementInfo::list
};

/** One element of each kind and style the editor tells apart. */
ModuleUiDescription everyKindOfElement()
{
    // Slots 0 to 8 follow the order the elements are listed in below; hiddenGain is both hidden
    // and not visible and must end up with no widget.
    auto hidden = describedElement ("hiddenGain", slider, 6);
    hidden.isHidden = true;
    hidden.isVisible = false;
    auto note = describedElement ("rootNote", slider, 7, "knob");
    note.unit = "note";
    note.minimum = 0.0;
    note.maximum = 127.0;
    auto time = describedElement ("time", slider, 8, "knob");
    time.unit = "ms";
    auto mode = describedElement ("mode", list, 4);
    mode.choices = {"n1/16", "Name_Low_Cut", " a_b "};

    return describe ({describedElement ("drive", slider, 0), describedElement ("width", slider, 1, "sliderHorizontal"),
                      describedElement ("depth", slider, 2, "sliderVertical"),
                      describedElement ("ceiling", slider, 3, "valueBox"), mode, describedElement ("active", toggle, 5),
                      hidden, note, time});
}

juce::LookAndFeel* delegateOf (juce::Component* widget)
{
    // Returns the LAFBase's inner delegate, or null when the widget's look is not a LAFBase; the
    // widget itself must not be null.
    auto* look = dynamic_cast<LAFBase*> (&widget->getLookAndFeel());
    return look != nullptr ? &look->getDelegate() : nullptr;
}

TEST (ModuleEditorFrame, SyntheticElementsGetWidgetsLabelsLooksAndLocksParallelToTheParameters)
{
    // The extra parameter name has no element, giving ten parameters: nine described plus one
    // undescribed.
    SyntheticModuleNode node (everyKindOfElement(), {"undescribed"});
    CppFxModuleEditor editor (node, nullptr);

    const auto numParameters = node.getParameters().size();
    ASSERT_EQ (numParameters, 10);
    // Both arrays hold one entry per parameter and are indexed by parameter index.
    ASSERT_EQ (editor.parameterComponents.size(), numParameters);
    ASSERT_EQ (editor.parameterLabels.size(), numParameters);

    // Parameter order: drive, width, depth, ceiling, mode, active, hiddenGain, rootNote, time, undescribed.
    for (const int index : {0, 1, 2, 3, 7, 8})
    {
        SCOPED_TRACE (index);
        EXPECT_NE (dynamic_cast<Tessavon::FxRack::ModuleThreadSafeSlider*> (editor.parameterComponents[index]),
                   nullptr);
        EXPECT_NE (dynamic_cast<Tessavon::FxRack::ModuleSliderLabel*> (editor.parameterLabels[index]), nullptr);
    }

    EXPECT_NE (dynamic_cast<Tessavon::FxRack::ModuleComboBox*> (editor.parameterComponents[4]), nullptr);
    EXPECT_NE (dynamic_cast<Tessavon::FxRack::ModuleThreadSafeButton*> (editor.parameterComponents[5]), nullptr);

    // The list and the toggle get widgets but no label.
    for (const int index : {4, 5})
        EXPECT_EQ (editor.parameterLabels[index], nullptr);

    // The hidden element and the undescribed parameter get neither widget nor label.
    for (const int index : {6, 9})
    {
        EXPECT_EQ (editor.parameterComponents[index], nullptr);
        EXPECT_EQ (editor.parameterLabels[index], nullptr);
    }

    EXPECT_EQ (editor.sliderLabels.size(), 6);

    // Looks by kind and style.
    EXPECT_NE (dynamic_cast<Tessavon::FxRack::SliderLAF::Rotary*> (delegateOf (editor.parameterComponents[0])),
               nullptr);
    EXPECT_NE (dynamic_cast<HorizontalSliderLAF*> (delegateOf (editor.parameterComponents[1])), nullptr);
    EXPECT_EQ (dynamic_cast<VerticalSliderLAF*> (delegateOf (editor.parameterComponents[1])), nullptr);
    EXPECT_NE (dynamic_cast<VerticalSliderLAF*> (delegateOf (editor.parameterComponents[2])), nullptr);
    // The value box at index 3 has neither a linear nor a rounded rotary delegate.
    EXPECT_EQ (dynamic_cast<HorizontalSliderLAF*> (delegateOf (editor.parameterComponents[3])), nullptr);
    EXPECT_EQ (dynamic_cast<RoundedRotaryArcLAF*> (delegateOf (editor.parameterComponents[3])), nullptr);
    EXPECT_NE (dynamic_cast<Tessavon::FxRack::ComboBoxLAF*> (delegateOf (editor.parameterComponents[4])), nullptr);
    // Lists and toggles have two layers: the outer look is ListLAF or ToggleLAF, the inner
    // delegate ComboBoxLAF or DrawableButtonLAF.
    EXPECT_NE (dynamic_cast<Tessavon::FxRack::ListLAF*> (&editor.parameterComponents[4]->getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<DrawableButtonLAF*> (delegateOf (editor.parameterComponents[5])), nullptr);
    EXPECT_NE (dynamic_cast<Tessavon::FxRack::ToggleLAF*> (&editor.parameterComponents[5]->getLookAndFeel()), nullptr);

    // A value box keeps its own label; every other slider gets a fading one named by its caption.
    ASSERT_EQ (editor.disappearingLabels.size(), 6);
    EXPECT_EQ (editor.disappearingLabelNames,
               juce::StringArray ({"drive", "width", "depth", "ceiling", "rootNote", "time"}));
    // Index 3 is the value box, whose null fading label leaves its own label shown in the editor.
    EXPECT_EQ (editor.disappearingLabels[3], nullptr);
    EXPECT_TRUE (editor.parameterLabels[3]->isVisible());
    EXPECT_EQ (editor.parameterLabels[3]->getParentComponent(), &editor);

    // The note unit reads and writes note names; another unit is shown after the value.
    auto* noteLabel = dynamic_cast<Tessavon::FxRack::ModuleSliderLabel*> (editor.parameterLabels[7]);
    // Here the translator and length limit are read from the slider's own label, reached through
    // parameterLabels.
    EXPECT_NE (dynamic_cast<QZ::SliderLabel::NoteLabelTranslator*> (noteLabel->translator.get()), nullptr);
    EXPECT_EQ (noteLabel->maxTextLength, 3);
    auto* timeLabel = dynamic_cast<Tessavon::FxRack::ModuleSliderLabel*> (editor.parameterLabels[8]);
    EXPECT_EQ (timeLabel->suffix, "ms");
    EXPECT_FLOAT_EQ (timeLabel->suffixGap, 0.05f);

    // One hidden lock toggle per presented element, named after its parameter.
    juce::StringArray lockNames;

    // Each lock is hidden, and going from the button to its id and back through the two maps
    // returns the same button.
    for (auto* lock : editor.parameterLockButtons)
    {
        lockNames.add (lock->getName());
        EXPECT_FALSE (lock->isVisible());
        EXPECT_EQ (editor.parameterLockButtonsById[editor.parameterLockIds[lock]], lock);
    }

    // Eight locks in element order; hiddenGain and the undescribed parameter get none.
    EXPECT_EQ (lockNames, juce::StringArray ({"drive_Lock", "width_Lock", "depth_Lock", "ceiling_Lock", "mode_Lock",
                                              "active_Lock", "rootNote_Lock", "time_Lock"}));
    EXPECT_EQ (editor.circularStepSequencer, nullptr);
}

TEST (ModuleEditorFrame, HeaderControlsHaveTheirNamesIdsAndDefaults)
{
    SyntheticModuleNode node (describe ({describedElement ("drive", slider, 0)}));
    CppFxModuleEditor editor (node, nullptr);

    // Binds each header control by reference together with the name and component id it must
    // carry.
    const struct
    {
        juce::Component& control;
        const char* name;
        const char* id;
    } header[] = {{editor.randomizeStrengthSlider, "RandomizeStrength", "moduleRandomizeAmount"},
                  {editor.randomizeButton, "Randomize", "moduleRandomize"},
                  {editor.randomLockButton, "Lock", "moduleRandomLock"}};

    for (const auto& control : header)
    {
        SCOPED_TRACE (control.name);
        EXPECT_EQ (control.control.getName(), control.name);
        EXPECT_EQ (control.control.getComponentID(), control.id);
        EXPECT_TRUE (control.control.isVisible());
        EXPECT_EQ (control.control.getParentComponent(), &editor);
    }

    // Two buttons use looks the editor holds as members, and the strength slider uses one the
    // editor owns through a pointer.
    EXPECT_EQ (&editor.randomizeButton.getLookAndFeel(), &editor.randomizeButtonLookAndFeel);
    EXPECT_EQ (&editor.randomLockButton.getLookAndFeel(), &editor.randomLockButtonLookAndFeel);
    EXPECT_EQ (&editor.randomizeStrengthSlider.getLookAndFeel(), editor.randomizeStrengthLookAndFeel.get());
    EXPECT_EQ (editor.randomizeStrengthSlider.getMinimum(), 0.0);
    EXPECT_EQ (editor.randomizeStrengthSlider.getMaximum(), 1.0);
    // The range is 0 to 1, but 0.2 sits at half the length, so the slider's mapping is not linear.
    EXPECT_NEAR (editor.randomizeStrengthSlider.valueToProportionOfLength (0.2), 0.5, 1.0e-9);
    EXPECT_TRUE (editor.randomLockButton.getClickingTogglesState());
    EXPECT_TRUE (editor.levelMeter.isVisible());
    EXPECT_TRUE (editor.levelMeter.getScaleMarks().isEmpty());
    EXPECT_EQ (editor.levelMeter.threshold.load(), 0.0f);
    // The meter starts with no scale marks, a zero threshold and an upper zone from 6.
    EXPECT_EQ (editor.levelMeter.upperZoneStart, 6.0f);
    EXPECT_TRUE (editor.logo->isVisible());
    bool logoTakesClicks = true, logoChildrenTakeClicks = true;
    // The logo ignores clicks for itself and its children, so both flags must come back false.
    editor.logo->getInterceptsMouseClicks (logoTakesClicks, logoChildrenTakeClicks);
    EXPECT_FALSE (logoTakesClicks || logoChildrenTakeClicks);

    // What only some nodes have.
    EXPECT_EQ (editor.gainReductionMeter, nullptr);
    EXPECT_EQ (editor.gainReductionValueBox, nullptr);
    EXPECT_EQ (editor.oversamplingButton, nullptr);
    EXPECT_EQ (editor.sendNameLabel, nullptr);
}

TEST (ModuleEditorFrame, TheCategoryPicksItsColourRowExactly)
{
    // Matching is exact: a lower-case spelling and an unknown category both fall to the Delay &
    // Reverb row.
    const struct
    {
        const char* category;
        const char* expectedRow;
        juce::uint32 colour0;
    } cases[] = {{"Filters & EQ", "Filters & EQ", 0xff387511},
                 {"filters & eq", "Delay & Reverb", 0xff3071d8},
                 {"Granular", "Delay & Reverb", 0xff3071d8},
                 {"System", "System", 0xffe28eb9}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        SyntheticModuleNode node (describe ({describedElement ("drive", slider, 0)}, c.category));
        CppFxModuleEditor editor (node, nullptr);
        EXPECT_EQ (editor.categoryColours.category, c.expectedRow);
        EXPECT_EQ (editor.categoryColours.colours[0].getARGB(), c.colour0);
        // The second colour must equal that of the row picked, so the whole row is taken, not just
        // its first entry.
        EXPECT_EQ (editor.categoryColours.colours[1], CategoryColourScheme::forCategory (c.expectedRow).colours[1]);
    }

    // One more category's fifth colour is pinned by value.
    EXPECT_EQ (CategoryColourScheme::forCategory ("EQ Kit").colours[4].getARGB(), 0xff6dbf7fu);
}

TEST (ModuleEditorFrame, ElementInfoIsFoundByNameThenDisplayName)
{
    auto first = describedElement ("a/threshold", slider, 0);
    first.name = "Threshold";
    first.label = "Thresh";
    auto second = describedElement ("b/threshold", slider, 1);
    second.name = "Thresh";
    const ModuleUiElementInfo infos[] = {first, second};

    // Thresh is the first element's label and the second's name; the first element still wins, so
    // an earlier label match beats a later name match, and only when the second element is
    // searched alone is it found by its name.
    EXPECT_EQ (FxModuleEditor::findElementInfo (infos, 2, "Threshold").parameterId, "a/threshold");
    EXPECT_EQ (FxModuleEditor::findElementInfo (infos, 2, "Thresh").parameterId, "a/threshold");
    EXPECT_EQ (FxModuleEditor::findElementInfo (infos + 1, 1, "Thresh").parameterId, "b/threshold");

    // A parameter id is not a search key: the lookup fails and returns an invalid info with index
    // -1 and an empty id.
    const auto missing = FxModuleEditor::findElementInfo (infos, 2, "a/threshold");
    EXPECT_FALSE (missing.isValid);
    EXPECT_EQ (missing.parameterIndex, -1);
    EXPECT_TRUE (missing.parameterId.isEmpty());
}

TEST (ModuleEditorFrame, EmbeddedDrawingsHaveTheirViewBoxes)
{
    // Width and height that each named drawing's content area must report.
    const struct
    {
        const char* name;
        float width, height;
    } drawings[] = {{"LevelMeterBackdrop_svg", 1.5f, 74.5f},
                    {"LevelMeterShape_svg", 1.5f, 74.5f},
                    {"StrengthKnobBackground_svg", 86.01f, 86.01f},
                    {"StrengthKnobMask_svg", 86.01f, 86.01f},
                    {"DiceDark_svg", 15.0f, 15.0f},
                    {"DiceLight_svg", 15.0f, 15.0f},
                    {"PadlockOpenSmall_svg", 10.0f, 12.0f},
                    {"PadlockOpenOver_svg", 18.0f, 18.0f},
                    {"PadlockOpenDown_svg", 18.0f, 18.0f},
                    {"PadlockClosedNormal_svg", 18.0f, 18.0f},
                    {"PadlockClosedOver_svg", 18.0f, 18.0f},
                    {"PadlockClosedDown_svg", 18.0f, 18.0f},
                    {"ListBoxNormal_svg", 110.0f, 36.0f},
                    {"ListBoxOver_svg", 110.0f, 36.0f},
                    {"ListBoxDown_svg", 110.0f, 36.0f},
                    {"SwitchOffNormal_svg", 29.0f, 18.0f},
                    {"SwitchOnDown_svg", 29.0f, 18.0f}};

    for (const auto& drawing : drawings)
    {
        SCOPED_TRACE (drawing.name);
        // create returns a drawable by name; only a composite exposes the content area, so any
        // other type fails here.
        const auto parsed = Tessavon::FxRack::ModuleEditorArt::create (drawing.name);
        auto* composite = dynamic_cast<juce::DrawableComposite*> (parsed.get());
        ASSERT_NE (composite, nullptr);
        EXPECT_EQ (composite->getContentArea().getWidth(), drawing.width);
        EXPECT_EQ (composite->getContentArea().getHeight(), drawing.height);
    }

    // The mask's outline is the open ring: nothing at the bottom centre, the ring's band at the top.
    const auto mask = Tessavon::FxRack::ModuleEditorArt::create ("StrengthKnobMask_svg")->getOutlineAsPath();
    // The checks use x = 43, about half of the 86.01 width: y = 6 is in the ring's band near the
    // top, y = 80 in the gap at the bottom centre, and y = 43 in the empty middle.
    EXPECT_TRUE (mask.contains (43.0f, 6.0f));
    EXPECT_FALSE (mask.contains (43.0f, 80.0f));
    EXPECT_FALSE (mask.contains (43.0f, 43.0f));
}

TEST (ModuleEditorFrame, EveryModuleTypeOfTheCreatorRackOpensItsEditor)
{
    const auto plugin = makePreparedPlugin();
    const auto nodes = firstNodeOfEachType (*plugin);
    // The prepared plugin yields fifteen module types, each checked in turn.
    ASSERT_EQ (nodes.size(), 15u);

    for (const auto& [typeId, node] : nodes)
    {
        SCOPED_TRACE (typeId);
        auto& processor = node->getAudioProcessor();
        ASSERT_TRUE (processor.hasEditor());

        const auto editor = openEditor (*node);
        ASSERT_NE (dynamic_cast<CppFxModuleEditor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->rackProcessor, plugin->getFxRack());
        // Both per-parameter arrays match the processor's parameter count.
        EXPECT_EQ (editor->parameterComponents.size(), processor.getParameters().size());
        EXPECT_EQ (editor->parameterLabels.size(), processor.getParameters().size());

        for (int i = 0; i < processor.getParameters().size(); ++i)
        {
            auto* widget = editor->parameterComponents[i];

            // Each widget made must be registered in the backend under its parameter's id and
            // carry that id in its element info.
            if (widget != nullptr)
            {
                const auto id =
                    dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i])->getParameterID();
                EXPECT_EQ (editor->backend->getParameterComponent (id), widget) << id;
                EXPECT_EQ (dynamic_cast<Tessavon::FxRack::ModuleUiElement*> (widget)->info.parameterId, id);
            }
        }

        auto* cppNode = dynamic_cast<Tessavon::FxRack::CppFxModuleProcessor*> (&processor);
        // The gain reduction meter and value box come together, only for processors that report a
        // meter; the box shows one decimal, a "0.0" placeholder and no zero padding.
        const auto reportsReduction = cppNode->getGainReductionMeter() != nullptr;
        EXPECT_EQ (editor->gainReductionMeter != nullptr, reportsReduction);
        EXPECT_EQ (editor->gainReductionValueBox != nullptr, reportsReduction);

        if (reportsReduction)
        {
            EXPECT_TRUE (editor->gainReductionMeter->isReductionMode());
            EXPECT_EQ (editor->gainReductionValueBox->decimals, 1);
            EXPECT_EQ (editor->gainReductionValueBox->placeholderText, "0.0");
            EXPECT_FALSE (editor->gainReductionValueBox->zeroPadding);
        }

        auto* oversampling = node->getOversamplingEnableParameter();
        // The oversampling button exists exactly when the node has the parameter, and it starts in
        // that parameter's state.
        ASSERT_EQ (editor->oversamplingButton != nullptr, oversampling != nullptr);

        if (oversampling != nullptr)
        {
            EXPECT_EQ (editor->oversamplingButton->getToggleState(), oversampling->isEnabled());
        }

        // The send name field exists exactly when the node has a send.
        EXPECT_EQ (editor->sendNameLabel != nullptr, node->getSend() != nullptr);
    }
}

TEST (ModuleEditorFrame, TheOversamplingButtonStartsInItsParametersState)
{
    const auto plugin = makePreparedPlugin();
    Tessavon::FxRack::FxModuleProcessor* node = nullptr;

    // The loop does not stop at the first match, so it uses the last node the loop visits that has
    // an oversampling parameter.
    for (const auto& [typeId, candidate] : firstNodeOfEachType (*plugin))
        if (candidate->getOversamplingEnableParameter() != nullptr)
            node = candidate;

    ASSERT_NE (node, nullptr);

    for (const bool enabled : {true, false})
    {
        // The parameter is set before each editor opens and each state gets a fresh editor, so the
        // test checks the starting state, not later updates.
        setNormalised (*node->getOversamplingEnableParameter(), enabled ? 1.0f : 0.0f);
        const auto editor = openEditor (*node);
        EXPECT_EQ (editor->oversamplingButton->getToggleState(), enabled);
        EXPECT_EQ (editor->oversamplingButton->getName(), "Enable Oversampling");
    }
}

class RenameListener : public Tessavon::extdsp_Send::Listener
{
public:
    // Records each announced name in order so the test can check that a rename was announced.
    void sendNameChanged (const juce::String& displayName) override { names.add (displayName); }
    juce::StringArray names;
};

TEST (ModuleEditorFrame, TheSendsNameFieldShowsItsNameAndAnnouncesANewOne)
{
    const auto plugin = makePreparedPlugin();
    auto* node = firstNodeOfEachType (*plugin).at ("vx_cppfx_send");
    auto* send = node->getSend();
    // Set before the editor opens, so the field must show it from the start.
    send->setSendName ("Key");

    const auto editor = openEditor (*node);
    ASSERT_NE (editor->sendNameLabel, nullptr);
    EXPECT_EQ (editor->sendNameLabel->getName(), "Send Name");
    EXPECT_EQ (editor->sendNameLabel->getText(), "Key");
    EXPECT_TRUE (editor->sendNameLabel->isEditableOnSingleClick());

    RenameListener listener;
    send->addListener (&listener);
    // Synchronous notification makes the edit reach the send and its listeners before the next
    // line runs.
    editor->sendNameLabel->setText ("Drums", juce::sendNotificationSync);
    EXPECT_EQ (send->getSendName(), "Drums");
    EXPECT_TRUE (listener.names.contains ("Drums"));

    // A name set by a state restore on another thread reaches the field on the message thread.
    std::thread restorer ([send] { send->setSendName ("Bus"); });
    restorer.join();
    // flushMessages must report success before the field's text is checked.
    EXPECT_TRUE (flushMessages());
    EXPECT_EQ (editor->sendNameLabel->getText(), "Bus");
    // The listener is a local, so it is removed before it goes out of scope while the send lives
    // on in the plugin.
    send->removeListener (&listener);
}
} // namespace ModuleEditorFrameTest
