/*
 * Tests the overlays a module UI element lays over its widget. These are the automation marker's
 * text and paint, the macro plate's layout and value formatting, and the drop-target overlay,
 * which puts the current overlay aside and restores it. Further tests cover the drop target's
 * hover transparency, overlays made before their widget exists that are attached later through the
 * message queue, and the macro overlay inside a real plug-in editor and after its macro is
 * deleted. The helpers paint a component into an image, test pixels for dark ink and count a
 * widget's overlay children of a given class.
 */
#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/ModuleAssignedToMacroOverlay.h"
#include "moduleeditor/editor/ModuleDragAndDropTargetActiveOverlay.h"
#include "moduleeditor/editor/ModuleMappedToAutomationOverlay.h"
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/ParameterMappings.h"
#include "plugin/HaldrinProcessor.h"
#include "support/MouseEvents.h"
#include "tests/parameters/MacroTestFakes.h"

#include <gtest/gtest.h>

namespace ModuleUiElementOverlayTest
{
using namespace KestraTest;
using Tessavon::FxRack::ModuleAssignedToMacroOverlay;
using Tessavon::FxRack::ModuleDragAndDropTargetActiveOverlay;
using Tessavon::FxRack::ModuleMappedToAutomationOverlay;
using Tessavon::FxRack::ModuleThreadSafeSlider;
using Tessavon::FxRack::ModuleUiElement;
using Tessavon::FxRack::ModuleUiElementOverlay;

juce::Image paint (juce::Component& component)
{
    // jmax keeps the image at least 1 x 1 for a component with no size. The final true clears it
    // to transparent, so pixels that nothing paints read alpha 0, which the empty-plate checks
    // rely on.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    // The true ignores the component's own alpha level, so an overlay made translucent by hovering
    // still paints at full strength here.
    component.paintEntireComponent (g, true);
    return image;
}

bool isDark (juce::Colour colour)
{
    // Dark ink means more than half opaque with brightness under 0.3; text is found this way,
    // since frames and fills are lighter or translucent.
    return colour.getAlpha() > 128 && colour.getBrightness() < 0.3f;
}

/** The widget's children of that overlay class. */
template <typename OverlayClass>
int countOverlays (juce::Component& widget)
{
    int count = 0;

    // Only direct children are counted, which is where an element puts its overlay.
    for (auto* child : widget.getChildren())
        count += dynamic_cast<OverlayClass*> (child) != nullptr ? 1 : 0;

    return count;
}

/** A slider element in a widget of the given size. */
struct SliderElement
{
    explicit SliderElement (int width = 60, int height = 60)
    {
        // Range 0 to 10 in steps of 0.5, which the value formatting of a macro plate would round
        // to.
        slider.setRange (0.0, 10.0, 0.5);
        slider.setBounds (0, 0, width, height);
    }

    ModuleThreadSafeSlider slider{"drive", describedElement ("drive", ModuleUiElementInfo::slider, 0)};
};

TEST (ModuleUiElementOverlays, AnAutomationOverlayCountsItsSlotFromOne)
{
    SliderElement fixture (120, 40);
    auto& element = fixture.slider;
    // Marked before the update so that the update makes an automation overlay.
    element.mappedToAutomation = true;

    // The slot counts from 0 but the text counts from 1: slot 0 shows "Automation: 1" and slot 11
    // shows "Automation: 12".
    for (const auto& [slot, text] : {std::pair<int, const char*>{0, "Automation: 1"}, {11, "Automation: 12"}})
    {
        element.automationSlot = slot;
        // Updating again on the same element after the slot changes must refresh the text of the
        // overlay it already has.
        element.updateAutomationOverlay();
        auto* overlay = dynamic_cast<ModuleMappedToAutomationOverlay*> (element.overlay.get());
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getText(), text);
    }

    // A yellow frame round black text; nothing filled in between.
    const auto image = paint (*element.overlay);
    // On the 120 x 40 overlay, (0, 20) and (119, 20) are the left and right edges at mid-height.
    // (100, 30) lies inside the frame, clear of the text, and must stay transparent.
    EXPECT_EQ (image.getPixelAt (0, 20), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (119, 20), juce::Colours::yellow);
    EXPECT_GT (countPixels (image, isDark), 0);
    EXPECT_EQ (image.getPixelAt (100, 30).getAlpha(), 0);
}

TEST (ModuleUiElementOverlays, TheMacroPlateAndItsTextAreaFollowTheOverlaysSize)
{
    // For 60 x 60 the expected values are each a fixed share of the side: the plate is inset 1.2
    // (2%) and is 57.6 wide, the corner is 7.2 (12%), the text area is inset 2.4 (4%) and is 55.2
    // wide, and the font height is 60 / 1.4 ≈ 42.857.
    const auto square = ModuleAssignedToMacroOverlay::getLayout (60.0f, 60.0f);
    EXPECT_FLOAT_EQ (square.plate.getX(), 1.2f);
    EXPECT_FLOAT_EQ (square.plate.getY(), 1.2f);
    EXPECT_FLOAT_EQ (square.plate.getWidth(), 57.6f);
    EXPECT_FLOAT_EQ (square.plate.getHeight(), 57.6f);
    EXPECT_FLOAT_EQ (square.cornerSize, 7.2f);
    EXPECT_NEAR (square.fontHeight, 42.857f, 0.001f);
    EXPECT_FLOAT_EQ (square.textArea.getX(), 2.4f);
    EXPECT_FLOAT_EQ (square.textArea.getY(), 2.4f);
    EXPECT_FLOAT_EQ (square.textArea.getWidth(), 55.2f);
    EXPECT_FLOAT_EQ (square.textArea.getHeight(), 55.2f);
    EXPECT_TRUE (square.wide);
    EXPECT_TRUE (square.showsValue);

    const struct
    {
        float width, height;
        bool wide, showsValue;
    } cases[] = {{30.0f, 200.0f, false, false}, {100.0f, 20.0f, true, false}, {100.0f, 21.0f, true, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto layout = ModuleAssignedToMacroOverlay::getLayout (c.width, c.height);
        EXPECT_EQ (layout.wide, c.wide);
        EXPECT_EQ (layout.showsValue, c.showsValue);
    }

    // The font height does not keep growing in proportion: 400 x 400 expects 101 rather than 400 /
    // 1.4 ≈ 285.7.
    EXPECT_FLOAT_EQ (ModuleAssignedToMacroOverlay::getLayout (400.0f, 400.0f).fontHeight, 101.0f);
    // At zero size the insets leave an empty text area rather than one with negative size.
    EXPECT_TRUE (ModuleAssignedToMacroOverlay::getLayout (0.0f, 0.0f).textArea.isEmpty());
}

TEST (ModuleUiElementOverlays, TheValueLineRoundsToTheStepWithinTheRange)
{
    const struct
    {
        double step, minimum, maximum;
        const char* unit;
        float value;
        const char* shown;
    } cases[] = {{0.5, 0.0, 10.0, "", 3.26f, "3.5"},          {1.0, 0.0, 100.0, "ms", 12.4f, "12 ms"},
                 {0.0, 0.0, 1.0, "", 0.0000004f, "0.00"},     {1.0, 0.0, 10.0, "", 12.4f, "10"},
                 {0.01, -1.0, 1.0, "dB", -0.004f, "0.00 dB"}, {0.25, 0.0, 4.0, "", 0.1f, "0.00"}};

    for (const auto& c : cases)
    {
        auto info = describedElement ("x", ModuleUiElementInfo::slider, 0);
        info.interval = c.step;
        info.minimum = c.minimum;
        info.maximum = c.maximum;
        info.unit = c.unit;
        EXPECT_EQ (ModuleAssignedToMacroOverlay::formatValue (c.value, info), c.shown) << c.value;
    }
}

TEST (ModuleUiElementOverlays, ADropTargetPutsTheMacroOverlayAsideAndBringsItBack)
{
    SliderElement fixture;
    auto& element = fixture.slider;
    element.assignedToMacro = true;
    element.macroIndex = 3;
    element.updateMacroOverlay();
    // Kept to check that ending the drag brings back this very object rather than a rebuilt one.
    auto* macroOverlay = element.overlay.get();
    ASSERT_NE (dynamic_cast<ModuleAssignedToMacroOverlay*> (macroOverlay), nullptr);

    const auto dropOverlaysOnWidget = [&element]
    { return countOverlays<ModuleDragAndDropTargetActiveOverlay> (element); };

    // Starting twice must not put the drop overlay aside over the macro overlay, nor add a second
    // drop overlay to the widget.
    for (int i = 0; i < 2; ++i)
    {
        element.updateDragAndDropOverlay (true);
        EXPECT_NE (dynamic_cast<ModuleDragAndDropTargetActiveOverlay*> (element.overlay.get()), nullptr);
        EXPECT_EQ (element.savedOverlay.get(), macroOverlay);
        EXPECT_EQ (dropOverlaysOnWidget(), 1);
    }

    // Ending the drag restores the object put aside, empties the saved slot and removes the drop
    // overlay from the widget.
    element.updateDragAndDropOverlay (false);
    EXPECT_EQ (element.overlay.get(), macroOverlay);
    EXPECT_EQ (element.savedOverlay, nullptr);
    EXPECT_EQ (dropOverlaysOnWidget(), 0);

    // Marks cleared during the drag: the overlay put aside goes too.
    element.updateDragAndDropOverlay (true);
    // The macro mark is cleared while the drop overlay shows, so ending the drag has to drop the
    // saved overlay instead of restoring it.
    element.assignedToMacro = false;
    element.updateDragAndDropOverlay (false);
    EXPECT_EQ (element.overlay, nullptr);
    EXPECT_EQ (element.savedOverlay, nullptr);
    EXPECT_EQ (countOverlays<ModuleUiElementOverlay> (element), 0);

    // Ending a drag that never began changes nothing.
    element.mappedToAutomation = true;
    element.updateAutomationOverlay();
    auto* automationOverlay = element.overlay.get();
    element.updateDragAndDropOverlay (false);
    EXPECT_EQ (element.overlay.get(), automationOverlay);
}

/** A drop-target overlay counting its alpha notices. */
struct CountingOverlay : ModuleDragAndDropTargetActiveOverlay
{
    using ModuleDragAndDropTargetActiveOverlay::ModuleDragAndDropTargetActiveOverlay;
    // Component calls alphaChanged only when setAlpha changes the alpha, so the count shows how
    // many real changes hovering made.
    void alphaChanged() override { ++notices; }
    int notices = 0;
};

TEST (ModuleUiElementOverlays, HoveringMakesAnOverlayNearlyTransparentUntilTheMouseLeaves)
{
    SliderElement fixture;
    CountingOverlay overlay (fixture.slider);
    overlay.setSize (60, 60);

    overlay.mouseEnter (mouseEventAtCentre (overlay));
    // 38 / 255 is about 0.15. The second enter leaves the alpha as it was, so the count stays at
    // 1.
    EXPECT_FLOAT_EQ (overlay.getAlpha(), 38.0f / 255.0f);
    overlay.mouseEnter (mouseEventAtCentre (overlay));
    EXPECT_EQ (overlay.notices, 1);

    overlay.mouseExit (mouseEventAtCentre (overlay));
    EXPECT_FLOAT_EQ (overlay.getAlpha(), 1.0f);
    EXPECT_EQ (overlay.notices, 2);

    // It takes the widget's clicks and stays above the widget's other children.
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    bool clicks = false, childClicks = false;
    // Both flags are outputs; only the overlay's own clicks are checked.
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);

    // The drop target is a translucent white fill with dark text.
    const auto image = paint (overlay);
    // (2, 2) lies inside the fill, away from the text.
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0x66ffffff));
    EXPECT_GT (countPixels (image, isDark), 0);
}

/** An element that marks itself while it is not yet part of a widget, as an overlay made during
    the widget's construction would be. */
struct MarkedEarly : ModuleUiElement
{
    // EarlyWidget lists this base before juce::Component, so this body runs before the widget's
    // Component part exists and the overlay cannot be attached yet.
    MarkedEarly()
        : ModuleUiElement (describedElement ("drive", ModuleUiElementInfo::slider, 0))
    {
        mappedToAutomation = true;
        updateAutomationOverlay();
    }
};

struct EarlyWidget : MarkedEarly, juce::Component
{
    // Layout on resize is what gives the attached overlay the widget's bounds.
    void resized() override { layOutOverlay(); }
};

TEST (ModuleUiElementOverlays, AnOverlayMadeBeforeItsWidgetIsAttachedLaterUnlessTheWidgetIsGone)
{
    auto widget = std::make_unique<EarlyWidget>();
    widget->setSize (50, 30);
    ASSERT_NE (widget->overlay, nullptr);
    // Until the queued retry runs, the overlay has no parent.
    EXPECT_EQ (widget->overlay->getParentComponent(), nullptr);

    ASSERT_TRUE (flushMessages());
    EXPECT_EQ (widget->overlay->getParentComponent(), widget.get());
    // Once attached, the overlay covers the 50 x 30 size set before the retry ran.
    EXPECT_EQ (widget->overlay->getBounds(), juce::Rectangle<int> (0, 0, 50, 30));

    // Deleted before its retry runs: the retry does nothing (the address sanitizer would tell).
    auto gone = std::make_unique<EarlyWidget>();
    // Destroyed before the message queue runs its attach retry, which the flush below then runs.
    gone.reset();
    ASSERT_TRUE (flushMessages());
}

TEST (ModuleUiElementOverlays, TheMappingFunctionsShowAndRemoveAMacrosNameInsideAPluginEditor)
{
    const auto plugin = makePreparedPlugin();
    // at() throws when the rack holds no node of this type, so the test needs the prepared
    // plug-in's rack to have one.
    auto* node = firstNodeOfEachType (*plugin).at ("vx_cppfx_gain");
    auto& processor = node->getAudioProcessor();
    auto* gain = dynamic_cast<juce::RangedAudioParameter*> (node->getParameterById ("gain/gain"));
    ASSERT_NE (gain, nullptr);

    PluginEditor pluginEditor (*plugin);
    pluginEditor.setSize (800, 400);
    auto moduleEditor = openEditor (*node);
    // Inside the plug-in editor the overlay can reach the plug-in's processor and its macro
    // parameters; outside it, it cannot, as checked below.
    pluginEditor.addAndMakeVisible (*moduleEditor);

    // Assigning the gain to macro 7 marks the editor's element and gives it an overlay bound to
    // "MacroParameter_07".
    Tessavon::FxRack::setModuleParameterAssignedToMacro (gain, &processor, 7);
    auto* element = dynamic_cast<ModuleUiElement*> (moduleEditor->backend->getParameterComponent ("gain/gain"));
    ASSERT_NE (element, nullptr);
    EXPECT_TRUE (element->assignedToMacro);
    auto* overlay = dynamic_cast<ModuleAssignedToMacroOverlay*> (element->overlay.get());
    ASSERT_NE (overlay, nullptr);
    ASSERT_NE (overlay->getMacroParameter(), nullptr);
    EXPECT_EQ (overlay->getMacroParameter()->getParameterID(), "MacroParameter_07");
    EXPECT_EQ (overlay->getProcessor(), plugin.get());

    element->getComponent()->setSize (80, 60);
    const auto shown = paint (*overlay);
    // The bottom middle of the 80 x 60 plate is white once alpha is ignored, and the name is drawn
    // in dark ink.
    EXPECT_EQ (shown.getPixelAt (40, 58).withAlpha ((juce::uint8) 255), juce::Colours::white);
    EXPECT_GT (countPixels (shown, isDark), 0);

    // On a tall plate the name runs from top to bottom.
    element->getComponent()->setSize (30, 200);
    const auto tall = paint (*overlay);
    juce::Rectangle<int> ink;

    // The bounding box of every dark pixel; its height exceeding twice its width shows the name
    // was drawn vertically.
    for (int y = 0; y < tall.getHeight(); ++y)
        for (int x = 0; x < tall.getWidth(); ++x)
            if (isDark (tall.getPixelAt (x, y)))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});

    EXPECT_GT (ink.getHeight(), 2 * ink.getWidth());

    // Outside a plug-in editor the plate stays empty.
    pluginEditor.removeChildComponent (moduleEditor.get());
    // Removal from the plug-in editor lets go of the macro and leaves nothing painted. Adding the
    // module editor back finds the macro again.
    EXPECT_EQ (overlay->getMacroParameter(), nullptr);
    EXPECT_EQ (countPixels (paint (*overlay), [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    pluginEditor.addAndMakeVisible (*moduleEditor);
    EXPECT_NE (overlay->getMacroParameter(), nullptr);

    // Clearing the mapping removes the mark, the overlay pointer and the overlay child from the
    // widget.
    Tessavon::FxRack::clearModuleParameterMappingProperties (gain, &processor);
    EXPECT_FALSE (element->assignedToMacro);
    EXPECT_EQ (element->overlay, nullptr);
    EXPECT_EQ (countOverlays<ModuleUiElementOverlay> (*element->getComponent()), 0);

    moduleEditor.reset();
    // The node keeps no editor marks once its editor is gone.
    EXPECT_EQ (node->getEditorMarks(), nullptr);
}

TEST (ModuleUiElementOverlays, AMacroDeletedUnderItsOverlayIsLetGoOfAndNoLongerDrawn)
{
    FakeProcessorFront front;
    FakeRack rack;
    // The front takes the macro through addParameter, and replacing its parameter tree later
    // deletes it.
    auto* macro = new Tessavon::MacroParameter (front, rack, 7, juce::ParameterID{"MacroParameter_07", 1});
    front.addParameter (macro);

    PluginEditor pluginEditor (front);
    pluginEditor.setSize (200, 100);
    StubProcessor moduleProcessor;
    // The slider sits in an editor nested in the front's editor, which is how its overlay finds
    // the front's macro 7.
    PluginEditor moduleEditor (moduleProcessor);
    moduleEditor.setSize (200, 100);
    pluginEditor.addAndMakeVisible (moduleEditor);

    SliderElement fixture (80, 60);
    moduleEditor.addAndMakeVisible (fixture.slider);
    fixture.slider.assignedToMacro = true;
    fixture.slider.macroIndex = 7;
    fixture.slider.updateMacroOverlay();
    auto* overlay = dynamic_cast<ModuleAssignedToMacroOverlay*> (fixture.slider.overlay.get());
    ASSERT_NE (overlay, nullptr);
    ASSERT_EQ (overlay->getMacroParameter(), macro);

    const auto drawn = [overlay]
    { return countPixels (paint (*overlay), [] (juce::Colour c) { return c.getAlpha() > 0; }); };
    ASSERT_GT (drawn(), 0);

    // Painting after the deletion reads nothing of the macro (the address sanitizer checks).
    front.setParameterTree ({});
    EXPECT_EQ (overlay->getMacroParameter(), nullptr);
    EXPECT_EQ (drawn(), 0);
}
} // namespace ModuleUiElementOverlayTest
