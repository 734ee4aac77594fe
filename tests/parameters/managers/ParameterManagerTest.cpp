/*
 * Tests ParameterManager and the free mapping helpers around it against a fake module editor whose
 * elements record overlay updates, pushed values and label refreshes in call order, plus a small
 * row parameter that macros can drive. Each test gets a fresh manager built over a fake processor
 * front, a fake rack with a preset list, and a gain CppFxModuleProcessor node. SetUp must give the
 * rack its presets before the manager is built, then hand the manager's macros back to the rack.
 * The tests cover macro creation, preset-modified marking, enable-parameter detection, mapping
 * removal, pushing values to targets and widgets, macro hand-over and deletion, and listener
 * cleanup when the manager is destroyed.
 */
#include "parameters/managers/ParameterManager.h"
#include "../MacroTestFakes.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/MacroAssignableParameter.h"
#include "parameters/MappableNonModuleParameter.h"
#include "parameters/NameParameter.h"
#include "parameters/managers/ParameterMappings.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tessavon;
using namespace Tessavon::FxRack;

namespace
{
/** One element of a fake module editor, counting what the mapping code does to it. */
struct FakeElement : public ModuleEditorMarks::Element
{
    // Keeps the id that getParameterId returns, which is what the mapping code matches against a
    // parameter's id.
    explicit FakeElement (juce::String parameterId)
        : id (std::move (parameterId))
    {
    }

    juce::String id;
    juce::Component component;
    // The three widgets start empty, so the getters return nullptr until a test creates one; this
    // lets a test pick which kind of widget the sync code finds.
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<juce::ToggleButton> button;
    std::unique_ptr<juce::ComboBox> box;
    // Compared against exact call counts, e.g. one automation overlay update after mapping gain to
    // slot 4.
    int automationOverlayUpdates = 0, macroOverlayUpdates = 0, labelRefreshes = 0;
    /** What happened, in order: "discard", "automation", "macro". */
    juce::StringArray steps;
    // Every value passed to setValue, narrowed to float, in the order the calls came.
    std::vector<float> values;

    juce::String getParameterId() const override { return id; }
    void updateAutomationOverlay() override
    {
        ++automationOverlayUpdates;
        steps.add ("automation");
    }
    void updateMacroOverlay() override
    {
        ++macroOverlayUpdates;
        steps.add ("macro");
    }
    void discardSavedOverlay() override { steps.add ("discard"); }
    void setValue (double value) override { values.push_back ((float) value); }
    juce::Component* getComponent() override { return &component; }
    juce::Slider* getSlider() override { return slider.get(); }
    juce::Button* getButton() override { return button.get(); }
    juce::ComboBox* getComboBox() override { return box.get(); }
    void refreshLabel() override { ++labelRefreshes; }
};

struct FakeEditor : public ModuleEditorMarks
{
    // Held through unique_ptr so the references returned by add stay valid when later push_backs
    // move the vector's storage.
    std::vector<std::unique_ptr<FakeElement>> elements;
    int indicatorRepaints = 0;

    FakeElement& add (const juce::String& parameterId)
    {
        elements.push_back (std::make_unique<FakeElement> (parameterId));
        return *elements.back();
    }

    int getNumElements() const override { return (int) elements.size(); }
    // No bounds check: the index must lie in 0 to getNumElements() - 1.
    Element* getElement (int index) override { return elements[(size_t) index].get(); }
    // Counted so a test can show that clearing an indicator that already shows no macro does not
    // repaint it.
    void repaintEnableIndicator() override { ++indicatorRepaints; }
};

/** A row-style parameter that macros can drive. */
struct MixParameter : public MappableNonModuleParameter
{
    MixParameter()
        : MappableNonModuleParameter (juce::ParameterID{"mix", 1}, "Mix")
    {
    }

    float value = 0.0f;
    // With a 0 to 1 range the normalised and plain values are equal, so a pushed macro value can
    // be read straight from value.
    juce::NormalisableRange<float> range{0.0f, 1.0f};

    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    // Text is parsed as a plain float, with no unit handling.
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
};

class ParameterManagerTest : public ::testing::Test
{
protected:
    KestraTest::FakeProcessorFront front;
    KestraTest::StubProcessor rackProcessor;
    // Built from rackProcessor, which therefore has to be declared above it.
    ZibPresetMenu::Presets presets{rackProcessor, "Tessavon", "Quenbry", {}, {}};
    KestraTest::FakeRack rack;
    CppFxModuleProcessor node{"vx_cppfx_gain", nullptr, nullptr, {}};
    // Built in SetUp rather than here, because the rack must already point at presets when the
    // manager is constructed.
    std::unique_ptr<ParameterManager> manager;

    void SetUp() override
    {
        rack.presets = &presets;
        manager = std::make_unique<ParameterManager> (front, rack);
        // The rack reads macros through its own list, so it gets a copy of the manager's macro
        // pointers.
        rack.macros = manager->getMacros();
    }

    // Destroys the manager while the front, rack, presets and node it refers to are all still
    // alive.
    void TearDown() override { manager.reset(); }

    // No bounds check; after hand-overs or deletions the list is shorter than 64.
    MacroParameter& macro (int index) const { return *manager->getMacros()[index]; }

    juce::RangedAudioParameter& nodeParameter (const char* id)
    {
        // The cast result is dereferenced without a check, so the id must name a ranged parameter
        // of the node.
        return *dynamic_cast<juce::RangedAudioParameter*> (node.getParameterById (id));
    }

    bool marksModified (const std::function<void()>& change)
    {
        // Clears the flag first, so the return value reflects only what change() did.
        presets.setCurrentPresetWasModified (false);
        change();
        return presets.isCurrentPresetModified();
    }
};
} // namespace

TEST_F (ParameterManagerTest, MakesTheMacrosInIndexOrderForNoProcessor)
{
    ASSERT_EQ (manager->getMacros().size(), 64);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (macro (i).getParameterID(), getMacroParameterId (i));
        EXPECT_EQ (macro (i).getIndex(), i);
        // -1 means no processor holds the macro yet; after it is handed over and added to the
        // front it becomes 0.
        EXPECT_EQ (macro (i).getParameterIndex(), -1);
    }

    EXPECT_EQ (macro (63).getParameterID(), "MacroParameter_63");
    EXPECT_TRUE (manager->getAutomationSlots().isEmpty());
    EXPECT_TRUE (manager->getUiState().getTree().hasType ("UIState"));
    EXPECT_EQ (front.getParameters().size(), 0);

    struct Case
    {
        int index;
        const char* id;
    };

    // Indices below 100 are padded to two digits, larger ones are written as they are, and -1
    // keeps its sign.
    for (const auto& c : {Case{7, "MacroParameter_07"}, Case{12, "MacroParameter_12"}, Case{100, "MacroParameter_100"},
                          Case{-1, "MacroParameter_-1"}})
        EXPECT_EQ (getMacroParameterId (c.index), c.id);

    rack.processedBlocks = 42;
    // getBlockCounter returns a callable that reads the rack's count at call time, so setting 42
    // first makes the call return 42.
    EXPECT_EQ (manager->getCanvasState().getBlockCounter()(), 42u);

    auto& look = manager->getMappingPopupLookAndFeel();
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff030509));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffb2a8a8));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff665a5a));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffe5e1e1));
}

TEST_F (ParameterManagerTest, MarksTheRackPresetOnlyOnceLinkedAndWhenNothingIsRestoredOrPrepared)
{
    auto& first = macro (0);

    // The link to the rack's preset manager is posted; until it has run nothing is marked.
    EXPECT_FALSE (marksModified ([&] { first.setUnit ("Hz"); }));
    // Runs the posted link; from here on the busy flags alone decide whether an edit marks the
    // preset.
    ASSERT_TRUE (KestraTest::flushMessages());

    struct Case
    {
        const char* what;
        std::atomic<bool>* flag;
        bool marks;
    };

    // Each case raises one busy flag and makes three edits; only the last case, with every flag
    // clear, expects the preset to be marked.
    const Case cases[] = {
        {"front restoring", &rack.frontRestoring, false},
        {"rack loading", &rack.loading, false},
        {"front preparing", &rack.frontPreparing, false},
        {"nothing busy", nullptr, true},
    };

    // Increased before each setUnit, so every call passes a unit it has not passed before.
    auto unit = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.flag != nullptr)
            *c.flag = true;

        EXPECT_EQ (marksModified ([&] { first.setUnit ("u" + juce::String (++unit)); }), c.marks);
        // Toggles between 0 and 1, so the type really changes each time.
        EXPECT_EQ (marksModified ([&] { first.setType (first.getType() == 0 ? 1 : 0); }), c.marks);
        EXPECT_EQ (marksModified ([&] { first.setName ({"n" + juce::String (unit)}); }), c.marks);

        // Lowered again so the next case runs with only its own flag set.
        if (c.flag != nullptr)
            *c.flag = false;
    }
}

TEST_F (ParameterManagerTest, EnableParametersAreTheOnesEndingInSlashEnabled)
{
    FakeEditor editor;
    node.setEditorMarks (&editor);

    struct Case
    {
        const char* id;
        bool isEnable;
    };

    // Only ids whose last path segment after a slash is exactly "enabled" count; a bare "enabled",
    // a prefix match or a longer last segment do not.
    for (const auto& c :
         {Case{"device/enabled", true}, Case{"band2/enabled", true}, Case{"a/b/enabled", true}, Case{"enabled", false},
          Case{"enabledBand", false}, Case{"enabled/gain", false}, Case{"device/enabledx", false}})
    {
        SCOPED_TRACE (c.id);
        auto parameter = KestraTest::makeTarget (c.id, 0.0f, 1.0f);
        auto reached = false;
        // The callback runs only for enable ids on a module node that has editor marks.
        applyToModuleEnableIndicator (parameter.get(), &node, [&] (ModuleEditorMarks&) { reached = true; });
        EXPECT_EQ (reached, c.isEnable);
        EXPECT_EQ (isModuleEnableParameterId (c.id), c.isEnable);
    }

    // Without an editor, or for a processor that is no module node, nothing is reached.
    auto parameter = KestraTest::makeTarget ("device/enabled", 0.0f, 1.0f);
    auto reached = false;
    // The front is not a module node, so nothing is reached even though the id matches.
    applyToModuleEnableIndicator (parameter.get(), &front, [&] (ModuleEditorMarks&) { reached = true; });
    node.setEditorMarks (nullptr);
    applyToModuleEnableIndicator (parameter.get(), &node, [&] (ModuleEditorMarks&) { reached = true; });
    EXPECT_FALSE (reached);
}

TEST_F (ParameterManagerTest, RemovingMappingsDropsEveryAssignmentAndClearsTheEditorMarks)
{
    auto& gain = nodeParameter ("gain/gain");
    auto& enabled = nodeParameter ("device/enabled");

    // With the editor closed only the assignments go.
    macro (0).addAssignedParameter (&gain, &node);
    macro (5).addAssignedParameter (&gain, &node);
    manager->removeParameterMappings (&gain, &node);
    EXPECT_EQ (macro (0).getAssignment (&gain), nullptr);
    EXPECT_EQ (macro (5).getAssignment (&gain), nullptr);

    FakeEditor editor;
    auto& gainElement = editor.add ("gain/gain");
    auto& enabledElement = editor.add ("device/enabled");
    node.setEditorMarks (&editor);

    macro (3).addAssignedParameter (&enabled, &node);
    // Marks both the element and the module's enable indicator with macro index 3.
    applyMacroAssignment (&macro (3), &enabled, &node);
    EXPECT_TRUE (enabledElement.assignedToMacro);
    EXPECT_EQ (enabledElement.macroIndex, 3);
    EXPECT_EQ (editor.enableIndicatorIndex, 3);
    EXPECT_TRUE (editor.enableIndicatorIsMacro);
    EXPECT_TRUE (editor.enableIndicatorVisible);

    setModuleParameterMappedToAutomation (&gain, &node, 4);
    EXPECT_TRUE (gainElement.mappedToAutomation);
    EXPECT_EQ (gainElement.automationSlot, 4);
    EXPECT_EQ (gainElement.automationOverlayUpdates, 1);
    // Cleared so the next check sees only the steps that removal adds.
    gainElement.steps.clear();

    manager->removeParameterMappings (&gain, &node);
    EXPECT_FALSE (gainElement.mappedToAutomation);
    EXPECT_EQ (gainElement.automationSlot, -1);
    // Removal clears both overlays, each time discarding the saved overlay before updating it:
    // first automation, then macro.
    EXPECT_EQ (gainElement.steps, juce::StringArray ({"discard", "automation", "discard", "macro"}));

    const auto repaints = editor.indicatorRepaints;
    manager->removeParameterMappings (&enabled, &node);
    EXPECT_EQ (macro (3).getAssignment (&enabled), nullptr);
    EXPECT_FALSE (enabledElement.assignedToMacro);
    EXPECT_EQ (enabledElement.macroIndex, -1);
    EXPECT_EQ (editor.enableIndicatorIndex, -1);
    EXPECT_TRUE (editor.enableIndicatorIsMacro);
    EXPECT_FALSE (editor.enableIndicatorVisible);
    // Exactly one repaint, for the change from showing macro 3 to showing none.
    EXPECT_EQ (editor.indicatorRepaints, repaints + 1);

    // The indicator already shows no macro: no second repaint.
    manager->removeParameterMappings (&enabled, &node);
    EXPECT_EQ (editor.indicatorRepaints, repaints + 1);

    // Removing the module's mappings clears each element once for its parameter, then once for the module.
    gainElement.steps.clear();
    manager->removeModuleParameterMappings (node);
    const juce::StringArray clearing{"discard", "automation", "discard", "macro"};
    auto twice = clearing;
    twice.addArray (clearing);
    // The element has no mappings left, yet it still gets the full clearing sequence twice: once
    // for its parameter and once for the module.
    EXPECT_EQ (gainElement.steps, twice);
    node.setEditorMarks (nullptr);
}

TEST_F (ParameterManagerTest, MappableNonModuleParametersTellTheirListenersInOrder)
{
    MixParameter mix;
    std::vector<std::pair<int, bool>> calls;
    // The listener is keyed by this, and removed at the end so mix holds no callback into the
    // finished test.
    mix.addMappingListener (this, [&] (int index, bool isMacro) { calls.emplace_back (index, isMacro); });

    macro (9).addAssignedParameter (&mix, nullptr);
    mix.setAutomationIndex (2);
    applyMacroAssignment (&macro (9), &mix, nullptr);
    // Over these three calls the listener hears the macro index 9 first, then the automation index
    // 2.
    EXPECT_EQ (calls, (std::vector<std::pair<int, bool>>{{9, true}, {2, false}}));
    // Applying the assignment also pushes the macro's current value into mix.
    EXPECT_FLOAT_EQ (mix.value, macro (9).getValue());

    calls.clear();
    manager->removeParameterMappings (&mix, nullptr);
    // Removal sends four notices, ending with the macro and automation indices both at -1.
    EXPECT_EQ (calls, (std::vector<std::pair<int, bool>>{{9, true}, {-1, false}, {-1, true}, {-1, false}}));
    EXPECT_EQ (mix.getMacroIndex(), -1);
    EXPECT_EQ (mix.getAutomationIndex(), -1);
    EXPECT_EQ (macro (9).getAssignment (&mix), nullptr);
    mix.removeMappingListener (this);
}

TEST_F (ParameterManagerTest, CurrentMacroValueIsPushedThroughTheAssignment)
{
    struct Case
    {
        const char* what;
        int type;
        float macroValue, expectedTarget;
    };

    // A knob maps its value onto the target's range; a list of three items picks the third
    // entry of its evenly spaced list map; values outside 0 ... 1 are limited.
    for (const auto& c :
         {Case{"knob", MacroParameter::knob, 0.25f, -5.0f}, Case{"knob above 1", MacroParameter::knob, 1.5f, 10.0f},
          Case{"list, last item", MacroParameter::list, 1.0f, 10.0f},
          Case{"list, middle item", MacroParameter::list, 0.5f, 0.0f}})
    {
        SCOPED_TRACE (c.what);
        // Target range -10 to 10: a knob at 0.25 gives -10 + 0.25 * 20 = -5; 1.5 is limited to 1,
        // giving 10; a three-item list gives -10, 0 and 10.
        auto target = KestraTest::makeTarget ("target", -10.0f, 10.0f);
        auto& driver = macro (2);
        driver.setListItems ({"a", "b", "c"});
        driver.setType (c.type);
        driver.addAssignedParameter (target.get(), nullptr);
        // 0.3 normalised is -4, which matches none of the expected results, so each check proves
        // the push changed the value.
        target->setValueNotifyingHost (0.3f);

        driver.setValue (c.macroValue);
        applyCurrentMacroValue (&driver, target.get());
        EXPECT_NEAR (target->get(), c.expectedTarget, 1e-4f);

        // Macro 2 is reused in every case, so its assignment is removed before the next one.
        manager->removeParameterMappings (target.get(), nullptr);
    }
}

TEST_F (ParameterManagerTest, AppliedAssignmentSyncsTheEditorsWidget)
{
    auto& gain = nodeParameter ("gain/gain");
    FakeEditor editor;
    auto& element = editor.add ("gain/gain");
    element.slider = std::make_unique<juce::Slider>();
    // With gain at normalised 1.0 the slider is expected to reach the top of its range, 200.
    element.slider->setRange (0.0, 200.0);
    auto sliderCalls = 0;
    element.slider->onValueChange = [&] { ++sliderCalls; };
    auto callbacks = 0;
    element.refreshCallbacks.add ([&] { ++callbacks; });
    node.setEditorMarks (&editor);

    auto& driver = macro (4);
    driver.addAssignedParameter (&gain, &node);
    driver.setValue (1.0f);
    applyMacroAssignment (&driver, &gain, &node);

    EXPECT_TRUE (element.assignedToMacro);
    EXPECT_EQ (element.macroIndex, 4);
    EXPECT_FLOAT_EQ (gain.getValue(), 1.0f);
    EXPECT_DOUBLE_EQ (element.slider->getValue(), 200.0);
    // The slider's change callback fires exactly once for the one push.
    EXPECT_EQ (sliderCalls, 1);
    EXPECT_EQ (element.labelRefreshes, 1);
    ASSERT_EQ (element.values.size(), 1u);
    // The element's setValue receives the normalised value, 1.0.
    EXPECT_FLOAT_EQ (element.values[0], 1.0f);
    EXPECT_EQ (callbacks, 1);

    // A button shows on above one half; a combo box picks the nearest of its items.
    element.slider.reset();
    element.button = std::make_unique<juce::ToggleButton>();
    // With the slider gone the sync falls back to the button; gain is still 1.0, above one half,
    // so the button is on.
    syncCppModuleUiParameterValue (&gain, &node);
    EXPECT_TRUE (element.button->getToggleState());

    element.button.reset();
    element.box = std::make_unique<juce::ComboBox>();
    element.box->addItemList ({"a", "b", "c", "d", "e"}, 1);
    // 0.6 across five items points at 0.6 * 4 = 2.4, so the nearest item is index 2.
    gain.setValueNotifyingHost (0.6f);
    syncCppModuleUiParameterValue (&gain, &node);
    EXPECT_EQ (element.box->getSelectedItemIndex(), 2);
    node.setEditorMarks (nullptr);
}

TEST_F (ParameterManagerTest, HandedOverAndDeletedMacrosLeaveTheList)
{
    auto* kept = &macro (3);
    auto* dropped = &macro (4);

    // Hand-over releases ownership to the front but keeps the macro on the list; a second
    // hand-over returns nullptr because it is no longer owned.
    front.addParameter (manager->handOverMacro (kept).release());
    EXPECT_EQ (manager->handOverMacro (kept), nullptr);
    manager->deleteMacro (dropped);

    // 64 less the deleted one; the handed-over macro still counts.
    EXPECT_EQ (manager->getMacros().size(), 63);
    EXPECT_TRUE (manager->getMacros().contains (kept));
    EXPECT_FALSE (manager->getMacros().contains (dropped));
    // Index 0, since it is the first parameter the front holds.
    EXPECT_EQ (kept->getParameterIndex(), 0);

    // Deleting a macro that a processor owns only takes it off the list.
    manager->deleteMacro (kept);
    EXPECT_FALSE (manager->getMacros().contains (kept));
    // The front still owns the macro, so the pointer stays valid after it leaves the list.
    EXPECT_EQ (front.getParameters()[0], kept);
}

// Run under the address sanitizer as well: every listener the manager and its macros left on
// objects that outlive them would be called into freed memory here.
TEST_F (ParameterManagerTest, DestructionLeavesNoListenerBehind)
{
    auto target = KestraTest::makeTarget ("outside", 0.0f, 1.0f);
    // Runs posted messages first, so the manager's posted link to the presets is in place before
    // it is destroyed.
    ASSERT_TRUE (KestraTest::flushMessages());

    auto* handedOver = &macro (1);
    front.addParameter (manager->handOverMacro (handedOver).release());
    // Sets up each kind of link across ownership: the handed-over and an owned macro drive an
    // outside target, macro 6 drives macro 7's name parameter, and macro 8 drives the handed-over
    // macro.
    handedOver->addAssignedParameter (target.get(), nullptr);
    macro (2).addAssignedParameter (target.get(), nullptr);
    macro (6).addAssignedParameter (macro (7).getNameParameter(), nullptr);
    macro (7).getNameParameter()->setMacroAssignment (macro (6).getAssignment (macro (7).getNameParameter()));
    manager->getMacros()[8]->addAssignedParameter (handedOver, nullptr);

    manager.reset();
    // The rack's copy of the macro pointers would otherwise point at macros the manager has
    // destroyed.
    rack.macros.clear();

    // Touches every object that outlived the manager: the target, the handed-over macro's value
    // and unit, and the preset flag, then runs posted messages.
    target->setValueNotifyingHost (0.7f);
    handedOver->setValueNotifyingHost (0.2f);
    handedOver->setUnit ("dB");
    presets.setCurrentPresetWasModified (true);
    presets.setCurrentPresetWasModified (false);
    EXPECT_TRUE (KestraTest::flushMessages());

    // The handed-over macro survives because the front owns it, and destruction cleared both its
    // own assignments and the macro that drove it.
    EXPECT_TRUE (handedOver->getAssignments().empty());
    EXPECT_EQ (handedOver->getAssignedMacro(), nullptr);
}
