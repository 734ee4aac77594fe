#include "SidechainRackFixture.h"

#include "moduleeditor/editor/EditorBackend.h"

#include "moduleeditor/editor/ForcedSendNameChangeOverlay.h"
#include "modules/host/sidechain/extdsp_Send.h"

#include <gtest/gtest.h>

#include <thread>

namespace ModuleEditorOverlaysTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;
using Tessavon::FxRack::ForcedSendNameChangeOverlay;
using Tessavon::FxRack::FxModuleEditor;
using Tessavon::FxRack::SidechainInputOverlay;
using Rect = juce::Rectangle<int>;

/** Counts the presses that reach a component. */
class PressCounter : public juce::MouseListener
{
public:
    explicit PressCounter (juce::Component& target)
        : component (target)
    {
        component.addMouseListener (this, false);
    }
    ~PressCounter() override { component.removeMouseListener (this); }

    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    juce::Component& component;
    int presses = 0;
};

/** Presses and releases the left button at the centre of a component, through the window. */
void clickThroughWindow (juce::Component& window, const juce::Component& target)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (mouse, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (mouse, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now + 10);
}

/** The editor of a send module whose send has the given name when the editor opens. */
struct SendEditor
{
    explicit SendEditor (const juce::String& name)
    {
        node.addSend();
        node.getSend()->setSendName (name);
        editor = std::make_unique<CppFxModuleEditor> (node, nullptr);
        editor->setSize (642, 302);
    }

    ForcedSendNameChangeOverlay* prompt() const
    {
        return dynamic_cast<ForcedSendNameChangeOverlay*> (editor->activeOverlay.get());
    }

    SyntheticModuleNode node{describe ({describedElement ("level", ModuleUiElementInfo::slider, 0)})};
    std::unique_ptr<CppFxModuleEditor> editor;
};

//==============================================================================
TEST (ModuleEditorOverlays, TheKeySitsAtTheTopOfTheMeterStripSizedByItsFirstOffPicture)
{
    SidechainRackFixture fixture;
    const auto editor = fixture.open();
    auto& overlay = SidechainRackFixture::overlayOf (*editor);
    EXPECT_EQ (overlay.toggleButton.getName(), "Sidechain Input Selector");
    EXPECT_EQ (overlay.toggleButton.getTooltip(), "Show Sidechain Input Selector");
    EXPECT_EQ (&overlay.toggleButton.getLookAndFeel(), overlay.toggleButtonLookAndFeel.get());

    // The overlay gets the editor less a pixel all round; the meter strip beside the cover is 21 wide.
    const struct
    {
        int height;
        Rect toggle, text, selector;
    } cases[] = {
        {300, {620, 9, 15, 30}, {0, 12, 640, 57}, {200, 71, 240, 51}},
        {100, {620, 3, 15, 30}, {0, 4, 640, 19}, {200, 27, 240, 17}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        editor->setSize (642, c.height + 2);
        EXPECT_EQ (overlay.getBounds(), Rect (1, 1, 640, c.height));
        EXPECT_EQ (overlay.coverArea, Rect (0, 0, 619, c.height));
        EXPECT_EQ (overlay.toggleButton.getBounds(), c.toggle);
        EXPECT_EQ (overlay.textArea, c.text);
        EXPECT_EQ (overlay.selector.getBounds(), c.selector);
    }

    // An overlay no wider than what the layout left of the editor has no strip and a key of no size.
    editor->remainingArea.setWidth (overlay.getWidth());
    overlay.resized();
    EXPECT_EQ (overlay.coverArea, overlay.getLocalBounds());
    EXPECT_TRUE (overlay.toggleButton.getBounds().isEmpty());
}

TEST (ModuleEditorOverlays, TheKeyIsLitOnlyWithASourceAndTheSwitchOnAndDarkWhileTheInputIsBusy)
{
    SidechainRackFixture fixture ({"Key"});
    fixture.setSwitch (true);
    const auto editor = fixture.open();
    auto& overlay = SidechainRackFixture::overlayOf (*editor);
    auto& key = overlay.toggleButton;
    auto& box = overlay.selector.sourceBox;
    EXPECT_FALSE (key.getToggleState());

    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (key.getToggleState());

    // The switch clicked off and on again.
    overlay.selector.enableButton->triggerClick();
    EXPECT_TRUE (flushMessages());
    EXPECT_FALSE (key.getToggleState());
    overlay.selector.enableButton->triggerClick();
    EXPECT_TRUE (flushMessages());
    EXPECT_TRUE (key.getToggleState());

    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (key.getToggleState());
    box.setSelectedId (2, juce::sendNotificationSync);
    ASSERT_TRUE (key.getToggleState());

    // Another thread tells the input's listeners while holding its map: the key reads no source.
    SourceMapHolder holding;

    fixture.input().addListener (&holding);
    std::thread restore ([&] { fixture.input().rebuildSourceMap(); });
    ASSERT_TRUE (holding.inside.wait (5000));
    overlay.updateToggleButton();
    EXPECT_FALSE (key.getToggleState());
    holding.release.signal();
    restore.join();
    fixture.input().removeListener (&holding);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return key.getToggleState(); }));
}

TEST (ModuleEditorOverlays, AHiddenOverlayPassesClicksToTheEditorAndAShownOneTakesThemAll)
{
    SidechainRackFixture fixture ({"Key"});
    const auto editor = fixture.open();
    auto& overlay = SidechainRackFixture::overlayOf (*editor);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    auto* threshold = editor->backend->getParameterComponent ("compressor/threshold");
    ASSERT_NE (threshold, nullptr);
    ASSERT_NE (overlay.selector.enableButton, nullptr);
    auto& knob = *threshold;
    PressCounter onKnob (knob), onSwitch (*overlay.selector.enableButton);
    const auto meterCentre = editor->levelMeter.getBounds().getCentre();

    clickThroughWindow (*editor, knob);
    EXPECT_EQ (onKnob.presses, 1);
    EXPECT_NE (editor->getComponentAt (meterCentre), &overlay);
    EXPECT_FALSE (overlay.shown);

    clickThroughWindow (*editor, overlay.toggleButton);
    ASSERT_TRUE (overlay.shown);
    EXPECT_TRUE (overlay.selector.isVisible());
    EXPECT_TRUE (overlay.toggleButton.isVisible());

    // Shown: the meter strip is not darkened but is covered all the same.
    clickThroughWindow (*editor, knob);
    clickThroughWindow (*editor, *overlay.selector.enableButton);
    EXPECT_EQ (onKnob.presses, 1);
    EXPECT_EQ (editor->getComponentAt (meterCentre), &overlay);
    EXPECT_EQ (onSwitch.presses, 1);

    clickThroughWindow (*editor, overlay.toggleButton);
    EXPECT_FALSE (overlay.shown);
    EXPECT_FALSE (overlay.selector.isVisible());
    clickThroughWindow (*editor, knob);
    EXPECT_EQ (onKnob.presses, 2);
}

TEST (ModuleEditorOverlays, ASendWithoutANameIsPromptedForOneAndOkAppearsOnlyForANewName)
{
    EXPECT_NE (SendEditor ({}).prompt(), nullptr); // an editor opened on an unnamed send asks at once

    SendEditor fixture ("Bus");
    auto& editor = *fixture.editor;
    auto& send = *fixture.node.getSend();
    EXPECT_EQ (fixture.prompt(), nullptr);

    // A name of its own reaches the label; an empty one brings the prompt over the whole editor.
    send.setSendName ("Drums");
    EXPECT_EQ (editor.sendNameLabel->getText(), "Drums");
    EXPECT_EQ (fixture.prompt(), nullptr);
    send.setSendName ({});
    auto* prompt = fixture.prompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_TRUE (prompt->isVisible());
    EXPECT_TRUE (prompt->shown);
    EXPECT_EQ (prompt->getBounds(), editor.fullArea);
    EXPECT_EQ (prompt->coverArea, prompt->getLocalBounds());
    EXPECT_EQ (prompt->getOverlayText(), "Enter Name");
    EXPECT_EQ (prompt->initialName, send.getSourceName());
    EXPECT_EQ (editor.getIndexOfChildComponent (prompt), editor.getNumChildComponents() - 1);
    EXPECT_EQ (prompt->okButton.getBounds(), Rect (276, 107, 89, 51));

    const struct
    {
        juce::String text;
        bool ok;
    } typed[] = {{"Ke", true}, {"", false}, {prompt->initialName, false}, {"Key", true}};

    for (const auto& t : typed)
    {
        prompt->nameEditor.setText (t.text, true);
        ASSERT_TRUE (flushMessages()); // the field tells of a change through the message loop
        EXPECT_EQ (prompt->okButton.isVisible(), t.ok) << t.text;
    }

    // Return confirms nothing; "OK" gives the send the name and hides the prompt.
    prompt->nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_NE (send.getSourceName(), "Key");
    EXPECT_TRUE (prompt->isVisible());

    prompt->okButton.triggerClick();
    ASSERT_TRUE (flushMessages());
    EXPECT_EQ (send.getSourceName(), "Key");
    EXPECT_EQ (editor.sendNameLabel->getText(), "Key");
    EXPECT_EQ (fixture.prompt(), prompt);
    EXPECT_FALSE (prompt->isVisible());
}

TEST (ModuleEditorOverlays, ANameHoldingTheSendsIdentityReplacesThePromptDuringItsOwnClick)
{
    SendEditor fixture ({});
    auto& send = *fixture.node.getSend();
    auto* first = fixture.prompt();
    ASSERT_NE (first, nullptr);

    // The send takes the name, which still holds its identity: the editor makes a new prompt and
    // deletes this one while "OK" is handled (the address sanitizer sees any later touch).
    first->nameEditor.setText ("copy of " + send.getSourceId().toString(), true);
    ASSERT_TRUE (flushMessages());
    ASSERT_TRUE (first->okButton.isVisible());
    first->okButton.triggerClick();
    ASSERT_TRUE (flushMessages());

    auto* second = fixture.prompt();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_TRUE (second->isVisible());
    EXPECT_TRUE (second->shown);
}
} // namespace ModuleEditorOverlaysTest
