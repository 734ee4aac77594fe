/*
 * Tests the plug-in editor built over its embedded design: window size and scale limits, one
 * design parse shared by many editors, the in/out gain link in saved state, where window settings
 * are stored, and the built face. EditorScene holds a processor, a shared editor state and a
 * scoped replacement that collects the message boxes the canvas would show. itemsById walks an
 * editor's components and each container's item groups into a map keyed by id. Most face tests
 * open an editor, flush messages so posted bindings finish, then check each item against its
 * parameter in the canvas state.
 */
#include "plugin/editor/HaldrinEditor.h"
#include "canvas/AsyncMessageBox.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/Container.h"
#include "canvas/GuiItem.h"
#include "canvas/ItemGroupHelper.h"
#include "canvas/RootContainer.h"
#include "canvas/items/ButtonComponent.h"
#include "canvas/items/BypassButtonComponent.h"
#include "canvas/items/CycleListButtonComponent.h"
#include "canvas/items/InOutGainLinkButtonComponent.h"
#include "canvas/items/NameLabelComponent.h"
#include "canvas/items/SliderComponentBase.h"
#include "canvas/items/TextItemComponent.h"
#include "canvas/items/ToolTipComponent.h"
#include "canvas/items/ValueBoxComponent.h"
#include "canvas/state/CanvasState.h"
#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/HaldrinProcessor.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace HaldrinEditorTests
{
namespace
{
using Tessavon::HaldrinEditor;
using Tessavon::HaldrinEditorState;
using Tessavon::HaldrinProcessor;
using Tessavon::Pellomir::CanvasState;
using Tessavon::Pellomir::GuiItem;

// This is the key of the revealed canvas property that holds the in/out gain link.
const juce::String linkKey{"extern:inoutgain:linked"};

// Serializes a minimal design, nested as CanvasState, magic and View, with a 400 by 200 view and
// the given size limits. The test below expects a minSize of 80 to give a minimum scale of 0.8.
juce::MemoryBlock designWithSizeLimits (int minSize, int maxSize)
{
    juce::ValueTree view ("View", {{"width", 400}, {"height", 200}, {"minSize", minSize}, {"maxSize", maxSize}});
    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);
    juce::ValueTree design ("CanvasState");
    design.appendChild (magic, nullptr);
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    design.writeToStream (out);
    return block;
}

// Editors are built over the canvas state owned by the processor's rack parameter manager.
CanvasState& canvasOf (HaldrinProcessor& processor)
{
    return processor.getFxRack()->getParameterManager().getCanvasState();
}

/** A plug-in instance with editors over the embedded design, counted apart from the process's own
    editor state. Message boxes the canvas would show are collected. */
struct EditorScene
{
    // Each message-box request is appended to messages instead of being shown. messages is
    // declared first, so it exists before the replacement and outlives it, and the replacement
    // stays active while the processor is built and destroyed.
    EditorScene()
        : messageBoxes ([this] (const Tessavon::Pellomir::AsyncMessageBox::Request& request)
                        { messages.add (request.message); })
    {
    }

    // The editor uses the given instance's canvas but the scene's shared state, so editors of
    // different instances are counted in one place.
    std::unique_ptr<HaldrinEditor> open (HaldrinProcessor& instance)
    {
        return std::make_unique<HaldrinEditor> (instance, canvasOf (instance), shared);
    }

    std::unique_ptr<HaldrinEditor> open() { return open (processor); }

    juce::StringArray messages;
    Tessavon::Pellomir::AsyncMessageBox::ScopedReplacement messageBoxes;
    HaldrinProcessor processor;
    HaldrinEditorState shared{Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize};
};

/** Every canvas item of the editor by its "id": the items in the component tree and the item
    groups, which the root container owns without showing them. */
std::map<juce::String, GuiItem*> itemsById (HaldrinEditor& editor)
{
    std::map<juce::String, GuiItem*> items;
    // A std::function is used so the lambda can call itself on each child.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        // Items are keyed by their config id, and an id seen twice keeps the item visited last.
        if (auto* item = dynamic_cast<GuiItem*> (&component))
            items[item->getConfigNode()["id"].toString()] = item;

        // Item groups are not child components, so each container's group helpers are added
        // separately.
        if (auto* container = dynamic_cast<Tessavon::Pellomir::Container*> (&component))
            for (const auto& group : container->getGroupHelpers())
                items[group->getConfigNode()["id"].toString()] = group.get();

        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (editor);
    return items;
}

/** A software renderer that notes the typeface and style of every glyph it draws. */
class GlyphFontRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    // A software renderer that, for every glyph, records its "typeface style" once and then draws
    // the glyph as usual.
    explicit GlyphFontRecorder (const juce::Image& image)
        : juce::LowLevelGraphicsSoftwareRenderer (image)
    {
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        // addIfNotAlreadyThere keeps each typeface and style pair only once, so the joined list
        // names each distinct font.
        fonts.addIfNotAlreadyThere (getFont().getTypefaceName() + " " + getFont().getTypefaceStyle());
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    juce::StringArray fonts;
};

// Pads to two digits, so 1 gives "MacroParameter_01" and 12 gives "MacroParameter_12".
juce::String macroId (int number)
{
    return "MacroParameter_" + juce::String (number).paddedLeft ('0', 2);
}

//==============================================================================
TEST (HaldrinEditor, TheShippedDesignOpensAt755By301WithScaleLimitsOfHalfAndOneAndAHalf)
{
    EditorScene scene;
    const auto editor = scene.open();

    EXPECT_EQ (editor->getWidth(), 755);
    EXPECT_EQ (editor->getHeight(), 301);
    EXPECT_TRUE (editor->isResizable());

    // The window handler holds the scale limits and the default size the editor was opened at.
    const auto& handler = editor->getWindowHandler();
    EXPECT_DOUBLE_EQ (handler.getMinScale(), 0.5);
    EXPECT_DOUBLE_EQ (handler.getMaxScale(), 1.5);
    EXPECT_EQ (handler.getDefaultSize(), juce::Point<int> (755, 301));

    // Both flags start at the opposite of the expected result, so the checks fail if the call
    // leaves them unwritten.
    bool self = true, children = false;
    // The editor itself does not take mouse clicks, but its children do.
    editor->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST (HaldrinEditor, AMaximumBelowTheMinimumGivesEqualLimits)
{
    EditorScene scene;
    // The maximum of 60 is below the minimum of 80.
    const auto bytes = designWithSizeLimits (80, 60);
    HaldrinEditorState shared (bytes.getData(), bytes.getSize());

    // This editor is built over this test's own parsed state, not the scene's state.
    const HaldrinEditor editor (scene.processor, canvasOf (scene.processor), shared);

    // The minimum is 0.8, and the maximum, set below it, comes out equal to the minimum rather
    // than smaller.
    EXPECT_NEAR (editor.getWindowHandler().getMinScale(), 0.8, 1.0e-6);
    EXPECT_EQ (editor.getWindowHandler().getMaxScale(), editor.getWindowHandler().getMinScale());
}

TEST (HaldrinEditor, TheFrontMakesItsEditorOverItsRacksCanvas)
{
    // The editor is installed first, and then the processor reports that it has an editor and
    // creates this type.
    HaldrinEditor::installAsPluginEditor();
    HaldrinProcessor processor;
    EXPECT_TRUE (processor.hasEditor());

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<HaldrinEditor*> (editor.get()), nullptr);
    // The created editor works on the processor's own canvas state, not on a copy.
    EXPECT_EQ (&dynamic_cast<HaldrinEditor&> (*editor).getCanvasState(), &canvasOf (processor));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 755, 301));
}

//==============================================================================
TEST (HaldrinEditor, EditorsOfTwoInstancesShareOneParse)
{
    EditorScene scene;
    HaldrinProcessor other;

    {
        const auto first = scene.open();
        const auto second = scene.open (other);
        // Two editors over different processors are counted in the one shared state.
        EXPECT_EQ (scene.shared.getOpenEditorCount(), 2);
    }

    // Both editors are destroyed at the end of the scope, which brings the count back to zero.
    EXPECT_EQ (scene.shared.getOpenEditorCount(), 0);
    const auto again = scene.open();
    // Reopening after every editor has closed reuses the first parse instead of parsing again.
    EXPECT_EQ (scene.shared.getNumParses(), 1);
}

TEST (HaldrinEditor, StatesSavedWithoutAnEditorKeepTheGainLink)
{
    // Reads the link straight from the processor's saved state tree, with no editor involved.
    const auto savedLink = [] (HaldrinProcessor& processor)
    {
        return processor.getStateTree()
            .getChildWithName ("FxRack")
            .getChildWithName ("ParameterManager")
            .getChildWithName ("CanvasState")
            .getChildWithName ("RevealedProperties")
            .getProperty (juce::Identifier (linkKey));
    };

    EditorScene scene;
    // A fresh processor reveals exactly one canvas property, the gain link.
    EXPECT_EQ (canvasOf (scene.processor).getRevealedProperties(), juce::StringArray (linkKey));

    canvasOf (scene.processor).getPropertyAsValue (linkKey, true).setValue (true);
    EXPECT_EQ (savedLink (scene.processor), juce::var (true)) << "before any editor";

    // Opening and at once closing an editor must leave the link in the saved state.
    scene.open().reset();
    EXPECT_EQ (savedLink (scene.processor), juce::var (true)) << "after the editor closed";
}

TEST (HaldrinEditor, AGainLinkButtonFollowsTheLinkOfARestoredState)
{
    HaldrinProcessor processor;
    auto& canvas = canvasOf (processor);
    // This Value is bound to the link property, so assigning to it writes the canvas.
    auto link = canvas.getPropertyAsValue (linkKey, true);

    // Each snapshot is taken just after the link is set, so the first carries true and the second
    // false.
    const auto stateWithLink = [&] (bool linked)
    {
        link = linked;
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    };

    const auto linkedState = stateWithLink (true);
    const auto unlinkedState = stateWithLink (false);

    // No editor exists here: a builder over the canvas makes one gain-link button from a bare
    // node.
    auto builder = Tessavon::Pellomir::CanvasBuilder::create (canvas);
    Tessavon::Pellomir::InOutGainLinkButtonComponent button (*builder, juce::ValueTree ("InOutGainLinkButton"));

    // The state is restored, then messages are flushed so the posted update reaches the button.
    processor.setStateInformation (linkedState.getData(), (int) linkedState.getSize());
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_TRUE (button.getButton().getToggleState());

    processor.setStateInformation (unlinkedState.getData(), (int) unlinkedState.getSize());
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (button.getButton().getToggleState());
    // Restoring also writes back into the bound Value.
    EXPECT_FALSE ((bool) link.getValue());
}

TEST (HaldrinEditor, KeepsItsWindowSettingsInTheUsersApplicationDataFolder)
{
    const auto file = HaldrinEditor::getWindowSettingsFile();

    EXPECT_EQ (file.getFileName(), "WindowSettings");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "KESTRA LT");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Brenmoor");
    // The file lies under both the user's application data folder and the home folder.
    EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
    EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

//==============================================================================
TEST (HaldrinEditorFace, EveryItemOfTheShippedFaceBuildsWithoutAWarning)
{
    EditorScene scene;
    const auto editor = scene.open();
    // Flushing lets bindings posted during building finish before the items are read.
    ASSERT_TRUE (KestraTest::flushMessages());
    const auto items = itemsById (*editor);

    EXPECT_EQ (items.size(), 230u); // the root and the 229 items below it

    juce::StringArray bound;

    for (const auto& [id, item] : items)
    {
        // Any warning overlay counts as a failure and reports its text.
        if (auto* overlay = item->getWarningOverlay())
            ADD_FAILURE() << id << ": " << overlay->getText();

        // Counts each parameter id once, and only when the item controls a host parameter index.
        if (item->getParameterId().isNotEmpty() && item->getControlledParameterIndex() >= 0)
            bound.addIfNotAlreadyThere (item->getParameterId());
    }

    // Every host macro and "bypass", each through a host parameter.
    EXPECT_EQ (bound.size(), 52);
    EXPECT_TRUE (bound.contains ("bypass"));
    // Building the face must request no message box.
    EXPECT_EQ (scene.messages, juce::StringArray());
}

TEST (HaldrinEditorFace, EveryKnobAndButtonIsBoundAndShowsItsParametersValue)
{
    EditorScene scene;
    const auto editor = scene.open();
    ASSERT_TRUE (KestraTest::flushMessages());
    auto& canvas = canvasOf (scene.processor);
    int knobs = 0, buttons = 0;

    for (const auto& [id, item] : itemsById (*editor))
    {
        // This lookup can be null for items without a parameter, and it is checked only for knobs
        // and buttons.
        auto* parameter = canvas.getParameter (item->getParameterId());

        if (auto* knob = dynamic_cast<Tessavon::Pellomir::SliderComponentBase*> (item))
        {
            // A knob must be attached, and its slider's proportion must match the parameter's
            // normalized value to within 1e-4.
            ++knobs;
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_EQ (knob->getWarningOverlay(), nullptr) << id;
            EXPECT_NE (knob->getAttachment(), nullptr) << id;
            auto& slider = knob->getSlider();
            EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), parameter->getValue(), 1.0e-4) << id;
        }
        else if (auto* button = dynamic_cast<Tessavon::Pellomir::ButtonComponentBase*> (item);
                 dynamic_cast<Tessavon::Pellomir::ButtonComponent*> (item) != nullptr
                 || dynamic_cast<Tessavon::Pellomir::BypassButtonComponent*> (item) != nullptr)
        {
            // The cast to ButtonComponentBase happens in the init statement, but the condition
            // admits only plain and bypass buttons, so other button types fall through.
            ++buttons;
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_EQ (button->getWarningOverlay(), nullptr) << id;
            EXPECT_TRUE (button->hasToggleBinding()) << id;
            // A button is on exactly when the normalized value is at least 0.5, so 0.5 counts as
            // on.
            EXPECT_EQ (button->getButton().getToggleState(), parameter->getValue() >= 0.5f) << id;
        }
    }

    EXPECT_EQ (knobs, 41);
    EXPECT_EQ (buttons, 6); // five macro buttons and the bypass button
}

TEST (HaldrinEditorFace, NameLabelsReadTheMacroNamesInCapitalsAndValueBoxesTheValueWithItsUnit)
{
    EditorScene scene;
    const auto editor = scene.open();
    ASSERT_TRUE (KestraTest::flushMessages());
    auto& canvas = canvasOf (scene.processor);
    auto items = itemsById (*editor);
    int names = 0, boxes = 0;

    for (const auto& [id, item] : items)
    {
        auto* parameter = canvas.getParameter (item->getParameterId());
        // The item is captured by a named copy because a C++17 lambda cannot capture a structured
        // binding. The cast to a reference throws if the item is not a text item, so the lambda is
        // only called in the two text branches.
        const auto shown = [item = item] {
            return dynamic_cast<Tessavon::Pellomir::TextItemComponent&> (*item)
                .getLabelContainer()
                .getValueLabel()
                .getText();
        };

        if (dynamic_cast<Tessavon::Pellomir::NameLabelComponent*> (item) != nullptr)
        {
            // Only name labels bound to macros are counted, but every name label is still checked.
            names += item->getParameterId().startsWith ("MacroParameter_") ? 1 : 0;
            ASSERT_NE (parameter, nullptr) << id;
            // Labels show the parameter name, up to 256 characters, in capitals.
            EXPECT_EQ (shown(), parameter->getName (256).toUpperCase()) << id;
            EXPECT_EQ (item->getWarningOverlay(), nullptr) << id;
        }
        else if (auto* box = dynamic_cast<Tessavon::Pellomir::ValueBoxComponent*> (item))
        {
            ++boxes;
            ASSERT_NE (parameter, nullptr) << id;
            // A value box shows the value's text, a space and the unit in one label, for example
            // "-12.0 dB", and hides its separate unit label.
            EXPECT_EQ (shown(), parameter->getText (parameter->getValue(), 0) + " " + parameter->getLabel()) << id;
            EXPECT_FALSE (box->getLabelContainer().getUnitLabel().isVisible()) << id;
            EXPECT_EQ (item->getWarningOverlay(), nullptr) << id;
        }
    }

    EXPECT_EQ (names, 51); // and the bypass button's
    EXPECT_EQ (boxes, 41);

    auto& threshName = dynamic_cast<Tessavon::Pellomir::TextItemComponent&> (*items["M12.name"]);
    auto& threshBox = dynamic_cast<Tessavon::Pellomir::TextItemComponent&> (*items["M12.value"]);
    // At defaults, macro 12 reads THRESH and -12.0 dB.
    EXPECT_EQ (threshName.getLabelContainer().getValueLabel().getText(), "THRESH");
    EXPECT_EQ (threshBox.getLabelContainer().getValueLabel().getText(), "-12.0 dB");

    // A host change from another thread shows once the message loop has run.
    auto* thresh = canvas.getParameter (macroId (12));
    // The value is set on another thread, and the thread is joined before pumping, so the box can
    // only change through the message loop.
    std::thread host ([thresh] { thresh->setValueNotifyingHost (thresh->getValueForText ("-20")); });
    host.join();
    // The expected text is built from the parameter's own text for the new value rather than from
    // the literal "-20".
    const auto expected = thresh->getText (thresh->getValue(), 0) + " dB";
    KestraTest::pumpMessagesUntil ([&] { return threshBox.getLabelContainer().getValueLabel().getText() == expected; });
    EXPECT_EQ (threshBox.getLabelContainer().getValueLabel().getText(), expected);
    // Confirms the value really moved away from the default.
    EXPECT_NE (threshBox.getLabelContainer().getValueLabel().getText(), "-12.0 dB");
}

TEST (HaldrinEditorFace, CycleButtonsShowTheirEntriesAndTheTooltipBarTheKnobsTip)
{
    EditorScene scene;
    const auto editor = scene.open();
    ASSERT_TRUE (KestraTest::flushMessages());
    auto& canvas = canvasOf (scene.processor);
    auto items = itemsById (*editor);

    std::map<juce::String, juce::String> captions;

    for (const auto& [id, item] : items)
    {
        // Every cycle-list button must be attached and have one entry set per parameter step. Its
        // caption is recorded under the parameter's name.
        if (auto* cycle = dynamic_cast<Tessavon::Pellomir::CycleListButtonComponent*> (item))
        {
            auto* parameter = canvas.getParameter (item->getParameterId());
            ASSERT_NE (parameter, nullptr) << id;
            ASSERT_NE (cycle->getAttachment(), nullptr) << id;
            EXPECT_EQ (cycle->getWarningOverlay(), nullptr) << id;
            EXPECT_EQ (cycle->getEntrySets().size(), parameter->getNumSteps()) << id;
            captions[parameter->getName (64)] = cycle->getButton().getButtonText();
        }
    }

    // These are the captions each cycle button shows at the parameter defaults.
    const std::map<juce::String, juce::String> expected{{"Style", "Glue"},
                                                        {"Squeeze", "On"},
                                                        {"Quality", "Off"},
                                                        {"Character", "Warmth"},
                                                        {"Lim Style", "Balanced"}};
    EXPECT_EQ (captions, expected);

    auto* bar = dynamic_cast<Tessavon::Pellomir::ToolTipComponent*> (items["TIPS"]);
    ASSERT_NE (bar, nullptr);
    // The tooltip bar stays empty until a tip is shown.
    EXPECT_EQ (bar->getEditor().getText(), "");

    auto& knob = dynamic_cast<Tessavon::Pellomir::SliderComponentBase&> (*items["M12.knob"]);
    // Passing true shows the knob's tip in the bar, and false clears it.
    bar->showTooltipFor (&knob.getSlider(), true);
    EXPECT_EQ (bar->getEditor().getText(), "Threshold, with automatic make-up");
    bar->showTooltipFor (&knob.getSlider(), false);
    EXPECT_EQ (bar->getEditor().getText(), "");
}

TEST (HaldrinEditorFace, AReopenedEditorStillDrawsItsNamesInRobotoMedium)
{
    EditorScene scene;
    // Builds the font for the label's current size. A missing label gives a default Font, so the
    // test fails on the font name instead of crashing.
    const auto fontOf = [] (HaldrinEditor& editor)
    {
        auto* label = dynamic_cast<Tessavon::Pellomir::TextItemComponent*> (itemsById (editor)["M01.name"]);
        return label != nullptr ? label->getFontInfo().createFont (label->getWidth(), label->getHeight())
                                : juce::Font();
    };

    {
        const auto editor = scene.open();
        EXPECT_EQ (fontOf (*editor).getTypefaceName(), "Roboto");
        EXPECT_EQ (fontOf (*editor).getTypefaceStyle(), "Medium");
    }

    // A second editor over the same shared state must get the same font as the first.
    const auto reopened = scene.open();
    EXPECT_EQ (fontOf (*reopened).getTypefaceName(), "Roboto");
    EXPECT_EQ (fontOf (*reopened).getTypefaceStyle(), "Medium");
}

TEST (HaldrinEditorFace, TheFloatingTipIsWrittenInRoboto)
{
    EditorScene scene;
    const auto editor = scene.open();
    auto* root = dynamic_cast<Tessavon::Pellomir::RootContainer*> (editor->getBuilder()->getRootItem());
    ASSERT_NE (root, nullptr);

    auto& tips = root->getToolTips();
    // Shows a tip at a point inside the editor and asserts that it got a non-empty size.
    tips.displayTip (root->localPointToGlobal (juce::Point<int> (100, 100)), "Threshold, with automatic make-up");
    ASSERT_FALSE (tips.getBounds().isEmpty());

    // The image matches the tip's size and starts cleared.
    juce::Image image (juce::Image::ARGB, tips.getWidth(), tips.getHeight(), true);
    GlyphFontRecorder recorder (image);

    {
        // The Graphics object is scoped so painting finishes before the recorded fonts are read.
        juce::Graphics g (recorder);
        tips.paintEntireComponent (g, false);
    }

    // Exactly one typeface and style is drawn.
    EXPECT_EQ (recorder.fonts.joinIntoString (", "), "Roboto Bold");
}

TEST (HaldrinEditorFace, SwitchesGreyTheControlsOfTheirSectionOnly)
{
    // One rule per section: the switch macro, the texts that turn it off and on, the macros greyed
    // while it is off, and those that stay enabled.
    struct Rule
    {
        int switchMacro;
        const char* offText;
        const char* onText;
        std::vector<int> greyed, stayEnabled;
    };

    const std::vector<Rule> rules = {
        {11, "Off", "On", {12, 13, 14, 15, 16, 17, 18}, {11}},
        {20, "Off", "On", {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}, {20, 21}},
        {50, "Off", "On", {51, 53, 54}, {50, 52}},
        {4, "Off", "On", {5, 6, 7, 8, 9}, {4}},
        {63, "Off", "On", {55, 56, 62}, {63}},
    };

    EditorScene scene;
    const auto editor = scene.open();
    auto items = itemsById (*editor);
    auto& canvas = canvasOf (scene.processor);

    // The switch is set by its text, then messages are flushed so the enablement updates take
    // effect before the checks.
    const auto setText = [&] (int macro, const char* text)
    {
        auto* parameter = canvas.getParameter (macroId (macro));
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
        ASSERT_TRUE (KestraTest::flushMessages());
    };

    for (const auto& rule : rules)
    {
        // Tags every failure with the switch macro of the rule being checked.
        SCOPED_TRACE (rule.switchMacro);
        setText (rule.switchMacro, rule.offText);

        for (const auto macro : rule.greyed)
        {
            // Group ids are "M" plus two digits, so 5 gives "M05" and its name label "M05.name".
            const auto group = "M" + juce::String (macro).paddedLeft ('0', 2);
            ASSERT_NE (items[group], nullptr) << group;
            EXPECT_FALSE (items[group]->isEnabled()) << group;

            auto* name = items[group + ".name"];
            ASSERT_NE (name, nullptr) << group;
            EXPECT_FALSE (name->isEnabled()) << group;
            EXPECT_NEAR (name->getAlpha(), 0.35f, 1.0f / 255.0f) << group; // component alpha has 8 bits
        }

        for (const auto macro : rule.stayEnabled)
        {
            const auto group = "M" + juce::String (macro).paddedLeft ('0', 2);
            EXPECT_TRUE (items[group]->isEnabled()) << group;
            EXPECT_TRUE (items[group + ".name"]->isEnabled()) << group;
        }

        // Turning the switch back on must re-enable each greyed name at full alpha. The rules run
        // in order, and each one leaves its switch on.
        setText (rule.switchMacro, rule.onText);

        for (const auto macro : rule.greyed)
        {
            const auto group = "M" + juce::String (macro).paddedLeft ('0', 2);
            EXPECT_TRUE (items[group + ".name"]->isEnabled()) << group;
            EXPECT_FLOAT_EQ (items[group + ".name"]->getAlpha(), 1.0f) << group;
        }
    }
}
} // namespace
} // namespace HaldrinEditorTests
