/*
 * Tests for a font record, for splitting asset references and for asset sets, and for the
 * choice-menu filler. Each test builds a canvas fixture, writes keys into a node and checks what
 * the record or set reads back. Font records report changes to their item later, through the
 * message queue, so the tests flush messages before counting reports. Justification results are
 * checked as JUCE flag sums, for example 33 for left plus vertically centred.
 */
#include "canvas/items/FontInfo.h"
#include "canvas/items/Menu.h"
#include "support/MessagePump.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace FontInfoTests
{
namespace
{
using Tessavon::Pellomir::AssetSet;
using Tessavon::Pellomir::CanvasBuilder;
using Tessavon::Pellomir::FontInfo;
using Tessavon::Pellomir::GuiItem;

/** An item with one font record over the usual keys (or none for justification), counting the
    reports it hears. */
struct FontItem : GuiItem
{
    // The font record takes the item itself plus the key names it watches; an empty
    // justificationKey makes it ignore justification entirely.
    FontItem (CanvasBuilder& builder, const juce::ValueTree& node, const juce::Identifier& justificationKey)
        : GuiItem (builder, node)
        , font (*this, "Font", "FontSize", justificationKey, "allCaps")
    {
    }

    juce::Component* getWrappedComponent() override { return &widget; }
    // Counts the reports the record delivers, so tests can check that changes in one pass are
    // reported once.
    void fontUpdated (FontInfo&) override { ++reports; }

    juce::Component widget;
    // Built in the initialiser list from *this, so the item must outlive the record.
    FontInfo font;
    int reports = 0;
};

struct FontScene : KestraTest::CanvasItemFixture
{
    // Defaults to the usual justification key; passing an empty identifier builds a record without
    // one.
    explicit FontScene (const juce::Identifier& justificationKey = "justification")
        : node (addNode ("Plain"))
        , item (*builder, node, justificationKey)
    {
    }

    /** Writes the key into the node and offers it to the record. */
    bool offer (const juce::Identifier& key, const juce::var& value)
    {
        node.setProperty (key, value, nullptr);
        return item.font.handlePropertyChange (key);
    }

    // The content hash of the fixture's font asset, which is the value a Font key expects.
    juce::String regularFont() { return state.getFontAsset()->getContentHash(); }

    // Declared before item because members are built in declaration order and item's constructor
    // reads node.
    juce::ValueTree node;
    FontItem item;
};

TEST (FontInfo, StartsLeftAndCentredWithoutAFontAndReadsJustificationNamesAsTheTableGivesThem)
{
    FontScene scene;
    // A fresh record has no font and size 0; 33 is left (1) plus vertically centred (32).
    EXPECT_EQ (scene.item.font.getJustification(), 33);
    EXPECT_EQ (scene.item.font.getFontSize(), 0.0f);
    EXPECT_EQ (scene.item.font.getFontAsset(), nullptr);

    // Names match case-sensitively: "Top-Left" and "sideways" give 0, while an empty name reads as
    // centred (36). Other sums: 9 is top (8) plus left (1), and 18 is bottom (16) plus right (2).
    const std::pair<const char*, int> cases[] = {{"top-left", 9}, {"Top-Left", 0},      {"", 36},
                                                 {"centred", 36}, {"bottom-right", 18}, {"centred-left", 33},
                                                 {"sideways", 0}};

    for (const auto& [name, flags] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (scene.offer ("justification", name));
        EXPECT_EQ (scene.item.font.getJustification(), flags);
    }

    // The table behind the name lookup and the justification menu holds nine names.
    EXPECT_EQ (FontInfo::getJustificationTable().size(), 9);
}

TEST (FontInfo, KeysReadInOnePassAreReportedOnceAndOtherKeysChangeNothing)
{
    FontScene scene;

    // Each of the record's own keys returns true at once, but the report to the item is only
    // queued.
    EXPECT_TRUE (scene.offer ("Font", scene.regularFont()));
    EXPECT_TRUE (scene.offer ("FontSize", 0.5));
    EXPECT_TRUE (scene.offer ("justification", "top-right"));
    // A key outside the record returns false and adds no report.
    EXPECT_FALSE (scene.offer ("text", "hello"));
    EXPECT_EQ (scene.item.reports, 0);

    // After the queue runs, one report covers all three changes, and each value has been read:
    // "top-right" is top (8) plus right (2), 10.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (scene.item.reports, 1);
    EXPECT_NE (scene.item.font.getFontAsset(), nullptr);
    EXPECT_FLOAT_EQ (scene.item.font.getFontSize(), 0.5f);
    EXPECT_EQ (scene.item.font.getJustification(), 10);

    // A record destroyed with a report pending never reaches its item.
    {
        FontItem doomed (*scene.builder, scene.addNode ("Plain"), "justification");
        doomed.font.handlePropertyChange ("allCaps");
    }
    // This flush is where a pending report would reach the destroyed item if destruction did not
    // cancel it.
    ASSERT_TRUE (KestraTest::flushMessages());
}

TEST (FontInfo, SizesUpToOneAreAFractionOfTheContentHeightAndAMissingFontIsJucesDefault)
{
    struct Case
    {
        double size;
        int width, height;
        float expected;
    };

    // Sizes of at most 1 scale with the height: 0.4 of height 50 is 20, and 1.0 of height 30 is
    // 30. 14 is used as given. With zero height, 0.4 comes back unscaled.
    const Case cases[] = {{0.4, 100, 50, 20.0f}, {14.0, 100, 50, 14.0f}, {0.4, 0, 0, 0.4f}, {1.0, 80, 30, 30.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        FontScene scene;
        scene.offer ("Font", scene.regularFont());
        scene.offer ("FontSize", c.size);
        const auto font = scene.item.font.createFont (c.width, c.height);
        EXPECT_FLOAT_EQ (font.getHeight(), c.expected);
        // The fixture's regular font asset has the typeface named "Roboto".
        EXPECT_EQ (font.getTypefaceName(), "Roboto");
    }

    // A name that is no stored asset leaves no font: JUCE's default, whatever the size says.
    FontScene scene;
    // A value not found in the store leaves the asset null rather than keeping an earlier one.
    scene.offer ("Font", "not a stored asset");
    scene.offer ("FontSize", 30.0);
    EXPECT_EQ (scene.item.font.getFontAsset(), nullptr);
    const auto font = scene.item.font.createFont (100, 50);
    // Without an asset, createFont returns a default juce::Font and ignores the size of 30.
    EXPECT_EQ (font.getHeight(), juce::Font().getHeight());
    EXPECT_EQ (font.getTypefaceName(), juce::Font().getTypefaceName());

    // A size that is not finite reads as the key's default, else 0.
    scene.offer ("FontSize", std::numeric_limits<double>::quiet_NaN());
    // NaN is rejected, so the size falls back to 0 here.
    EXPECT_EQ (scene.item.font.getFontSize(), 0.0f);
}

TEST (FontInfo, OffersFontJustificationSizeAndAllCapsOnRequestLeavingOutEmptyKeys)
{
    // Flattens each entry to name/type/group so the order and grouping of offered keys compare as
    // one string.
    const auto keysOf = [] (const std::vector<Mavrel::SettableProperty>& entries)
    {
        juce::StringArray keys;
        for (const auto& entry : entries)
            keys.add (entry.name.toString() + "/" + juce::String (entry.type) + "/" + entry.group);
        return keys.joinIntoString (" ");
    };

    FontScene scene;
    // The group passed in is copied into every entry; the defaults checked below are the regular
    // font, "centred", 12 and an "All Caps" label.
    const auto entries = scene.item.font.getSettableProperties ("Text", true);
    EXPECT_EQ (keysOf (entries), "Font/9/Text justification/4/Text FontSize/1/Text allCaps/3/Text");
    EXPECT_EQ (entries[0].defaultValue.toString(), scene.regularFont());
    EXPECT_EQ (entries[1].defaultValue.toString(), "centred");
    EXPECT_EQ ((double) entries[2].defaultValue, 12.0);
    EXPECT_EQ (entries[3].displayName, "All Caps");

    juce::ComboBox menu;
    // The justification entry carries a menu filler that puts all nine table names into a combo
    // box; index 1 holds "top-left".
    entries[1].menuFiller (menu);
    EXPECT_EQ (menu.getNumItems(), 9);
    EXPECT_EQ (menu.getItemText (1), "top-left");

    std::vector<Mavrel::SettableProperty> appended;
    // With an empty justification key, the record offers only font and size, and ignores
    // justification offers. It stays at its starting 33.
    FontScene withoutJustification (juce::Identifier{});
    withoutJustification.item.font.appendSettableProperties (appended, "Box");
    EXPECT_EQ (keysOf (appended), "Font/9/Box FontSize/1/Box");
    EXPECT_FALSE (withoutJustification.offer ("justification", "top-left"));
    EXPECT_EQ (withoutJustification.item.font.getJustification(), 33);
}

//==============================================================================
TEST (AssetSetRoutines, SplitReferencesAtTheirColon)
{
    // Exactly one colon splits prefix from part. With no colon the whole string is the part. With
    // two colons both halves are empty, and a trailing colon leaves an empty part.
    const std::tuple<const char*, const char*, const char*> cases[] = {{"Assets:OverImageA", "Assets", "OverImageA"},
                                                                       {"NormalImageA", "", "NormalImageA"},
                                                                       {"a:b:c", "", ""},
                                                                       {"", "", ""},
                                                                       {"Assets:", "Assets", ""}};

    for (const auto& [reference, prefix, part] : cases)
    {
        SCOPED_TRACE (reference);
        const auto split = Tessavon::Pellomir::splitAssetReference (reference);
        EXPECT_EQ (split.first, prefix);
        EXPECT_EQ (split.second, part);
    }
}

TEST (AssetSetRoutines, AFourPartSetOffersOnePickerPerPartWithItsLabelAndFlags)
{
    KestraTest::CanvasItemFixture fixture;
    // firstPicture with prefix "Assets" gives the four parts Normal, Over, Down and Disabled, with
    // keys "Assets:<part>ImageA".
    AssetSet::Ptr set = new AssetSet (*fixture.builder, AssetSet::firstPicture, "Assets");
    set->setSlotLabels ({"Background", "Background Over", "Background Down", "Background Disabled"});
    set->setBuiltInDefaults ({{"NormalImageA", "Button_Default_Off_Normal_svg"}});
    const auto node = fixture.addNode ("Plain");

    std::vector<Mavrel::SettableProperty> properties;
    // A pre-existing entry checks that the set appends after what is already in the vector rather
    // than replacing it.
    properties.emplace_back (node, "before", Mavrel::SettableProperty::text, juce::var(), nullptr);
    set->appendSettableProperties (properties, node);

    // The first part's flags (3) differ from the other three (2), and each picker gets the slot
    // label set above.
    const std::tuple<const char*, const char*, int> expected[] = {{"Assets:NormalImageA", "Background", 3},
                                                                  {"Assets:OverImageA", "Background Over", 2},
                                                                  {"Assets:DownImageA", "Background Down", 2},
                                                                  {"Assets:DisabledImageA", "Background Disabled", 2}};

    ASSERT_EQ (properties.size(), 5u);
    EXPECT_EQ (properties[0].name.toString(), "before");

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& [key, label, flags] = expected[i];
        const auto& entry = properties[i + 1];
        SCOPED_TRACE (key);
        EXPECT_EQ (entry.name.toString(), key);
        EXPECT_EQ (entry.displayName, label);
        EXPECT_EQ (entry.flags, flags);
        EXPECT_EQ (entry.type, Mavrel::SettableProperty::asset);
        EXPECT_EQ (entry.group, "Assets");
        // Every picker offers the same SVG, PNG and JPEG patterns.
        EXPECT_EQ (entry.texts.joinIntoString (" "), "*.svg *.png *.jpg *.jpeg");
    }

    // The default names the built-in picture by its key in the store; parts without one have none.
    EXPECT_EQ (fixture.state.getAssetForValue (properties[1].defaultValue), set->getDefaultAsset ("NormalImageA"));
    EXPECT_TRUE (properties[2].defaultValue.isVoid());

    // An inheriting set marks its pickers.
    set->inheritsStyle = true;
    properties.clear();
    set->appendSettableProperties (properties, node);
    EXPECT_EQ (properties[0].flags, 7);
    EXPECT_EQ (properties[1].flags, 6);
}

TEST (AssetSetRoutines, TheFirstAssetAndASlotFromAPropertyComeFromTheStore)
{
    KestraTest::CanvasItemFixture fixture;
    auto node = fixture.addNode ("Plain");
    KestraTest::RecordingItem item (*fixture.builder, node);
    auto set = item.createAssetSet (AssetSet::firstPicture, "Assets");

    // With no built-in defaults and nothing assigned, the set has no first asset.
    EXPECT_EQ (set->getFirstAsset(), nullptr);
    set->setBuiltInDefaults ({{"NormalImageA", "Button_Default_Off_Normal_svg"}});
    // Once a default exists, the first asset falls back to it, and findDrawable finds a picture
    // only for parts that have one.
    EXPECT_EQ (set->getFirstAsset(), set->getDefaultAsset ("NormalImageA"));
    EXPECT_NE (set->findDrawable ("NormalImageA"), nullptr);
    EXPECT_EQ (set->findDrawable ("OverImageA"), nullptr);

    const auto stored = fixture.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (10, 10), "mine"));
    node.setProperty ("Assets:NormalImageA", stored->getContentHash(), nullptr);
    // A matching key is looked up in the store by its content hash, and the split reference is
    // returned.
    const auto reference = set->assignSlotFromProperty (item, "Assets:NormalImageA");
    EXPECT_EQ (reference, std::make_pair (juce::String ("Assets"), juce::String ("NormalImageA")));
    EXPECT_EQ (set->getFirstAsset(), stored);

    // A name the store lacks empties the part; a key of another set is no part of this one.
    node.setProperty ("Assets:NormalImageA", "missing", nullptr);
    // A hash the store lacks clears the part's own asset, but getFirstAsset still falls back to
    // the built-in default.
    set->assignSlotFromProperty (item, "Assets:NormalImageA");
    EXPECT_EQ (set->getAsset ("NormalImageA"), nullptr);
    EXPECT_EQ (set->getFirstAsset(), set->getDefaultAsset ("NormalImageA"));
    // Keys with another prefix or an unknown part return an empty pair.
    EXPECT_EQ (set->assignSlotFromProperty (item, "Assets Linear:NormalImageA"),
               std::make_pair (juce::String(), juce::String()));
    EXPECT_EQ (set->assignSlotFromProperty (item, "Assets:Mask"), std::make_pair (juce::String(), juce::String()));
}

TEST (ChoiceMenu, FillsTheItemsWithIdsAndShowsTheDefaultWhileNothingIsSelected)
{
    // An item with id 0 is kept out of the box and serves only as the text shown while nothing is
    // selected.
    const std::vector<std::pair<juce::String, int>> items{{"No Preference", 0}, {"Upwards", 1}, {"Downwards", 2}};

    for (const auto& [defaultId, shown] : {std::pair (0, "No Preference"), std::pair (1, "Upwards")})
    {
        SCOPED_TRACE (defaultId);
        juce::ComboBox box;
        Tessavon::Pellomir::Menu::createLambda (items, defaultId) (box);

        EXPECT_EQ (box.getNumItems(), 2);
        EXPECT_EQ (box.getItemText (0), "Upwards");
        EXPECT_EQ (box.getItemId (0), 1);
        EXPECT_EQ (box.getItemText (1), "Downwards");
        EXPECT_EQ (box.getItemId (1), 2);
        EXPECT_EQ (box.getTextWhenNothingSelected(), shown);
        // The filler also sets this flag on the box's properties.
        EXPECT_TRUE ((bool) box.getProperties()["use-selected-item-id-in-combobox-lambda"]);
    }
}
} // namespace
} // namespace FontInfoTests
