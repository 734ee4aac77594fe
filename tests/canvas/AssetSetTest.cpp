/*
 * Tests how AssetSet picks an asset for a widget state, which part names its flag bits make, which
 * property names address it, how it reports changes, and how a canvas item fills its parts from
 * properties. Each test takes its builder from a CanvasItemFixture and makes sets from flag bits
 * and a set name; the name is the prefix of properties such as "Assets:NormalImageA". Assets are
 * made by namedAsset and compared through nameOf by name alone, so an expected string tells which
 * slot was chosen.
 */
#include "canvas/AssetSet.h"
#include "tests/canvas/CanvasItemFixture.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::Asset;
using Tessavon::Pellomir::AssetSet;

// The picture is the same 4 by 4 rectangle each time; only the name tells the assets apart.
Asset::Ptr namedAsset (const juce::String& name)
{
    return KestraTest::assetOf (KestraTest::rectangleSvg (4, 4), name);
}

juce::String nameOf (const Asset::Ptr& asset)
{
    // Null becomes the text "null", so a part without an asset gives a readable mismatch instead
    // of a null dereference.
    return asset == nullptr ? juce::String ("null") : asset->getName();
}

TEST (AssetSet, StateRulePicksDisabledThenDownThenOverThenNormal)
{
    KestraTest::CanvasItemFixture fixture;
    // Both picture bits are set, so the A and the B parts exist.
    AssetSet::Ptr set = new AssetSet (*fixture.builder, AssetSet::firstPicture | AssetSet::secondPicture, "Assets");

    // Over and down of picture A come from the design. Disabled and normal of A are defaults only.
    // Only normal is filled for B.
    set->setAsset ("Assets:OverImageA", namedAsset ("over"));
    set->setAsset ("Assets:DownImageA", namedAsset ("down"));
    // Defaults are keyed by the bare part name, without the "Assets:" prefix.
    set->setDefaultAsset ("DisabledImageA", namedAsset ("disabled default"));
    set->setDefaultAsset ("NormalImageA", namedAsset ("normal default"));
    set->setAsset ("Assets:NormalImageB", namedAsset ("normal B"));

    struct Case
    {
        bool over, down, second, disabled;
        const char* expected;
    };

    // For example, {over, down, disabled} on picture A gives "disabled default": disabled is
    // checked before down and over, and a default fills it. Picture B has only its normal part, so
    // every B state, even a disabled one, falls back to "normal B".
    const Case cases[] = {
        {true, true, false, false, "down"},
        {true, false, false, false, "over"},
        {true, true, false, true, "disabled default"},
        {false, false, false, false, "normal default"},
        {true, true, true, false, "normal B"},
        {false, false, true, true, "normal B"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (nameOf (set->getAssetForState (c.over, c.down, c.second, c.disabled)), c.expected)
            << c.over << c.down << c.second << c.disabled;

    // A design asset for a part outranks the default stored for the same part.
    set->setAsset ("Assets:NormalImageA", namedAsset ("normal"));
    EXPECT_EQ (nameOf (set->getAssetForState (false, false, false, false)), "normal") << "the design's asset wins";

    // With no design assets and no defaults, every state gives null.
    AssetSet::Ptr empty = new AssetSet (*fixture.builder, AssetSet::firstPicture, "Assets");
    EXPECT_EQ (empty->getAssetForState (true, true, false, true), nullptr);
}

TEST (AssetSet, PartsFollowTheFlagBitsInOrder)
{
    KestraTest::CanvasItemFixture fixture;

    AssetSet::Ptr pictures =
        new AssetSet (*fixture.builder, AssetSet::firstPicture | AssetSet::secondPicture, "Assets");
    // The first picture adds its four states and then the second picture adds its four, each in
    // the order normal, over, down, disabled.
    EXPECT_EQ (pictures->getPartNames().joinIntoString (","),
               "NormalImageA,OverImageA,DownImageA,DisabledImageA,NormalImageB,OverImageB,DownImageB,DisabledImageB");

    // Each part is a key in the map from the start, holding null until something is set.
    for (const auto& part : pictures->getPartNames())
    {
        EXPECT_TRUE (pictures->getAssets().contains (part)) << part;
        EXPECT_EQ (pictures->getAsset (part), nullptr) << part;
    }

    // The value 7 sets the three lowest flag bits. Nine parts are expected, with Mask after the
    // eight picture parts.
    AssetSet::Ptr all = new AssetSet (*fixture.builder, 7, "Assets Rotary");
    EXPECT_EQ (all->getPartNames().size(), 9);
    EXPECT_EQ (all->getPartNames()[8], "Mask");
    EXPECT_EQ (all->getName(), "Assets Rotary");
    EXPECT_FALSE (all->inheritsStyle);
}

TEST (AssetSet, MatchesOnlyItsOwnPrefixedParts)
{
    KestraTest::CanvasItemFixture fixture;

    struct Case
    {
        int flags;
        const char* setName;
        const char* property;
        bool matches;
    };

    // A property matches only when it begins with the whole set name and a colon, with the same
    // case, and goes on to a part that the flags made. "Assets Rotary:Mask" is refused by a set
    // named "Assets", and "Assets:" with no part after it is refused too.
    const Case cases[] = {
        {AssetSet::mask, "Assets Rotary", "Assets Rotary:Mask", true},
        {AssetSet::mask, "Assets", "Assets Rotary:Mask", false},
        {AssetSet::mask, "Assets", "NormalImageA", false},
        {AssetSet::mask, "Assets", "Assets:NormalImageA", false},
        {AssetSet::firstPicture, "Assets", "Assets:NormalImageA", true},
        {AssetSet::firstPicture, "Assets", "assets:NormalImageA", false},
        {AssetSet::firstPicture, "Assets", "Assets:", false},
    };

    for (const auto& c : cases)
    {
        AssetSet::Ptr set = new AssetSet (*fixture.builder, c.flags, c.setName);
        EXPECT_EQ (set->matchesReference (c.property), c.matches) << c.setName << " / " << c.property;
    }
}

TEST (AssetSet, ChangesNotifyPerPartAndCoalesceTheUpdate)
{
    KestraTest::CanvasItemFixture fixture;
    juce::StringArray changed;
    int updates = 0;

    AssetSet::Ptr set = new AssetSet (*fixture.builder, AssetSet::firstPicture | AssetSet::mask, "Assets");
    set->onAssetChanged = [&changed] (const juce::Identifier& part) { changed.add (part.toString()); };
    set->onAssetsUpdated = [&updates] { ++updates; };

    const auto asset = namedAsset ("a");
    juce::Identifier part;
    // setFromReference takes the set prefix off and writes the part name into its out parameter.
    set->setFromReference ("Assets:Mask", asset, part);
    EXPECT_EQ (part.toString(), "Mask");
    // The same asset for the same part calls no onAssetChanged.
    set->setAsset ("Assets:Mask", asset);
    set->setAsset ("Assets:OverImageA", namedAsset ("b"));
    // A name without the prefix is used as the part name and adds a new part.
    set->setFromReference ("Extra", asset, part);

    EXPECT_EQ (part.toString(), "Extra") << "a property without the prefix names a part of its own";
    EXPECT_EQ (set->getAsset ("Extra"), asset);
    EXPECT_EQ (changed.joinIntoString (","), "Mask,OverImageA,Extra") << "setting the same asset again calls nothing";

    // onAssetsUpdated runs on the message thread. The three changes above give one update once the
    // queue is pumped.
    KestraTest::pumpMessagesUntil ([&updates] { return updates > 0; });
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (updates, 1);

    changed.clear();
    // Dropping the last pointer destroys the set. It reports OverImageA before Mask, which is the
    // order of the flag bits and not the order the parts were set in. "Extra" is not in the
    // expected list.
    set = nullptr;
    EXPECT_EQ (changed.joinIntoString (","), "OverImageA,Mask") << "destruction empties the filled parts in order";
    // Emptying the parts during destruction posts no further update.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (updates, 1);
}

TEST (AssetSet, StateNamesAppendTheOnStates)
{
    // Each "Off" name gets an "On" name, added after all the originals and in the same order.
    EXPECT_EQ (AssetSet::appendOnStateNames ({"Off", "Off Over", "Off Down", "Off Disabled"}).joinIntoString (","),
               "Off,Off Over,Off Down,Off Disabled,On,On Over,On Down,On Disabled");
}

TEST (AssetSet, ItemPropertiesFillTheAddressedParts)
{
    KestraTest::CanvasItemFixture fixture;
    const auto node = fixture.addNode ("Plain");
    fixture.build();
    auto* item = fixture.itemFor (node);
    ASSERT_NE (item, nullptr);

    // createAssetSet also registers the set on the item, so getAssetSet returns it.
    auto set = item->createAssetSet (AssetSet::firstPicture, "Assets");
    EXPECT_EQ (item->getAssetSet(), set);
    EXPECT_EQ (item->addAssetSet (nullptr), nullptr);
    EXPECT_EQ (item->getAssetSets().size(), 2);

    const auto stored = fixture.state.storeAsset (namedAsset ("stored"));
    const auto storedCount = fixture.state.getAssetStore()->getNumAssets();
    // The refresh count is read first, so the next step can show that filling a part made the item
    // refresh its images.
    const auto refreshes = item->imageRefreshes;

    // The value is a content hash, and it is looked up in the state's asset store.
    EXPECT_TRUE (item->updateAssetFromProperty (set, "Assets:NormalImageA", stored->getContentHash()));
    EXPECT_EQ (set->getAsset ("NormalImageA"), stored);
    EXPECT_GT (item->imageRefreshes, refreshes);

    // This hash is in no store: the part gets an asset without content, and the store keeps its
    // count.
    const juce::String unknown = juce::String::repeatedString ("ab", 64);
    EXPECT_TRUE (item->updateAssetFromProperty (set, "Assets:OverImageA", unknown));
    ASSERT_NE (set->getAsset ("OverImageA"), nullptr) << "an unknown hash gives a blank asset";
    EXPECT_FALSE (set->getAsset ("OverImageA")->hasContent());
    EXPECT_EQ (fixture.state.getAssetStore()->getNumAssets(), storedCount) << "the store is left alone";

    // A value that is not text empties the part instead of being looked up.
    EXPECT_TRUE (item->updateAssetFromProperty (set, "Assets:NormalImageA", 42));
    EXPECT_EQ (set->getAsset ("NormalImageA"), nullptr) << "a value that is no text empties the part";

    // With an empty value the item reads the hash from its own node's property, so the node is
    // given one first.
    juce::ValueTree (node).setProperty ("Assets:DownImageA", stored->getContentHash(), nullptr);
    EXPECT_TRUE (item->updateAssetFromProperty (set, "Assets:DownImageA", juce::String()));
    EXPECT_EQ (set->getAsset ("DownImageA"), stored);

    // A property of another set, or a null set, is refused with false and changes nothing.
    EXPECT_FALSE (item->updateAssetFromProperty (set, "Assets Rotary:Mask", stored->getContentHash()));
    EXPECT_FALSE (item->updateAssetFromProperty (nullptr, "Assets:NormalImageA", stored->getContentHash()));

    // The stored asset now fills the DownImageA part, so it is among the item's used assets.
    const auto used = item->getUsedAssets (false);
    EXPECT_TRUE (used.contains (stored.get()));
}
} // namespace
