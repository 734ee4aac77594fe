#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/ShippedFaceAreas.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"
#include "support/MessagePump.h"
#include "support/ScreenDriver.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace HaldrinEditorKeysTests
{
namespace
{
using Tessavon::HaldrinEditor;
using Tessavon::HaldrinProcessor;

/** The host's window around the editor: it holds the keyboard focus as a host's window does and
    records the keys that reach it. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editor)
    {
        setBounds (editor.getLocalBounds().withPosition (100, 100));
        addAndMakeVisible (editor);
        setWantsKeyboardFocus (true);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        KestraTest::pumpMessagesUntil ([this] { return isShowing() && juce::Process::isForegroundProcess(); });
        grabKeyboardFocus();
    }

    ~HostWindow() override
    {
        removeAllChildren();
        removeFromDesktop();
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key.getTextDescription());
        return true;
    }

    juce::StringArray keys;
};

/** Counts the gestures the host hears of one parameter. */
class GestureCount : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCount (juce::AudioProcessorParameter& parameterToWatch)
        : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ~GestureCount() override { parameter.removeListener (this); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }
};

/** Runs the message loop until everything posted before now has been delivered. */
void deliverPostedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    KestraTest::pumpMessagesUntil ([delivered] { return *delivered; }, 20000);
}

/** The plug-in's editor in a host's window, its preset manager on test dialogs. */
struct KeysScene
{
    KeysScene()
    {
        auto fake = std::make_unique<PresetTest::FakeDialogs>();
        dialogs = fake.get();
        processor.getCreatorPresets()->setDialogs (std::move (fake));
        editor.setSize (755, 301);
        window = std::make_unique<HostWindow> (editor);
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        for (auto* candidate : processor.getParameters())
            if (candidate->getName (100) == name)
                return *candidate;

        ADD_FAILURE() << name;
        return *processor.getParameters().getFirst();
    }

    void click (juce::Rectangle<float> designArea)
    {
        screen.click (KestraTest::ScreenDriver::designToScreen (editor, designArea.getCentre()));
    }

    /** Return and Space, once the host's window has had them, and whatever they set off. */
    bool pressReturnAndSpace()
    {
        window->keys.clear();
        screen.typeKey ("Return");
        screen.typeKey ("space");
        const auto reached = KestraTest::pumpMessagesUntil ([this] { return window->keys.size() == 2; }, 20000);
        deliverPostedMessages();
        return reached;
    }

    HaldrinProcessor processor;
    Tessavon::HaldrinEditorState shared{Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize};
    HaldrinEditor editor{processor, processor.getFxRack()->getParameterManager().getCanvasState(), shared};
    PresetTest::FakeDialogs* dialogs = nullptr;
    std::unique_ptr<HostWindow> window;
    KestraTest::ScreenDriver screen;
};

using KestraTest::ShippedFace::bypassButton;
using KestraTest::ShippedFace::compButton;
using KestraTest::ShippedFace::folderButton;
using KestraTest::ShippedFace::inputValueBox;
using KestraTest::ShippedFace::nextButton;
using KestraTest::ShippedFace::previousButton;
using KestraTest::ShippedFace::styleButton;

//==============================================================================
// In a host Return and Space are transport keys: after a click on any kind of button of the face
// they reach the host and click nothing again; only a value box being typed into keeps the keys.
TEST (HaldrinEditorKeys, ReturnAndSpaceAfterAClickOnEachKindOfButtonGoToTheHostAndChangeNothing)
{
    KeysScene scene;
    ASSERT_TRUE (scene.screen.isAvailable());

    struct ParameterButton
    {
        const char* kind;
        juce::Rectangle<float> area;
        const char* parameter;
    };

    // The list first: switching the compress row off greys its list.
    for (const auto& button :
         {ParameterButton{"list", styleButton, "Style"}, ParameterButton{"on/off", compButton, "Comp"},
          ParameterButton{"bypass", bypassButton, "Bypass"}})
    {
        SCOPED_TRACE (button.kind);
        GestureCount gestures (scene.parameter (button.parameter));
        scene.click (button.area);
        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return gestures.begun == 1; }, 20000));
        const auto value = gestures.parameter.getValue();

        EXPECT_TRUE (scene.pressReturnAndSpace()) << scene.window->keys.joinIntoString (", ");
        EXPECT_EQ (gestures.begun, 1);
        EXPECT_EQ (gestures.parameter.getValue(), value);
        EXPECT_FALSE (scene.editor.hasKeyboardFocus (true));
    }

    // The preset bar's buttons: in an empty preset folder the arrows ask for a file.
    auto& dialogs = *scene.dialogs;

    for (const auto& [kind, area] : {std::pair{"next", nextButton}, std::pair{"previous", previousButton}})
    {
        SCOPED_TRACE (kind);
        const auto asked = dialogs.asked.size();
        scene.click (area);
        ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return dialogs.asked.size() == asked + 1; }, 20000));

        EXPECT_TRUE (scene.pressReturnAndSpace()) << scene.window->keys.joinIntoString (", ");
        EXPECT_EQ (dialogs.asked.size(), asked + 1);
    }

    scene.click (folderButton);
    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return dialogs.revealed.size() == 1; }, 20000));
    EXPECT_TRUE (scene.pressReturnAndSpace()) << scene.window->keys.joinIntoString (", ");
    EXPECT_EQ (dialogs.revealed.size(), 1u);

    // Typing into a value box takes the keys; once Return has set the value they go to the host.
    auto& input = scene.parameter ("Input");
    const auto box = KestraTest::ScreenDriver::designToScreen (scene.editor, inputValueBox.getCentre());

    scene.screen.click (box);
    scene.screen.click (box);
    ASSERT_TRUE (KestraTest::pumpMessagesUntil (
        [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; },
        20000));

    scene.window->keys.clear();

    for (const auto* key : {"minus", "6", "Return"})
        scene.screen.typeKey (key);

    ASSERT_TRUE (KestraTest::pumpMessagesUntil ([&] { return std::abs (input.getValue() - 0.375f) < 0.001f; }, 20000))
        << input.getValue(); // -6 dB of -24 ... 24
    EXPECT_TRUE (scene.window->keys.isEmpty()) << "the typed keys stayed in the box";

    EXPECT_TRUE (scene.pressReturnAndSpace()) << scene.window->keys.joinIntoString (", ");
    EXPECT_FALSE (scene.editor.hasKeyboardFocus (true));
    EXPECT_NEAR (input.getValue(), 0.375f, 0.001f);
}
} // namespace
} // namespace HaldrinEditorKeysTests
