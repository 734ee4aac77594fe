/*
 * Tests the button item made by the builder's factory. It covers the built-in pictures for its
 * eight states, fallbacks for missing pictures and filmstrip frames, and a caption taken from a
 * bound parameter or the node. It also covers caption colours and bindings to a GUI property, a
 * toggle parameter or a hold-only macro. ButtonScene makes the item with createGuiItem, owns it
 * through made, and places it at 40 x 40. Clicks go straight to the inner DrawableButton's
 * mouseDown and mouseUp. Node key changes are checked at once, while some parameter changes are
 * checked only after pending messages are flushed.
 */
#include "canvas/items/ButtonComponent.h"
#include "canvas/state/BuiltInAssets.h"
#include "support/GestureCount.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/canvas/items/ButtonPictures.h"

#include <gtest/gtest.h>

namespace ButtonComponentTests
{
namespace
{
using KestraTest::pixelsOf;
using KestraTest::samePixels;
using KestraTest::shownIn;
using KestraTest::stripOf;
using Tessavon::Pellomir::ButtonComponentBase;
using Tessavon::Pellomir::DrawableButton;

/** A button item made by the builder's factory for a node of the design's root, 40 x 40. */
struct ButtonScene : KestraTest::CanvasItemFixture
{
    // The fixture base is built first, so addNode can use it in the member initialiser; the item
    // is then made from that node.
    explicit ButtonScene (const juce::NamedValueSet& keys = {}, const juce::Identifier& type = "Button")
        : node (addNode (type, keys))
    {
        made = builder->createGuiItem (node);
        // made keeps ownership, and item is a non-owning view of the same object. item is null if
        // the factory made a different type.
        item = dynamic_cast<ButtonComponentBase*> (made.get());
        parent.addAndMakeVisible (*item);
        item->setBounds (0, 0, 40, 40);
    }

    DrawableButton& button() { return item->getButton(); }

    juce::String storedAsset (const juce::MemoryBlock& bytes)
    {
        // The bytes are stored as an asset, and its content hash is returned, which is the form
        // the node's image keys take.
        return state.storeAsset (KestraTest::assetOf (bytes))->getContentHash();
    }

    // A click is a down followed by an up at the button's centre, sent directly to the
    // DrawableButton.
    void click (juce::ModifierKeys mods = KestraTest::leftButton)
    {
        button().mouseDown (KestraTest::mouseEventAtCentre (button(), mods));
        button().mouseUp (KestraTest::mouseEventAtCentre (button(), mods));
    }

    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
    ButtonComponentBase* item = nullptr;
};

// Renders a built-in asset created for the scene's state, as the reference for comparing the shown
// pictures.
juce::Image builtIn (ButtonScene& scene, const char* name)
{
    return pixelsOf (Tessavon::Pellomir::BuiltInAssets::createAsset (scene.state, name, 0)->getDrawable());
}

//==============================================================================
TEST (ButtonItem, ABareButtonShowsTheBuiltInPicturesTogglesAndDrawsNoCaption)
{
    ButtonScene scene;
    // These are the pictures expected for states 0 to 7. The first four are off and the last four
    // on, and the fourth of each group repeats the normal picture.
    const char* pictures[] = {"Button_Default_Off_Normal_svg", "Button_Default_Off_Hover_svg",
                              "Button_Default_Off_Click_svg",  "Button_Default_Off_Normal_svg",
                              "Button_Default_On_Normal_svg",  "Button_Default_On_Hover_svg",
                              "Button_Default_On_Click_svg",   "Button_Default_On_Normal_svg"};

    for (int state = 0; state < 8; ++state)
        EXPECT_TRUE (samePixels (pixelsOf (shownIn (scene.button(), state)), builtIn (scene, pictures[state])))
            << "state " << state;

    // The button starts enabled and untoggled, so the two clicks below toggle it on and then off.
    scene.button().setEnabled (true);
    scene.button().setToggleState (false, juce::dontSendNotification);
    scene.click();
    EXPECT_TRUE (scene.button().getToggleState());
    scene.click();
    EXPECT_FALSE (scene.button().getToggleState());

    EXPECT_TRUE (scene.button().getButtonText().isEmpty());
    // With no binding key the button toggles on its own, and it expects a parameter of button
    // kind.
    EXPECT_FALSE (scene.item->hasToggleBinding() || scene.item->hasHoldBinding());
    EXPECT_EQ (scene.item->getExpectedParameterKind(), Tessavon::Pellomir::GuiItem::buttonKind);
}

TEST (ButtonItem, NodesFromVersion7694DropTheEdgeIndent)
{
    // Each pair gives version-added and the expected indent. 7693 and 0 keep an indent of 3, and
    // 7694 has none. The image bounds are the 40 x 40 box reduced by the indent.
    for (const auto& [version, indent] : {std::pair (7693, 3), std::pair (7694, 0), std::pair (0, 3)})
    {
        ButtonScene scene ({{"version-added", version}});
        EXPECT_EQ (scene.button().getEdgeIndent(), indent) << version;
        EXPECT_EQ (scene.button().getImageBounds(), juce::Rectangle<float> (40.0f, 40.0f).reduced ((float) indent));
    }
}

TEST (ButtonItem, MissingStatesFallBackToTheirNeighbours)
{
    ButtonScene scene;
    const auto mine = scene.storedAsset (KestraTest::rectangleSvg (20, 20, "fill:#00ff00"));
    // Only the off normal picture is replaced. State 3 shows it too, while off hover, off click
    // and the on pictures stay built-in.
    scene.node.setProperty ("Assets:NormalImageA", mine, nullptr);
    const auto minePixels = pixelsOf (scene.state.getAsset (mine, false)->getDrawable());

    EXPECT_TRUE (samePixels (pixelsOf (shownIn (scene.button(), 0)), minePixels));
    EXPECT_TRUE (samePixels (pixelsOf (shownIn (scene.button(), 1)), builtIn (scene, "Button_Default_Off_Hover_svg")));
    EXPECT_TRUE (samePixels (pixelsOf (shownIn (scene.button(), 2)), builtIn (scene, "Button_Default_Off_Click_svg")));
    EXPECT_TRUE (samePixels (pixelsOf (shownIn (scene.button(), 3)), minePixels));
    EXPECT_TRUE (samePixels (pixelsOf (shownIn (scene.button(), 7)), builtIn (scene, "Button_Default_On_Normal_svg")));
}

TEST (ButtonItem, FilmstripFramesCoverTheStatesTheirCountAllows)
{
    // Frame shown in states 0 ... 7; -1 for the built-in normal picture.
    const std::pair<int, std::array<int, 8>> cases[] = {
        {2, {0, 0, 0, 0, 1, 1, 1, 1}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {1, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };

    // Each case gives the strip's frame count and the frame shown in each state. Two frames split
    // off from on, eight give one per state, and three are used like two. A single frame falls
    // back to the built-in normal picture.
    for (const auto& [frames, expected] : cases)
    {
        SCOPED_TRACE (frames);
        ButtonScene scene;
        scene.node.setProperty ("Filmstrip", scene.storedAsset (stripOf (frames)), nullptr);
        scene.node.setProperty ("UseFilmstrips", true, nullptr);
        ASSERT_EQ (scene.item->getNumFilmstripFrames(), frames);

        for (int state = 0; state < 8; ++state)
        {
            const auto pixels = pixelsOf (shownIn (scene.button(), state));

            if (expected[(size_t) state] < 0)
                EXPECT_TRUE (samePixels (pixels, builtIn (scene, "Button_Default_Off_Normal_svg"))) << state;
            else
                EXPECT_EQ (KestraTest::frameOf (pixels), expected[(size_t) state]) << state;
        }
    }

    // With NumImagesInFilmstrip 4, getFilmstripFrame accepts indices 0 to 3 and gives a null image
    // for -1 and 4.
    ButtonScene scene;
    scene.node.setProperty ("Filmstrip", scene.storedAsset (stripOf (4)), nullptr);
    scene.node.setProperty ("NumImagesInFilmstrip", 4, nullptr);
    EXPECT_TRUE (ButtonComponentBase::getFilmstripFrame (*scene.item, -1).isNull());
    EXPECT_TRUE (ButtonComponentBase::getFilmstripFrame (*scene.item, 4).isNull());
    EXPECT_EQ (ButtonComponentBase::getFilmstripFrame (*scene.item, 3).getBounds(), juce::Rectangle<int> (10, 10));
}

TEST (ButtonItem, TheCaptionIsTheBoundParametersTextElseTheNodesText)
{
    ButtonScene scene ({{"DrawText", true}, {"text", "Hello"}});
    EXPECT_EQ (scene.button().getButtonText(), "Hello");

    // The macro is set to on before binding, so the caption shows its on text as soon as the
    // parameter key is set.
    scene.buttonMacro->setValueNotifyingHost (1.0f);
    scene.node.setProperty ("parameter", scene.buttonMacro->getParameterID(), nullptr);
    const auto onText = scene.buttonMacro->getText (1.0f, 0);
    EXPECT_EQ (scene.button().getButtonText(), onText);
    scene.buttonMacro->setValueNotifyingHost (0.0f);
    // Pending messages are flushed before reading, so the caption can catch up with the macro's
    // change to 0.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (scene.button().getButtonText(), scene.buttonMacro->getText (0.0f, 0));
    EXPECT_NE (onText, scene.buttonMacro->getText (0.0f, 0));

    // Rebound to an id that names nothing, it forgets the old value text.
    scene.node.setProperty ("parameter", "nothing", nullptr);
    EXPECT_EQ (scene.button().getButtonText(), "Hello");

    // DrawText false empties the caption, whichever text source is in use.
    scene.node.setProperty ("DrawText", false, nullptr);
    EXPECT_TRUE (scene.button().getButtonText().isEmpty());
}

TEST (ButtonItem, AHoveredCaptionTakesTheOverColourOrALighterOrDarkerShade)
{
    struct Case
    {
        const char* off;
        const char* over;
        juce::Colour expected;
    };

    // When the over colour is unset, the hover colour is a shade of the off colour: white is
    // darkened by 0.2 and mid grey is brightened by 0.4. A set over colour is used as it is.
    const Case cases[] = {{"ffffffff", nullptr, juce::Colours::white.darker (0.2f)},
                          {"ff808080", nullptr, juce::Colour (0xff808080).brighter (0.4f)},
                          {"ff808080", "ff00ff00", juce::Colour (0xff00ff00)}};

    for (const auto& c : cases)
    {
        ButtonScene scene ({{"text-colour-off", c.off}});

        if (c.over != nullptr)
            scene.node.setProperty ("text-colour-over", c.over, nullptr);

        // configureStyle is called after the over key may have been set, so the button reads the
        // current colours.
        scene.item->configureStyle();
        EXPECT_EQ (scene.button().getCaptionColour (false), juce::Colour::fromString (c.off)) << c.off;
        EXPECT_EQ (scene.button().getCaptionColour (true), c.expected) << c.off;
    }

    // The defaults: white at 80 % off, white on.
    ButtonScene plain;
    // When off, the caption is white at alpha 0xcc; when toggled on, it becomes opaque white.
    EXPECT_EQ (plain.button().getCaptionColour (false), juce::Colour (0xccffffff));
    plain.button().setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (plain.button().getCaptionColour (false), juce::Colours::white);
}

TEST (ButtonItem, APropertyButtonFollowsItsGuiValueBothWays)
{
    ButtonScene scene ({{"property", "panel:open"}});
    // The button is bound to the GUI property "panel:open". Writing the Value moves the toggle,
    // and a click writes back into the Value.
    auto value = scene.state.getPropertyAsValue ("panel:open");

    value = true;
    EXPECT_TRUE (scene.button().getToggleState());
    value = false;
    EXPECT_FALSE (scene.button().getToggleState());

    scene.click();
    EXPECT_TRUE ((bool) value.getValue());
}

TEST (ButtonItem, AToggleBindingClicksTheParameterInOneGestureAndFollowsIt)
{
    ButtonScene scene ({{"parameter", "bool"}});
    auto& parameter = *scene.state.getParameter ("bool");
    ASSERT_TRUE (scene.item->hasToggleBinding());

    // Gestures are counted so the click can be shown to be a single begin and end pair.
    KestraTest::GestureCount gestures (parameter);
    scene.click();
    EXPECT_EQ (parameter.getValue(), 1.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    // A host change back to 0 reaches the toggle after pending messages are handled.
    parameter.setValueNotifyingHost (0.0f);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (scene.button().getToggleState());
}

//==============================================================================
/** A button bound to the fixture's button macro, made hold-only. */
struct HoldScene : ButtonScene
{
    // Hold-only is set on the macro before the parameter key, so the item binds with a hold
    // binding from the start.
    HoldScene()
    {
        buttonMacro->setButtonHoldOnly (true);
        node.setProperty ("parameter", buttonMacro->getParameterID(), nullptr);
    }

    // press and release are separate so a test can check the state while the button is held.
    void press (juce::ModifierKeys mods = KestraTest::leftButton)
    {
        button().mouseDown (KestraTest::mouseEventAtCentre (button(), mods));
    }

    void release (juce::ModifierKeys mods = KestraTest::leftButton)
    {
        button().mouseUp (KestraTest::mouseEventAtCentre (button(), mods));
    }
};

TEST (ButtonItem, AHoldOnlyMacroIsOnWhileHeldWithOneGestureEachWay)
{
    HoldScene scene;
    ASSERT_TRUE (scene.item->hasHoldBinding());
    ASSERT_TRUE (scene.button().isHoldOnly());
    KestraTest::GestureCount gestures (*scene.buttonMacro);

    // The press sets the macro to 1 in a complete gesture of its own, and the release sets it to 0
    // in a second one, so both counts reach 2.
    scene.press();
    EXPECT_EQ (scene.buttonMacro->getValue(), 1.0f);
    EXPECT_TRUE (scene.button().getToggleState());
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    scene.release();
    EXPECT_EQ (scene.buttonMacro->getValue(), 0.0f);
    EXPECT_FALSE (scene.button().getToggleState());
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);

    // While held the button shows "on" for the pressed state too.
    scene.press();
    // While held, the down image equals the normal image, so the pressed look is the on picture.
    EXPECT_TRUE (samePixels (pixelsOf (scene.button().getDownImage()), pixelsOf (scene.button().getNormalImage())));
    scene.release();
}

TEST (ButtonItem, AHoldAlwaysEndsAtZeroAndACtrlClickIsAnOrdinaryClick)
{
    {
        SCOPED_TRACE ("a press with Ctrl");
        HoldScene scene;
        KestraTest::GestureCount gestures (*scene.buttonMacro);
        // A press with Ctrl and Command is not a hold: no gesture begins and the macro stays at 0.
        scene.press (KestraTest::leftWithCtrlAndCommand);
        EXPECT_FALSE (scene.button().isHeld());
        scene.release (KestraTest::leftWithCtrlAndCommand);
        EXPECT_EQ (scene.buttonMacro->getValue(), 0.0f);
        EXPECT_EQ (gestures.begun, 0);
        EXPECT_FALSE (scene.button().getToggleState()) << "the toggle shows the macro again";
    }
    {
        SCOPED_TRACE ("released with Ctrl");
        HoldScene scene;
        scene.press();
        // A hold ended by a release with Ctrl still brings the macro back to 0.
        scene.release (KestraTest::leftWithCtrlAndCommand);
        EXPECT_EQ (scene.buttonMacro->getValue(), 0.0f);
        EXPECT_FALSE (scene.button().getToggleState());
    }
    {
        SCOPED_TRACE ("destroyed while held");
        HoldScene scene;
        scene.press();
        // Destroying the item through made while it is held returns the macro to 0.
        scene.made.reset();
        EXPECT_EQ (scene.buttonMacro->getValue(), 0.0f);
    }
    {
        SCOPED_TRACE ("rebound while held");
        HoldScene scene;
        scene.press();
        // Rebinding to the "bool" parameter mid-hold returns the macro to 0 and switches the item
        // to a toggle binding.
        scene.node.setProperty ("parameter", "bool", nullptr);
        EXPECT_EQ (scene.buttonMacro->getValue(), 0.0f);
        EXPECT_TRUE (scene.item->hasToggleBinding());
    }
}

TEST (ButtonItem, AMacroSwitchedToHoldOnlyWhileBoundBindsAnewAtOnce)
{
    ButtonScene scene ({{"parameter", "MacroParameter_02"}});
    ASSERT_TRUE (scene.item->hasToggleBinding());

    // Changing the bound macro's mode rebinds the item at once, without any change to the node.
    scene.buttonMacro->setButtonHoldOnly (true);
    EXPECT_TRUE (scene.item->hasHoldBinding());
    EXPECT_TRUE (scene.button().isHoldOnly());

    scene.buttonMacro->setButtonHoldOnly (false);
    EXPECT_TRUE (scene.item->hasToggleBinding());
    EXPECT_FALSE (scene.button().isHoldOnly());

    // A change that arrives on another thread is applied on the message thread.
    juce::Thread::launch ([&scene] { scene.buttonMacro->setButtonHoldOnly (true); });
    // pumpMessagesUntil handles messages until the hold binding appears, and the expectation
    // checks that it did.
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&scene] { return scene.item->hasHoldBinding(); }));
}

TEST (ButtonItem, AMacroDeletedWhileBoundIsNeverCalledBack)
{
    // This test builds its own processor, state and builder instead of the fixture, so the macro
    // can be removed while the item is still bound.
    KestraTest::CanvasTestProcessor processor;
    KestraTest::FakeRack rack;
    auto* macro = new Tessavon::MacroParameter (processor, rack, 5, juce::ParameterID{"MacroParameter_05", 1});
    processor.addParameter (macro);
    macro->setType (Tessavon::MacroParameter::button);
    Tessavon::Pellomir::CanvasState state{processor, {}};
    state.setParameterFilter ({});
    state.updateParameterMap();
    auto builder = Tessavon::Pellomir::CanvasBuilder::create (state);

    juce::ValueTree node ("Button", {{"parameter", "MacroParameter_05"}, {"DrawText", true}});
    builder->getGuiRootNode().appendChild (node, nullptr);
    auto item = builder->createGuiItem (node);
    auto& button = dynamic_cast<ButtonComponentBase&> (*item);
    ASSERT_TRUE (button.hasToggleBinding());

    // Emptying the parameter tree and updating the map drops the macro, and the item loses its
    // toggle binding.
    processor.setParameterTree ({});
    state.updateParameterMap();
    EXPECT_FALSE (button.hasToggleBinding());

    // Rebinding and destroying the item touch nothing of the macro (the address sanitizer checks).
    node.setProperty ("parameter", "", nullptr);
    item.reset();
}
} // namespace
} // namespace ButtonComponentTests
