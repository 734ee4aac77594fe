/*
 * Checks how editors of the product's modules react to their switch parameters: the low cut's
 * slope hides or shows its Q control and Q's lock toggle, the tab parameters of vott and
 * saturatorMk2 appear as four-button lists where one click makes one host gesture, and vott's
 * macro-assigned controls carry overlays naming their macros. ProductEditor builds a prepared
 * plugin, takes the first node of the given type, opens its editor in a window and flushes
 * messages before any check. Parameter changes made on another thread reach the widgets only after
 * settle runs the message loop.
 */
#include "ModuleEditorTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/ButtonListBase.h"
#include "moduleeditor/editor/ButtonListButton.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ModuleAssignedToMacroOverlay.h"
#include "moduleeditor/editor/ModuleUiElement.h"
#include "parameters/MacroParameter.h"
#include "plugin/HaldrinProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace ModuleEditorProductSwitchesTest
{
using namespace KestraTest;
namespace ModuleTypes = Tessavon::ModuleTypes;
using Tessavon::FxRack::FxModuleEditor;
using Tessavon::FxRack::FxModuleProcessor;

/** The editor of the first node of the type in the product's rack, in a window of its own. */
struct ProductEditor
{
    explicit ProductEditor (const char* typeId)
        : plugin (makePreparedPlugin())
        , node (firstNodeOfEachType (*plugin).at (typeId))
    {
        editor = openEditor (*node);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        // Flushing lets work posted while the editor opened run first, so the tests start from a
        // settled layout.
        EXPECT_TRUE (flushMessages());
    }

    // Looks a parameter up by id on the node; an id that is missing or not ranged fails the test
    // through the expectation.
    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        auto* found = dynamic_cast<juce::RangedAudioParameter*> (node->getParameterById (id));
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    juce::Component& shown (const juce::String& id) const
    {
        // Dereferenced without a check, so the id must have a display component in the backend.
        return *editor->backend->getParameterDisplayComponent (id);
    }

    // at throws for an id that has no lock button, rather than inserting one.
    juce::Component& lockOf (const juce::String& id) { return *editor->parameterLockButtonsById.at (id); }

    // Declared before editor, so the editor is destroyed first and never outlives the plugin that
    // owns node.
    std::unique_ptr<Tessavon::HaldrinProcessor> plugin;
    FxModuleProcessor* node;
    std::unique_ptr<FxModuleEditor> editor;
};

/** Sets the parameter on a thread of its own, as a host's automation does. */
void setFromAnotherThread (juce::RangedAudioParameter& parameter, float plainValue)
{
    // Joined before returning, so the captured references stay valid and the value is set once the
    // call returns; listeners on the message thread still learn of it only later.
    std::thread ([&] { parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue)); }).join();
}

TEST (ModuleEditorProductSwitches, TheLowCutsSlopeShowsItsQOnlyAtTwelveDecibels)
{
    ProductEditor m01 (ModuleTypes::eqLowCutTypeId);
    auto& slope = m01.parameter ("eqLowCut/slope");
    // Turns the normalised value back into the plain choice index, so 1 is dB12 and 0 is dB6.
    const auto choice = [&slope] { return slope.convertFrom0to1 (slope.getValue()); };
    ASSERT_FLOAT_EQ (choice(), 1.0f); // dB12
    EXPECT_TRUE (m01.shown ("eqLowCut/q").isVisible());

    // Lock toggles show with the lock, as far as their controls show.
    m01.editor->randomLockButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (m01.lockOf ("eqLowCut/q").isVisible());
    EXPECT_TRUE (m01.lockOf ("eqLowCut/slope").isVisible());

    setFromAnotherThread (slope, 0.0f);
    ASSERT_FLOAT_EQ (choice(), 0.0f);                   // dB6
    EXPECT_TRUE (m01.shown ("eqLowCut/q").isVisible()); // until the loop runs
    settle (*m01.editor);
    // After the loop runs, Q and its lock toggle hide together while the slope's lock toggle
    // stays.
    EXPECT_FALSE (m01.shown ("eqLowCut/q").isVisible());
    EXPECT_FALSE (m01.lockOf ("eqLowCut/q").isVisible());
    EXPECT_TRUE (m01.lockOf ("eqLowCut/slope").isVisible());

    setFromAnotherThread (slope, 1.0f);
    settle (*m01.editor);
    EXPECT_TRUE (m01.shown ("eqLowCut/q").isVisible());
    EXPECT_TRUE (m01.lockOf ("eqLowCut/q").isVisible());

    m01.editor->randomLockButton.setToggleState (false, juce::sendNotificationSync);
    // With lock mode off, Q's lock toggle hides even though Q itself is shown.
    EXPECT_FALSE (m01.lockOf ("eqLowCut/q").isVisible());
}

TEST (ModuleEditorProductSwitches, TheTabsOfVottAndTheSaturatorAreFourButtonsAndAClickIsOneGesture)
{
    for (const auto& [typeId, prefix] :
         {std::pair{ModuleTypes::vottTypeId, "vott"}, std::pair{ModuleTypes::saturatorMk2TypeId, "saturatorMk2"}})
    {
        SCOPED_TRACE (typeId);
        ProductEditor product (typeId);
        const auto id = juce::String (prefix) + "/showTab";
        auto* list = dynamic_cast<Tessavon::FxRack::ButtonListBase*> (&product.shown (id));
        ASSERT_NE (list, nullptr);
        EXPECT_TRUE (list->isShowing());
        ASSERT_EQ (list->getNumButtons(), 4);

        auto& showTab = product.parameter (id);
        // Counts the begin and end gestures that reach the node's audio processor during the
        // click.
        GestureRecorder gestures (product.node->getAudioProcessor());
        // Button 2 is the third of four; the parameter's plain value becomes that index, 2.0.
        list->getButton (2)->triggerClick();
        ASSERT_TRUE (flushMessages());

        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_FLOAT_EQ (showTab.convertFrom0to1 (showTab.getValue()), 2.0f);
        EXPECT_TRUE (list->getButton (2)->getToggleState());
    }
}

TEST (ModuleEditorProductSwitches, InsideThePluginsEditorVottsAssignedControlsShowTheirMacrosNames)
{
    ProductEditor vott (ModuleTypes::vottTypeId);
    PluginEditor pluginEditor (*vott.plugin);
    pluginEditor.setSize (800, 400);
    // The module editor sits inside the plugin's editor for the check and is detached again at the
    // end, before pluginEditor goes out of scope.
    pluginEditor.addAndMakeVisible (*vott.editor);

    juce::StringArray assigned;
    juce::String lowSplit;

    for (const auto& entry : vott.editor->backend->getUiElements())
    {
        auto* element = dynamic_cast<Tessavon::FxRack::ModuleUiElement*> (entry.component);

        // Entries that are not ModuleUiElements, or are not assigned to a macro, are skipped.
        if (element == nullptr || !element->assignedToMacro)
            continue;

        auto* overlay = dynamic_cast<Tessavon::FxRack::ModuleAssignedToMacroOverlay*> (element->overlay.get());
        ASSERT_NE (overlay, nullptr) << entry.info.parameterId;
        ASSERT_NE (overlay->getMacroParameter(), nullptr) << entry.info.parameterId;
        assigned.add (entry.info.parameterId);

        if (entry.info.parameterId == "vott/frequencyLow")
            lowSplit = overlay->getMacroParameter()->getName (255);
    }

    EXPECT_EQ (assigned.size(), 16);
    EXPECT_FALSE (assigned.contains ("vott/showTab"));
    EXPECT_TRUE (lowSplit.containsIgnoreCase ("Lo Split")) << lowSplit;
    pluginEditor.removeChildComponent (vott.editor.get());
}
} // namespace ModuleEditorProductSwitchesTest
