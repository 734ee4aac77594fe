/*
 * Tests the settable-property lists that items offer and some item behaviour tied to them. The
 * cases are: filmstrip entries appearing once UseFilmstrips is set, the UseFilmstrips callback
 * after its builder is destroyed, type display names, and copyStyleFrom. namesOf and entry turn a
 * property vector into an ordered list of names or a single looked-up entry.
 */
#include "canvas/GuiItem.h"
#include "tests/canvas/CanvasItemFixture.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::CanvasItemFixture;

// Keeps the vector's order, so the joined string also checks the order of the entries.
juce::StringArray namesOf (const std::vector<Mavrel::SettableProperty>& properties)
{
    juce::StringArray names;

    for (const auto& property : properties)
        names.add (property.name.toString());

    return names;
}

// Returns the first entry with a matching name. If none matches, it throws runtime_error carrying
// the name, so a missing entry fails the test with that name.
const Mavrel::SettableProperty& entry (const std::vector<Mavrel::SettableProperty>& properties, const char* name)
{
    for (const auto& property : properties)
        if (property.name.toString() == name)
            return property;

    throw std::runtime_error (name);
}

TEST (CanvasItemProperties, FilmstripEntriesFollowUseFilmstrips)
{
    CanvasItemFixture f;
    auto strip = f.addNode ("Strip");
    auto plain = f.addNode ("Plain");
    f.build();

    // A Plain item offers only the visibility and tooltip entries; a Strip item adds
    // UseFilmstrips.
    EXPECT_EQ (namesOf (f.itemFor (plain)->getSettableProperties()).joinIntoString (","), "EnableCtrlParam,tooltip");
    EXPECT_EQ (namesOf (f.itemFor (strip)->getSettableProperties()).joinIntoString (","),
               "EnableCtrlParam,tooltip,UseFilmstrips");

    strip.setProperty ("UseFilmstrips", true, nullptr);
    const auto properties = f.itemFor (strip)->getSettableProperties();
    // After UseFilmstrips is set, the three filmstrip entries follow it in this order.
    EXPECT_EQ (namesOf (properties).joinIntoString (","),
               "EnableCtrlParam,tooltip,UseFilmstrips,Filmstrip,NumImagesInFilmstrip,FlipFilmstrip");
    EXPECT_EQ (entry (properties, "tooltip").group, "Description");
    EXPECT_EQ (entry (properties, "Filmstrip").type, Mavrel::SettableProperty::asset);
    EXPECT_EQ (entry (properties, "NumImagesInFilmstrip").displayName, "Num Images");
    EXPECT_EQ (entry (properties, "FlipFilmstrip").group, "Assets");
}

TEST (CanvasItemProperties, UseFilmstripsCallbackOutlivesNoBuilder)
{
    CanvasItemFixture f;
    auto strip = f.addNode ("Strip");
    f.build();

    const auto properties = f.itemFor (strip)->getSettableProperties();
    // The std::function is copied out, so it stays callable after the property vector and the
    // builder are gone.
    const auto callback = entry (properties, "UseFilmstrips").customValueFunction.function;
    ASSERT_TRUE ((bool) callback);
    callback (true);
    // Two refreshes are posted before the builder is destroyed, so messages for it are still
    // queued at the reset.
    f.builder->updateSelectedNodeAsync();
    f.builder->updateSelectedNodeAsync();

    f.builder.reset();
    // The callback and the queued refreshes run after the builder is gone, and flushing must
    // complete without reaching it.
    callback (false);                          // does nothing once the builder is gone
    ASSERT_TRUE (KestraTest::flushMessages()); // the posted refresh finds no builder
    SUCCEED();
}

TEST (CanvasItemProperties, TypeDisplayNames)
{
    CanvasItemFixture f;
    auto button = f.addNode ("GuiButtonComponent");
    auto plain = f.addNode ("Plain");
    f.build();

    ASSERT_NE (f.canvasItemFor (button), nullptr);
    EXPECT_EQ (f.canvasItemFor (button)->getTypeDisplayName(), "GUI Button");
    // A type without a registered display name shows its own type name.
    EXPECT_EQ (f.itemFor (plain)->getTypeDisplayName(), "Plain") << "an unknown type shows its own name";
    EXPECT_EQ (f.builder->getRootItem()->getTypeDisplayName(), "View");
}

TEST (CanvasItemProperties, CopyStyleTakesTheSourcesLookButKeepsTheBinding)
{
    CanvasItemFixture f;
    // background-image sits on both nodes; the source also has look keys and a binding the target
    // must not take.
    auto source = f.addNode ("Plain", {{"parameter", "float"},
                                       {"border", 3},
                                       {"caption", "Source"},
                                       {"tooltip", "from the source"},
                                       {"background-image", "keep me out"}});
    auto target = f.addNode ("Plain", {{"parameter", "int"},
                                       {"radius", 7},
                                       {"tab-color", "ff00ff00"},
                                       {"EnableCtrlParam", "bool"},
                                       {"background-image", "own"}});
    f.build();

    // The copy goes through the undo manager, so the checks below also show what one undo step
    // reverses.
    f.itemFor (target)->copyStyleFrom (*f.itemFor (source), &f.state.getUndoManager());

    // The target keeps its own parameter binding while taking border, caption and tooltip from the
    // source.
    EXPECT_EQ (target["parameter"], juce::var ("int"));
    EXPECT_EQ (target["border"], juce::var (3));
    EXPECT_EQ (target["caption"], juce::var ("Source"));
    EXPECT_EQ (target["tooltip"], juce::var ("from the source"));
    // Look keys the source lacks are removed from the target; EnableCtrlParam is among the keys
    // treated this way.
    EXPECT_FALSE (target.hasProperty ("radius")) << "what the source lacks is removed";
    EXPECT_FALSE (target.hasProperty ("tab-color"));
    EXPECT_FALSE (target.hasProperty ("EnableCtrlParam"));
    EXPECT_EQ (target["background-image"], juce::var ("own")) << "not a look key";

    f.state.getUndoManager().undo();
    // A single undo brings back radius, so all the copy's changes form one undoable step.
    EXPECT_EQ (target["radius"], juce::var (7)) << "one undoable step";
}
} // namespace
