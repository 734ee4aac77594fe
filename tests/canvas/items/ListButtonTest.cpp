/*
 * Tests list buttons, each tied to one entry of a stepped parameter, and cycle list buttons, which
 * step through all the entries. ListScene adds the choice parameters "four", "five" and "twelve"
 * next to the fixture's own "choice", "bool", macros and others. It then refreshes the state's
 * parameter map so that nodes can bind to them. `make` builds any number of items and keeps them
 * alive in `made`. `click` drives a button directly with mouse events. Parameter changes reach the
 * buttons through the message loop, so many checks call flushMessages before reading toggle states
 * or captions. CycleScene builds a cycle button on top of ListScene and renders what it shows, for
 * comparison with built-in pictures.
 */
#include "canvas/items/CycleListButtonComponent.h"
#include "canvas/items/ListButtonComponent.h"
#include "canvas/state/BuiltInAssets.h"
#include "support/GestureCount.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/canvas/CanvasItemFixture.h"
#include "tests/canvas/items/ButtonPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ListButtonTests
{
namespace
{
using Tessavon::Pellomir::CycleListButtonComponent;
using Tessavon::Pellomir::ListButtonComponentBase;

juce::StringArray namesOf (int count)
{
    juce::StringArray names;
    // Entry names are consecutive letters from 'A', so twelve entries run from "A" to "L".
    for (int i = 0; i < count; ++i)
        names.add (juce::String::charToString ((juce::juce_wchar) ('A' + i)));
    return names;
}

/** The canvas fixture with choice parameters "four", "five" and "twelve" (entries "A", "B", ...). */
struct ListScene : KestraTest::CanvasItemFixture
{
    ListScene()
    {
        for (const auto& [id, count] : {std::pair ("four", 4), std::pair ("five", 5), std::pair ("twelve", 12)})
            processor.addParameter (new juce::AudioParameterChoice (juce::ParameterID{id, 1}, id, namesOf (count), 0));

        // The map is refreshed after the parameters are added, so `parameter()` and node bindings
        // can find the new ids.
        state.updateParameterMap();
    }

    ListButtonComponentBase& make (const juce::Identifier& type, const juce::NamedValueSet& keys,
                                   juce::ValueTree parentNode = {})
    {
        const auto node = addNode (type, keys, parentNode);
        made.push_back (builder->createGuiItem (node));
        // The reference cast throws std::bad_cast if the type does not make a list button.
        auto& item = dynamic_cast<ListButtonComponentBase&> (*made.back());
        parent.addAndMakeVisible (item);
        item.setBounds (0, 0, 60, 20);
        return item;
    }

    ListButtonComponentBase& listButton (const juce::String& parameter, int index)
    {
        return make ("ListButton", {{"parameter", parameter}, {"ListButtonItemIndex", index}});
    }

    // The id must exist, because the returned pointer is dereferenced without a check.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *state.getParameter (id); }

    static void click (ListButtonComponentBase& item)
    {
        auto& button = item.getButton();
        button.mouseDown (KestraTest::mouseEventAtCentre (button, KestraTest::leftButton));
        button.mouseUp (KestraTest::mouseEventAtCentre (button, KestraTest::leftButton));
    }

    // Ownership of every made item stays here, so references returned by make stay valid for the
    // scene's lifetime.
    std::vector<std::unique_ptr<Mavrel::GuiItem>> made;
};

// Builds one character per button, '1' for on, so "0010" means only the third button is on.
juce::String onStates (const std::vector<ListButtonComponentBase*>& buttons)
{
    juce::String states;
    for (auto* button : buttons)
        states << (button->getButton().getToggleState() ? "1" : "0");
    return states;
}

//==============================================================================
TEST (ListButton, FourButtonsFollowTheHostAndSetTheirEntryInOneGestureEach)
{
    ListScene scene;
    auto& parameter = scene.parameter ("four");
    std::vector<ListButtonComponentBase*> buttons;

    for (int i = 0; i < 4; ++i)
        buttons.push_back (&scene.listButton ("four", i));

    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (onStates (buttons), "1000");
    EXPECT_EQ (buttons[2]->getButton().getButtonText(), "C") << "a caption names the button's own entry";

    // On four entries, index i maps to the normalised value i / 3, so 2/3 selects entry "C".
    parameter.setValueNotifyingHost (2.0f / 3.0f);
    EXPECT_EQ (onStates (buttons), "1000") << "the buttons change only once the update arrives";
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (onStates (buttons), "0010");
    EXPECT_EQ (buttons[0]->getButton().getButtonText(), "A");

    // Entry 0 writes 0.0 and entry 3 writes 1.0. Each click is wrapped in exactly one begin/end
    // gesture.
    for (const auto& [index, expected] : {std::pair (0, 0.0f), std::pair (3, 1.0f)})
    {
        KestraTest::GestureCount gestures (parameter);
        ListScene::click (*buttons[(size_t) index]);
        EXPECT_EQ (parameter.getValue(), expected);
        EXPECT_EQ (gestures.begun, 1);
        EXPECT_EQ (gestures.ended, 1);
    }

    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (onStates (buttons), "0001");

    // A click on the button that is on leaves it on and writes nothing.
    KestraTest::GestureCount gestures (parameter);
    // The button already on is clicked again.
    ListScene::click (*buttons[3]);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (onStates (buttons), "0001");
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (parameter.getValue(), 1.0f);
}

TEST (ListButton, AnIndexBeyondTheEntriesIsOutOfRangeUntilABindingHasIt)
{
    ListScene scene;
    // Index 4 is past the last entry (0 to 3), so the item shows a warning and has no attachment,
    // and a click changes nothing.
    auto& item = scene.listButton ("four", 4);
    ASSERT_NE (item.getWarningOverlay(), nullptr);
    EXPECT_EQ (item.getWarningOverlay()->getText(), "Out of range");
    EXPECT_EQ (item.getAttachment(), nullptr);

    KestraTest::GestureCount gestures (scene.parameter ("four"));
    ListScene::click (item);
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (scene.parameter ("four").getValue(), 0.0f);

    // This rebinds the first child of the item's parent node, which is this button's node because
    // it is the only one the scene added. "five" has an entry at index 4, named "E".
    scene.made.back()->getConfigNode().getParent().getChild (0).setProperty ("parameter", "five", nullptr);
    EXPECT_EQ (item.getWarningOverlay(), nullptr);
    ASSERT_NE (item.getAttachment(), nullptr);
    EXPECT_EQ (item.getButton().getButtonText(), "E");
}

TEST (ListButton, AMacroWhoseListChangesBindsEachButtonToItsOwnEntryOnly)
{
    ListScene scene;
    const auto id = scene.listMacro->getParameterID();
    // With two entries, index 2 is out of range until the list grows to three.
    scene.listMacro->setListItems ({"Low", "High"});
    auto& first = scene.listButton (id, 0);
    auto& last = scene.listButton (id, 2);
    ASSERT_NE (last.getWarningOverlay(), nullptr);

    scene.listMacro->setListItems ({"Low", "Mid", "High"});
    // On three entries, 1.0 selects index 2, so the first button turns off and the last turns on.
    scene.listMacro->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (last.getWarningOverlay(), nullptr);
    ASSERT_NE (last.getAttachment(), nullptr);
    EXPECT_EQ (last.getButton().getButtonText(), "High");
    EXPECT_EQ (onStates ({&first, &last}), "01");

    // The rebound button writes its own entry alone, not the on/off of a button macro.
    KestraTest::GestureCount gestures (*scene.listMacro);
    ListScene::click (first);
    // Entry 0 of three writes 0.0.
    EXPECT_FLOAT_EQ (scene.listMacro->getValue(), 0.0f);
    EXPECT_EQ (gestures.begun, 1);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (onStates ({&first, &last}), "10");
}

TEST (ListButton, ATwoStepParameterMapsEntryOneToOne)
{
    ListScene scene;
    // On a two-step parameter, entry 1 is the value 1.0, and the caption is the parameter's own
    // text for that value.
    auto& item = scene.listButton ("bool", 1);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_FALSE (item.getButton().getToggleState());

    ListScene::click (item);
    EXPECT_EQ (scene.parameter ("bool").getValue(), 1.0f);
    EXPECT_EQ (item.getButton().getButtonText(), scene.parameter ("bool").getText (1.0f, 128));
}

TEST (ListButton, DrawTextIsOnByDefaultAndAnEnclosingGroupSetsIt)
{
    ListScene scene;
    EXPECT_EQ (scene.listButton ("four", 1).getButton().getButtonText(), "B");

    auto& plain = scene.make ("ListButton", {{"parameter", "four"}, {"ListButtonItemIndex", 1}, {"DrawText", false}});
    EXPECT_TRUE (plain.getButton().getButtonText().isEmpty());

    // The group's DrawText false reaches the button nested in it, which has no DrawText of its
    // own.
    const auto group = scene.addNode ("ItemGroup", {{"DrawText", false}});
    auto& grouped = scene.make ("ListButton", {{"parameter", "four"}, {"ListButtonItemIndex", 2}}, group);
    EXPECT_TRUE (grouped.getButton().getButtonText().isEmpty());
    EXPECT_FALSE (grouped.isStandalone()) << "a bound list button";

    // With no parameter, the button is standalone and shows no caption.
    auto& unbound = scene.make ("ListButton", {});
    EXPECT_TRUE (unbound.isStandalone());
    EXPECT_TRUE (unbound.getButton().getButtonText().isEmpty());
}

TEST (ListButton, AToggleWithoutAnIndexNeverWritesAndStaysOff)
{
    ListScene scene;
    auto& parameter = scene.parameter ("four");
    // 1/3 is index 1, "B", on four entries.
    parameter.setValueNotifyingHost (1.0f / 3.0f);
    // Without ListButtonItemIndex, the item still binds and its caption follows the current value,
    // but a click starts no gesture and the toggle stays off.
    auto& item = scene.make ("ListButton", {{"parameter", "four"}});
    ASSERT_NE (item.getAttachment(), nullptr);

    KestraTest::GestureCount gestures (parameter);
    ListScene::click (item);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_FALSE (item.getButton().getToggleState());
    EXPECT_EQ (item.getButton().getButtonText(), "B") << "the current value's text";
}

TEST (ListButton, AValueFromAnotherThreadShowsAfterTheMessageLoop)
{
    ListScene scene;
    auto& item = scene.listButton ("four", 3);
    ASSERT_TRUE (KestraTest::flushMessages());
    ASSERT_FALSE (item.getButton().getToggleState());

    // The value is set on another thread, and the join finishes it. The toggle only changes once
    // pumped messages deliver the update.
    std::thread ([&scene] { scene.parameter ("four").setValueNotifyingHost (1.0f); }).join();
    EXPECT_TRUE (KestraTest::pumpMessagesUntil ([&item] { return item.getButton().getToggleState(); }));
}

TEST (ListButton, AMacroDeletedWhileBoundIsNeverCalledBack)
{
    // This builds its own processor, rack and state instead of the fixture, so the macro can be
    // removed from under the items.
    KestraTest::CanvasTestProcessor processor;
    KestraTest::FakeRack rack;
    auto* macro = new Tessavon::MacroParameter (processor, rack, 5, juce::ParameterID{"MacroParameter_05", 1});
    processor.addParameter (macro);
    macro->setType (Tessavon::MacroParameter::list);
    Tessavon::Pellomir::CanvasState state{processor, {}};
    state.setParameterFilter ({});
    state.updateParameterMap();
    auto builder = Tessavon::Pellomir::CanvasBuilder::create (state);

    auto items = std::vector<std::unique_ptr<Mavrel::GuiItem>>();

    // MappableImage is not a list button, so the casts below skip it.
    for (const auto* type : {"ListButton", "CycleListButton", "MappableImage"})
    {
        juce::ValueTree node (type, {{"parameter", "MacroParameter_05"}, {"ListButtonItemIndex", 0}});
        builder->getGuiRootNode().appendChild (node, nullptr);
        items.push_back (builder->createGuiItem (node));
    }

    ASSERT_NE (dynamic_cast<ListButtonComponentBase&> (*items[0]).getAttachment(), nullptr);
    ASSERT_NE (dynamic_cast<ListButtonComponentBase&> (*items[1]).getAttachment(), nullptr);

    // Replacing the parameter tree with an empty one removes the macro. Refreshing the map then
    // drops both attachments.
    processor.setParameterTree ({});
    state.updateParameterMap();

    for (auto& item : items)
        if (auto* button = dynamic_cast<ListButtonComponentBase*> (item.get()))
            EXPECT_EQ (button->getAttachment(), nullptr);

    // Destroying the items touches nothing of the macro (the address sanitizer checks).
    items.clear();
}

//==============================================================================
/** A cycle button in a scene, bound to the parameter. */
struct CycleScene : ListScene
{
    explicit CycleScene (const juce::String& parameterId, const juce::NamedValueSet& keys = {})
    {
        // The keys are copied so that the given parameter id overrides any "parameter" key passed
        // in.
        auto all = keys;
        all.set ("parameter", parameterId);
        item = dynamic_cast<CycleListButtonComponent*> (&make ("CycleListButton", all));
    }

    juce::Image builtIn (const char* name)
    {
        // Renders the named built-in asset to an image, for pixel comparisons.
        return KestraTest::pixelsOf (Tessavon::Pellomir::BuiltInAssets::createAsset (state, name, 0)->getDrawable());
    }

    juce::Image shown (int stateIndex)
    {
        // Renders what the button shows in the given state index, where 0 and 1 are compared with
        // the normal and hover pictures below.
        return KestraTest::pixelsOf (KestraTest::shownIn (item->getButton(), stateIndex));
    }

    CycleListButtonComponent* item = nullptr;
};

TEST (CycleListButton, AClickAtTheLastEntryWrapsToTheFirstInOneGesture)
{
    CycleScene scene ("choice");
    auto& parameter = scene.parameter ("choice");
    parameter.setValueNotifyingHost (1.0f);
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (scene.item->getButton().getButtonText(), "High");
    // The button does not toggle itself when clicked, so the parameter value alone decides what it
    // shows.
    EXPECT_FALSE (scene.item->getButton().getClickingTogglesState());

    KestraTest::GestureCount gestures (parameter);
    ListScene::click (*scene.item);
    // From the last of three entries, the click wraps to 0.0. The caption only changes after the
    // update message.
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    EXPECT_EQ (scene.item->getButton().getButtonText(), "High") << "until the update arrives";

    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (scene.item->getButton().getButtonText(), "Low");

    ListScene::click (*scene.item);
    // From entry 0 of three, the next entry is 1/2, which is 0.5.
    EXPECT_EQ (parameter.getValue(), 0.5f);
}

TEST (CycleListButton, MakesOneSetOfOffPicturesPerEntry)
{
    CycleScene scene ("twelve");
    // `sets` is a reference, so it reflects the later rebinding without being fetched again.
    const auto& sets = scene.item->getEntrySets();
    ASSERT_EQ (sets.size(), 12);
    // Set names carry a two-digit, one-based entry number.
    EXPECT_EQ (sets[0]->getName(), "Assets 01");
    EXPECT_EQ (sets[11]->getName(), "Assets 12");

    for (auto* set : sets)
    {
        EXPECT_EQ (set->getPartNames(),
                   juce::StringArray ({"NormalImageA", "OverImageA", "DownImageA", "DisabledImageA"}));
        EXPECT_NE (set->getDefaultAsset ("NormalImageA"), nullptr);
        EXPECT_EQ (set->getDefaultAsset ("DisabledImageA"), nullptr);
        EXPECT_TRUE (scene.item->getAssetSets().contains (set));
    }

    // The button's own asset set is not among the listed sets.
    EXPECT_FALSE (scene.item->getAssetSets().contains (scene.item->getButtonAssets().get()));

    // Bound to three entries it keeps three.
    juce::ValueTree (scene.item->getConfigNode()).setProperty ("parameter", "choice", nullptr);
    EXPECT_EQ (sets.size(), 3);
    EXPECT_EQ (scene.item->getAssetSets().size(), 3);
}

TEST (CycleListButton, AnEntryWithOnlyItsNormalPictureShowsItInEveryState)
{
    CycleScene scene ("choice");
    const auto mine = scene.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (20, 20, "fill:#00ff00")))
                          ->getContentHash();
    // A property key joins the entry set's name and the part name.
    juce::ValueTree (scene.item->getConfigNode()).setProperty ("Assets 02:NormalImageA", mine, nullptr);
    const auto minePixels = KestraTest::pixelsOf (scene.state.getAsset (mine, false)->getDrawable());

    // On three entries, 0.5 is entry 2. Its only picture is the normal one, and all four states
    // show it.
    scene.parameter ("choice").setValueNotifyingHost (0.5f);
    ASSERT_TRUE (KestraTest::flushMessages());

    for (int state = 0; state < 4; ++state)
        EXPECT_TRUE (KestraTest::samePixels (scene.shown (state), minePixels)) << state;

    scene.parameter ("choice").setValueNotifyingHost (0.0f);
    ASSERT_TRUE (KestraTest::flushMessages());
    // Entry 1 has nothing set, so it shows the built-in off pictures.
    EXPECT_TRUE (KestraTest::samePixels (scene.shown (0), scene.builtIn ("ListButton_Default_Off_Normal_svg")));
    EXPECT_TRUE (KestraTest::samePixels (scene.shown (1), scene.builtIn ("ListButton_Default_Off_Hover_svg")));
}

TEST (CycleListButton, AFilmstripHoldsEachEntrysFramesInTurn)
{
    struct Case
    {
        int frames, normal, over;
    };

    // Entry 2 of four: 24 frames give six per entry, 4 frames one (the over state takes the normal one).
    for (const auto& c : {Case{24, 12, 13}, Case{4, 2, 2}})
    {
        SCOPED_TRACE (c.frames);
        CycleScene scene ("four");
        auto node = scene.item->getConfigNode();
        node.setProperty (
            "Filmstrip",
            scene.state.storeAsset (KestraTest::assetOf (KestraTest::stripOf (c.frames)))->getContentHash(), nullptr);
        node.setProperty ("NumImagesInFilmstrip", c.frames, nullptr);
        node.setProperty ("UseFilmstrips", true, nullptr);
        // 2/3 selects entry index 2 of four.
        scene.parameter ("four").setValueNotifyingHost (2.0f / 3.0f);
        ASSERT_TRUE (KestraTest::flushMessages());

        EXPECT_EQ (KestraTest::frameOf (scene.shown (0)), c.normal);
        EXPECT_EQ (KestraTest::frameOf (scene.shown (1)), c.over);

        const auto names = KestraTest::propertyNamesOf (*scene.item);
        EXPECT_FALSE (names.contains ("Assets 01:NormalImageA")) << "no entry keys with a filmstrip";
    }

    CycleScene plain ("four");
    // Without a filmstrip, the per-entry keys run up to "Assets 04", and no key lacks an entry
    // number.
    EXPECT_TRUE (KestraTest::propertyNamesOf (*plain.item).contains ("Assets 04:DisabledImageA"));
    EXPECT_FALSE (KestraTest::propertyNamesOf (*plain.item).contains ("Assets:NormalImageA"));
}

TEST (CycleListButton, AContinuousMacroMakesAtMost4096Sets)
{
    CycleScene scene ("MacroParameter_00");
    const auto steps = scene.knobMacro->getNumSteps();
    // A continuous macro would give one set per step, so the count is capped at maximumEntries.
    EXPECT_EQ (scene.item->getEntrySets().size(), juce::jmin (steps, CycleListButtonComponent::maximumEntries));
    EXPECT_LE (scene.item->getEntrySets().size(), 4096);
}
} // namespace
} // namespace ListButtonTests
