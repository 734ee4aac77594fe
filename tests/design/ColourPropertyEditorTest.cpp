/*
 * Tests the inspector's colour row and the swatch selector. One group covers how typed colour text
 * is normalised, stored with undo, previewed on the label and shown as "Mixed" when nodes
 * disagree. Another covers how a picked colour is written to every node in one edit, and how the
 * row lays out its label and buttons. The swatch tests share one settings file in the user's home
 * directory, so each deletes it first and then checks what a new selector reads from it or writes
 * to it.
 */
#include "design/ColourSelectorWithSwatches.h"
#include "design/StyleColourPropertyComponent.h"
#include "support/MessagePump.h"
#include "tests/design/InspectorFixture.h"

#include <gtest/gtest.h>

namespace
{
using KestraTest::InspectorFixture;
using Mavrel::ColourSelectorWithSwatches;
using Mavrel::SettableProperty;
using Mavrel::StyleColourPropertyComponent;

// The builder hands back the base item type, so the row is cast down and ownership moves from the
// base pointer to the typed one through release.
std::unique_ptr<StyleColourPropertyComponent> colourRow (InspectorFixture& f, const SettableProperty& property,
                                                         juce::ValueTree& node)
{
    auto component = f.builder.createStylePropertyComponent (property, node);
    auto* row = dynamic_cast<StyleColourPropertyComponent*> (component.get());
    EXPECT_NE (row, nullptr);
    component.release();
    return std::unique_ptr<StyleColourPropertyComponent> (row);
}

juce::File swatchFile()
{
    return ColourSelectorWithSwatches::getStoreOptions().getDefaultFile();
}

TEST (ColourPropertyEditor, TypedColoursAreNormalised)
{
    // Judging by the expected values, six hex digits (after trimming, dropping spaces, tabs and an
    // "0x" or "#" prefix) gain an opaque FF alpha and become "#" plus upper case. Eight digits
    // keep their alpha. Names, "$" references and other digit counts are only trimmed, and a lone
    // leading "#" is dropped, as with "#abc" becoming "abc".
    const std::pair<const char*, const char*> cases[] = {
        {"ff0000", "#FFFF0000"},
        {" 0X80ff0000 ", "#80FF0000"},
        {"0x#abcdef", "#FFABCDEF"},
        {"#abc", "abc"},
        {"red", "red"},
        {"$accent", "$accent"},
        {" $accent ", "$accent"},
        {"12345", "12345"},
        {"#12345678", "#12345678"},
        {"12 34\t56", "#FF123456"},
        {"", ""},
        {"   ", ""},
        {"# zz", "zz"},
        {"#FF00FF00", "#FF00FF00"},
    };

    for (const auto& [typed, expected] : cases)
        EXPECT_EQ (StyleColourPropertyComponent::normaliseColourText (typed), expected) << "'" << typed << "'";
}

TEST (ColourPropertyEditor, TypingStoresTheNormalisedText)
{
    InspectorFixture f;
    auto node = f.label();
    // The property is recorded through the fixture, so each typed edit lands on the node through
    // the fixture's undo manager.
    auto row = colourRow (f, f.record (node, "knob-color", SettableProperty::colour), node);
    row->refresh();

    // Each typed text is both stored and written back into the label in its normalised form, for
    // example "00ff00" becomes "#FF00FF00".
    for (const auto& [typed, stored] :
         {std::pair ("00ff00", "#FF00FF00"), std::pair ("#12345678", "#12345678"), std::pair ("12345", "12345")})
    {
        row->getLabel().setText (typed, juce::sendNotificationSync);
        EXPECT_EQ (node["knob-color"].toString(), stored) << typed;
        EXPECT_EQ (row->getLabel().getText(), stored) << typed;
    }

    // The undo description is built from the property name "knob-color", capitalised word by word.
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit Knob Color");
}

TEST (ColourPropertyEditor, TheLabelPreviewsTheColourWithContrastingText)
{
    InspectorFixture f;
    auto node = f.label ({{"c", "0"}});
    auto row = colourRow (f, f.record (node, "c", SettableProperty::colour), node);

    struct Case
    {
        const char* stored;
        juce::Colour background;
        juce::Colour text;
    };

    // The text colour is chosen by brightness: full green alone gives black text, while full red
    // or dark blue gives white.
    const Case cases[] = {
        {"ffffff", juce::Colour (0xffffffff), juce::Colours::black},
        {"#FF000080", juce::Colour (0xff000080), juce::Colours::white},
        {"ff00ff00", juce::Colour (0xff00ff00), juce::Colours::black}, // green alone is bright
        {"ffff0000", juce::Colour (0xffff0000), juce::Colours::white}, // red alone is not
        {"red", juce::Colours::red, juce::Colours::white},
    };

    for (const auto& c : cases)
    {
        node.setProperty ("c", c.stored, nullptr);
        EXPECT_EQ (row->getLabel().findColour (juce::Label::backgroundColourId), c.background) << c.stored;
        EXPECT_EQ (row->getLabel().findColour (juce::Label::textColourId), c.text) << c.stored;
        EXPECT_EQ (row->getLabel().getText(), c.stored);
    }

    // Writing the label's text value, instead of the node, updates the preview only after queued
    // messages run, hence the pump before the checks.
    row->getLabel().getTextValue().setValue ("0x000000");
    KestraTest::pumpMessagesUntil (
        [&] { return row->getLabel().findColour (juce::Label::backgroundColourId) == juce::Colours::black; });
    EXPECT_EQ (row->getLabel().findColour (juce::Label::textColourId), juce::Colours::white)
        << "a changed text value previews at once";
}

// With two nodes holding different colours the row shows "Mixed", and the label background falls
// back to the inspector background found on the parent panel.
TEST (ColourPropertyEditor, DisagreeingNodesShowMixedOnTheRowBackground)
{
    InspectorFixture f;
    auto a = f.label ({{"c", "ff112233"}});
    auto b = f.label ({{"c", "ff445566"}});
    auto property = f.record (a, "c", SettableProperty::colour);
    property.nodes = {a, b};
    auto row = colourRow (f, property, a);

    juce::Component panel;
    // The colour is set on the panel, so the row must be its child before refresh for the label to
    // find it.
    panel.setColour (Mavrel::StylePropertyComponent::inspectorBackgroundColourId, juce::Colour (0xffeeeeee));
    panel.addAndMakeVisible (*row);
    row->refresh();

    EXPECT_EQ (row->getLabel().getText(), "Mixed");
    EXPECT_EQ (row->getLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xffeeeeee));
    EXPECT_EQ (row->getLabel().findColour (juce::Label::textColourId), juce::Colours::black);
}

TEST (ColourPropertyEditor, PickedColoursAreStoredAsEightDigitsInOneEdit)
{
    InspectorFixture f;
    auto a = f.label ({{"c", "ff000000"}});
    auto b = f.label();
    auto property = f.record (a, "c", SettableProperty::colour);
    property.nodes = {a, b};
    auto row = colourRow (f, property, a);

    ColourSelectorWithSwatches selector;
    selector.setCurrentColour (juce::Colour (0xff336699), juce::dontSendNotification);
    // The row is called as if the selector had broadcast a change. It writes eight upper-case
    // digits without a "#" to both nodes in a single undoable edit, and one undo restores a's old
    // text and removes the property from b, which never had it.
    row->changeListenerCallback (&selector);

    EXPECT_EQ (a["c"].toString(), "FF336699");
    EXPECT_EQ (b["c"].toString(), "FF336699");
    EXPECT_EQ (f.undo().getUndoDescription(), "Edit C");
    f.undo().undo();
    EXPECT_EQ (a["c"].toString(), "ff000000");
    EXPECT_FALSE (b.hasProperty ("c"));
}

TEST (ColourPropertyEditor, RowLayout)
{
    InspectorFixture f;
    auto node = f.label();
    auto row = colourRow (f, f.record (node, "c", SettableProperty::colour), node);

    // At 300 by 24 the label starts at half the width (150) and ends at 281, the 16-wide remove
    // button follows at 282, and both are inset by 2 at the top and right.
    row->setSize (300, 24);
    EXPECT_EQ (row->getLabel().getBounds(), juce::Rectangle<int> (150, 2, 131, 20));
    EXPECT_EQ (row->getRemoveButton().getBounds(), juce::Rectangle<int> (282, 2, 16, 20));

    // At height 16 the button becomes a 12 by 12 square, still 2 from the right edge: 286 + 12 =
    // 298.
    row->setSize (300, 16);
    EXPECT_EQ (row->getRemoveButton().getBounds(), juce::Rectangle<int> (286, 2, 12, 12)) << "button size 14";

    EXPECT_EQ (row->getPaletteButton().getButtonText(), "V");
    // The palette button exists with its "V" text but is never added to the row.
    EXPECT_EQ (row->getPaletteButton().getParentComponent(), nullptr) << "built, not shown";
}

//==============================================================================
TEST (ColourSwatches, AFreshUserSeesThirtyTwoTransparentSwatches)
{
    // Deleting the shared file makes the selector start from nothing stored, so all 32 swatches
    // are fully transparent.
    swatchFile().deleteFile();

    ColourSelectorWithSwatches selector;

    ASSERT_EQ (selector.getNumSwatches(), 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (selector.getSwatchColour (i), juce::Colour (0x00000000)) << i;
}

TEST (ColourSwatches, AChangedSwatchSurvivesIntoTheNextSelector)
{
    swatchFile().deleteFile();
    {
        // The inner block ends this selector before the file is read, so the checks below see the
        // stored state.
        ColourSelectorWithSwatches selector;
        selector.setSwatchColour (3, juce::Colour (0x80123456));
        // Index 32 is one past the last of the 32 swatches.
        selector.setSwatchColour (32, juce::Colours::red); // out of range: ignored
    }

    const auto file = swatchFile();
    EXPECT_EQ (file.getFileName(), "Mavrel_gui_magic.settings");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Brastwick");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory));

    // The file holds a "swatches" XML value with one "colour" child per swatch, each written as
    // eight hex digits with alpha first.
    juce::PropertiesFile stored (file, ColourSelectorWithSwatches::getStoreOptions());
    const auto xml = stored.getXmlValue ("swatches");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "swatches");
    ASSERT_EQ (xml->getNumChildElements(), 32);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "colour");
    EXPECT_EQ (xml->getChildElement (0)->getAllSubText(), "00000000");
    EXPECT_EQ (xml->getChildElement (3)->getAllSubText(), "80123456");

    ColourSelectorWithSwatches next;
    EXPECT_EQ (next.getSwatchColour (3), juce::Colour (0x80123456));
}

TEST (ColourSwatches, OnlyTheFirstThirtyTwoStoredSwatchesAreRead)
{
    swatchFile().deleteFile();
    {
        // Forty opaque colours are stored directly, with the low byte counting 0 to 39, to show
        // that reading stops after 32 entries.
        juce::PropertiesFile stored (swatchFile(), ColourSelectorWithSwatches::getStoreOptions());
        juce::XmlElement xml ("swatches");
        for (int i = 0; i < 40; ++i)
            xml.createNewChildElement ("colour")->addTextElement (
                juce::String::toHexString ((int) (0xff000000u + (unsigned) i)));
        stored.setValue ("swatches", &xml);
    }

    ColourSelectorWithSwatches selector;

    ASSERT_EQ (selector.getNumSwatches(), 32);
    EXPECT_EQ (selector.getSwatchColour (0), juce::Colour (0xff000000));
    // Entry 31 is 0xff000000 + 31, which is 0xff00001f.
    EXPECT_EQ (selector.getSwatchColour (31), juce::Colour (0xff00001f));
}

TEST (ColourSwatches, AFileWithoutSwatchesLeavesThemTransparent)
{
    swatchFile().deleteFile();
    {
        juce::PropertiesFile stored (swatchFile(), ColourSelectorWithSwatches::getStoreOptions());
        stored.setValue ("other", 1);
        // Neither an unrelated key nor a "swatches" string that is not XML is taken as swatch
        // data.
        stored.setValue ("swatches", "not xml");
    }

    ColourSelectorWithSwatches selector;
    EXPECT_EQ (selector.getSwatchColour (0), juce::Colour (0x00000000));
}
} // namespace
