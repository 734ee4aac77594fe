/*
 * Tests the text canvas items (value box, name label and text caption), which are built on a label
 * container holding a value label, a unit label and a separator bar. TextScene adds three
 * parameters to the fixture's processor: a gain with a dB unit, a discrete count, and one whose
 * range has no width. It then refreshes the parameter map and builds a 200 x 40 item. Each test
 * writes keys into the item's node and reads the labels back. Later tests cover the input filter,
 * committed edits, caption editing in edit mode and the highlight animation that moves the text
 * colour.
 */
#include "canvas/items/InputRestrictions.h"
#include "canvas/items/LabelComponent.h"
#include "canvas/items/LabelContainerController.h"
#include "canvas/items/NameLabelComponent.h"
#include "canvas/items/SliderComponent.h"
#include "canvas/items/ValueBoxComponent.h"
#include "support/GestureCount.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

namespace TextItemsTests
{
namespace
{
using Tessavon::Pellomir::LabelContainer;
using Tessavon::Pellomir::TextItemComponent;

/** A parameter whose range has no width. */
class DegenerateParameter : public juce::RangedAudioParameter
{
public:
    DegenerateParameter()
        : juce::RangedAudioParameter (juce::ParameterID{"flat", 1}, "Flat")
    {
        // start and end are both 5, so the range has zero width; the filter test below expects no
        // filtering for such a parameter.
        range.end = range.start;
    }

    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    // Typed text is parsed as a plain float, whatever the range.
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    juce::NormalisableRange<float> range{5.0f, 6.0f};
};

/** The texts "0" to "10". */
juce::StringArray counts()
{
    // Eleven texts, one per choice of the count parameter.
    juce::StringArray texts;
    for (int i = 0; i <= 10; ++i)
        texts.add (juce::String (i));
    return texts;
}

/** A text item made by the builder's factory, 200 x 40, next to a gain of -12 ... 12 dB, a
    discrete "count" of 0 ... 10 and a parameter without range. */
struct TextScene : KestraTest::CanvasItemFixture
{
    explicit TextScene (const juce::Identifier& type, const juce::NamedValueSet& keys = {})
    {
        // The processor takes ownership; gain is kept only as a raw pointer for reading values
        // back.
        gain = new juce::AudioParameterFloat (juce::ParameterID{"gain", 1}, "Gain",
                                              juce::NormalisableRange<float> (-12.0f, 12.0f), 0.0f,
                                              juce::AudioParameterFloatAttributes().withLabel ("dB"));
        processor.addParameter (gain);
        processor.addParameter (new juce::AudioParameterChoice (juce::ParameterID{"count", 1}, "Count", counts(), 0));
        processor.addParameter (new DegenerateParameter());
        // Rebuilt after the parameters are added, so the item built next can find gain, count and
        // flat by id.
        state.updateParameterMap();

        node = addNode (type, keys);
        made = builder->createGuiItem (node);
        item = dynamic_cast<TextItemComponent*> (made.get());
        parent.addAndMakeVisible (*item);
        // 200 x 40 is the size the width and font-height expectations below are computed from.
        item->setBounds (0, 0, 200, 40);
    }

    LabelContainer& container() { return item->getLabelContainer(); }
    juce::Label& valueLabel() { return container().getValueLabel(); }
    juce::Label& unitLabel() { return container().getUnitLabel(); }

    juce::ValueTree node;
    std::unique_ptr<Mavrel::GuiItem> made;
    TextItemComponent* item = nullptr;
    juce::RangedAudioParameter* gain = nullptr;
};

juce::String textOf (juce::RangedAudioParameter& parameter)
{
    // The parameter's own text for its current value, which is what a bound value label is
    // expected to show.
    return parameter.getText (parameter.getValue(), 0);
}

//==============================================================================
TEST (TextItem, ABoundValueShowsItsUnitApartOrJoinedAndAnEmptyUnitNeither)
{
    TextScene scene ("ValueBox", {{"parameter", "gain"}});
    ASSERT_NE (scene.container().getAttachment(), nullptr);

    EXPECT_EQ (scene.valueLabel().getText(), textOf (*scene.gain));
    EXPECT_EQ (scene.unitLabel().getText(), "dB");
    EXPECT_TRUE (scene.unitLabel().isVisible());
    // In separated mode, the bar starts at the value label's right edge and the unit label ends at
    // the container's right edge.
    EXPECT_TRUE (scene.container().getSeparator().isVisible());
    EXPECT_EQ (scene.container().getSeparator().getX(), scene.valueLabel().getRight());
    EXPECT_EQ (scene.unitLabel().getRight(), scene.container().getWidth());

    // Turning the key off joins value and unit with one blank and gives the value label the whole
    // container.
    scene.node.setProperty ("unit-seperated", false, nullptr);
    EXPECT_EQ (scene.valueLabel().getText(), textOf (*scene.gain) + " dB");
    EXPECT_FALSE (scene.unitLabel().isVisible());
    EXPECT_FALSE (scene.container().getSeparator().isVisible());
    EXPECT_EQ (scene.valueLabel().getBounds(), scene.container().getLocalBounds());

    // A parameter without a unit: neither unit label nor bar, and no trailing blank.
    scene.node.setProperty ("unit-seperated", true, nullptr);
    // float is one of the fixture's parameters, used here because it has no unit.
    scene.node.setProperty ("parameter", "float", nullptr);
    EXPECT_EQ (scene.valueLabel().getText(), textOf (*scene.state.getParameter ("float")));
    EXPECT_FALSE (scene.unitLabel().isVisible());
    EXPECT_FALSE (scene.container().getSeparator().isVisible());
    EXPECT_EQ (scene.valueLabel().getBounds(), scene.container().getLocalBounds());
}

TEST (TextItem, TheLabelRatioIsTheValuesShareOfTheWidthWithinZeroAndOne)
{
    struct Case
    {
        double key;
        float ratio;
        int valueWidth, unitWidth; // of a 200-pixel container, the bar taking 1
    };

    // The ratio is clamped into 0 to 1. At 1 the value label takes 198 of the 200 pixels, the bar
    // 1 and the unit label the last 1; at 0 the two label widths swap. Each label always keeps at
    // least 1 pixel.
    const Case cases[] = {{1.0, 1.0f, 198, 1}, {2.5, 1.0f, 198, 1}, {-0.5, 0.0f, 1, 198}, {0.0, 0.0f, 1, 198}};

    TextScene scene ("ValueBox", {{"parameter", "gain"}});
    ASSERT_EQ (scene.container().getWidth(), 200);
    EXPECT_FLOAT_EQ (scene.container().getLabelRatio(), 0.75f); // the value box's default
    // At the default 0.75, the value label is more than twice as wide as the unit label.
    EXPECT_GT (scene.valueLabel().getWidth(), 2 * scene.unitLabel().getWidth());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        scene.node.setProperty ("LabelContainerRatioId", c.key, nullptr);
        EXPECT_FLOAT_EQ (scene.container().getLabelRatio(), c.ratio);
        EXPECT_EQ (scene.valueLabel().getWidth(), c.valueWidth);
        EXPECT_EQ (scene.unitLabel().getWidth(), c.unitWidth);
    }
}

TEST (TextItem, SizesUpToOneAreAShareOfTheLabelHeightAndLargerOnesArePixels)
{
    TextScene scene ("ValueBox", {{"parameter", "gain"}});
    ASSERT_EQ (scene.valueLabel().getHeight(), 40);

    // 0.5, 0.25 and 1.0 are shares of the 40-pixel label, giving 20, 10 and 40; 14 is above one
    // and so is read as pixels.
    const std::tuple<double, float> cases[] = {{0.5, 20.0f}, {14.0, 14.0f}, {1.0, 40.0f}, {0.25, 10.0f}};

    for (const auto& [size, height] : cases)
    {
        SCOPED_TRACE (size);
        scene.node.setProperty ("FontSize", size, nullptr);
        scene.node.setProperty ("unit-font-size", size, nullptr);
        ASSERT_TRUE (KestraTest::flushMessages()); // the font records report asynchronously
        EXPECT_FLOAT_EQ (scene.valueLabel().getFont().getHeight(), height);
        EXPECT_FLOAT_EQ (scene.unitLabel().getFont().getHeight(), height);
    }
}

TEST (TextItem, ABackgroundPictureNarrowsTheLabelsAndOneWithoutContentLeavesTheClientArea)
{
    TextScene scene ("ValueBox", {{"parameter", "gain"}});
    const auto clientArea = scene.item->GuiItem::getClientBounds();
    EXPECT_EQ (scene.container().getBounds(), clientArea);

    const auto square =
        scene.state.storeAsset (KestraTest::assetOf (KestraTest::rectangleSvg (10, 10)))->getContentHash();
    scene.node.setProperty ("Assets:NormalImageA", square, nullptr);
    scene.item->resized();
    // A square picture narrows the container to a square as tall as the client area, kept centred.
    const auto fitted = clientArea.withSizeKeepingCentre (clientArea.getHeight(), clientArea.getHeight());
    EXPECT_EQ (scene.container().getBounds(), fitted);

    // A name the store lacks gives a picture without content.
    scene.node.setProperty ("Assets:NormalImageA", "no such picture", nullptr);
    scene.item->resized();
    EXPECT_EQ (scene.container().getBounds(), clientArea);
}

//==============================================================================
TEST (TextItem, TypingKeepsOnlyTheCharactersTheParameterCanTake)
{
    // Rows are minimum, maximum, discrete, typed and kept. With a minimum of 0 the minus sign
    // goes, a discrete range drops the point, and letters and blanks always go. So -1.5 on a
    // discrete 0 to 10 keeps 15, and -0.5 on 0 to 1 keeps 0.5.
    const std::tuple<float, float, bool, const char*, const char*> filters[] = {
        {0.0f, 10.0f, true, "-1.5", "15"},
        {-12.0f, 12.0f, false, "-1.5", "-1.5"},
        {-12.0f, 12.0f, false, "abc-1x.5 dB", "-1.5"},
        {0.0f, 1.0f, false, "-0.5", "0.5"},
    };

    for (const auto& [minimum, maximum, discrete, typed, kept] : filters)
    {
        SCOPED_TRACE (typed);
        juce::TextEditor editor;
        Tessavon::Pellomir::InputRestrictions restrictions (minimum, maximum, discrete);
        EXPECT_EQ (restrictions.filterNewText (editor, typed), kept);
    }

    // Through the value label's editor: the bound parameter's range decides; a range without
    // width gets no filter.
    const std::tuple<const char*, const char*, const char*> editors[] = {
        {"count", "-1.5", "15"},
        {"gain", "x-1.5", "-1.5"},
        {"flat", "x-1.5", "x-1.5"},
    };

    // count is a choice, so it filters like the discrete 0 to 10 row; gain filters like the -12 to
    // 12 row; flat gets no filter, and the letter survives.
    for (const auto& [parameterId, typed, kept] : editors)
    {
        SCOPED_TRACE (parameterId);
        TextScene scene ("ValueBox", {{"parameter", parameterId}});
        scene.valueLabel().showEditor();
        auto* editor = scene.valueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // Selecting all first makes the inserted text replace whatever the label held.
        editor->selectAll();
        editor->insertTextAtCaret (typed);
        EXPECT_EQ (editor->getText(), kept);
        // true discards the editor's contents, so the filtered text never reaches the parameter.
        scene.valueLabel().hideEditor (true);
    }
}

TEST (TextItem, ACommittedEditIsOneGestureAndShowsTheParametersOwnText)
{
    TextScene scene ("ValueBox", {{"parameter", "gain"}});
    // Counts gesture begins and ends on gain for the rest of the test.
    KestraTest::GestureCount gestures (*scene.gain);

    scene.valueLabel().showEditor();
    // While the editor is open, the item holds off fading out.
    EXPECT_TRUE (scene.item->preventsFadeOut());
    EXPECT_FALSE (scene.container().getController()->isEnabled()) << "no dragging while typing";
    scene.valueLabel().getCurrentTextEditor()->setText ("-6", false);
    // false commits the typed text instead of discarding it.
    scene.valueLabel().hideEditor (false);

    EXPECT_FLOAT_EQ (scene.gain->convertFrom0to1 (scene.gain->getValue()), -6.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    // The label shows the parameter's own formatted text for -6, not the raw string that was
    // typed.
    EXPECT_EQ (scene.valueLabel().getText(), scene.gain->getText (scene.gain->getValue(), 255));
    EXPECT_NE (scene.valueLabel().getText(), "-6");
    EXPECT_FALSE (scene.item->preventsFadeOut());
    EXPECT_TRUE (scene.container().getController()->isEnabled());

    // A host change shows at once on the message thread.
    scene.gain->setValueNotifyingHost (1.0f);
    // No message flush is needed: the host call updates the label directly.
    EXPECT_EQ (scene.valueLabel().getText(), textOf (*scene.gain));

    // Unbinding clears the value and keeps the unit.
    scene.node.setProperty ("parameter", "", nullptr);
    EXPECT_EQ (scene.container().getAttachment(), nullptr);
    EXPECT_EQ (scene.container().getController(), nullptr);
    EXPECT_EQ (scene.valueLabel().getText(), "");
    EXPECT_EQ (scene.unitLabel().getText(), "dB");
}

TEST (TextItem, EditableChoosesWhetherASingleOrADoubleClickOpensTheEditor)
{
    // Rows are the editable key, single-click editing and double-click editing: -1 allows neither,
    // 1 a single click and 2 a double click.
    const std::tuple<int, bool, bool> cases[] = {{-1, false, false}, {1, false, true}, {2, true, false}};

    for (const auto& [editable, single, dbl] : cases)
    {
        SCOPED_TRACE (editable);
        TextScene scene ("ValueBox", {{"parameter", "gain"}, {"editable", editable}});
        EXPECT_EQ (scene.valueLabel().isEditableOnSingleClick(), single);
        EXPECT_EQ (scene.valueLabel().isEditableOnDoubleClick(), dbl);
    }

    // A value box without the key is edited by double click and its node stays as it was.
    TextScene plain ("ValueBox", {{"parameter", "gain"}});
    EXPECT_TRUE (plain.valueLabel().isEditableOnDoubleClick());
    // The default double-click editing applies without being written into the node.
    EXPECT_FALSE (plain.node.hasProperty ("editable"));

    // Zero stands for "not editable" and is written back as -1.
    plain.node.setProperty ("editable", 0, nullptr);
    // The node is rewritten at once, so a 0 never stays in the design.
    EXPECT_EQ ((int) plain.node["editable"], -1);
    EXPECT_FALSE (plain.valueLabel().isEditableOnSingleClick() || plain.valueLabel().isEditableOnDoubleClick());
}

//==============================================================================
TEST (NameLabel, ShowsItsParametersNameInCapitalsWithAllCapsAndNothingForAnUnknownId)
{
    TextScene scene ("NameLabel", {{"parameter", "gain"}});
    EXPECT_EQ (scene.valueLabel().getText(), "Gain");
    EXPECT_EQ (scene.container().getAttachment(), nullptr) << "a name label is never bound";
    EXPECT_FALSE (scene.unitLabel().isVisible());

    scene.node.setProperty ("allCaps", true, nullptr);
    // The caps setting shows only after pending messages are delivered.
    ASSERT_TRUE (KestraTest::flushMessages());
    EXPECT_EQ (scene.valueLabel().getText(), "GAIN");

    scene.node.setProperty ("text", "Caption", nullptr);
    EXPECT_EQ (scene.valueLabel().getText(), "GAIN") << "a name label shows no text of its own";

    scene.node.setProperty ("parameter", "no such parameter", nullptr);
    // An id that names no parameter leaves the label empty rather than showing the id.
    EXPECT_EQ (scene.valueLabel().getText(), "");

    // A value box never upper-cases its value.
    TextScene box ("ValueBox", {{"parameter", "choice"}, {"allCaps", true}});
    ASSERT_TRUE (KestraTest::flushMessages());
    // choice comes from the fixture; its value text keeps its own case despite allCaps.
    EXPECT_EQ (box.valueLabel().getText(), "Low");
}

TEST (ValueBox, TakesOnlyASliderAsItsGroupPeer)
{
    TextScene scene ("ValueBox", {{"parameter", "gain"}});
    const auto slider = scene.builder->createGuiItem (scene.addNode ("Slider", {{"parameter", "gain"}}));
    const auto name = scene.builder->createGuiItem (scene.addNode ("NameLabel", {{"parameter", "gain"}}));
    const auto otherBox = scene.builder->createGuiItem (scene.addNode ("ValueBox", {{"parameter", "gain"}}));

    // Only the slider is accepted; a name label or another value box on the same parameter is
    // refused.
    EXPECT_TRUE (scene.item->acceptsGroupPeer (dynamic_cast<Tessavon::Pellomir::GuiItem&> (*slider)));
    EXPECT_FALSE (scene.item->acceptsGroupPeer (dynamic_cast<Tessavon::Pellomir::GuiItem&> (*name)));
    EXPECT_FALSE (scene.item->acceptsGroupPeer (dynamic_cast<Tessavon::Pellomir::GuiItem&> (*otherBox)));
}

TEST (TextCaption, IsEditedByDoubleClickOnlyInEditModeAndNeverWithAnAlertRole)
{
    // Rows are edit mode, alert role, and whether a double click opens the editor; only edit mode
    // without a role does.
    const std::tuple<bool, const char*, bool> cases[] = {
        {false, "", false},
        {true, "", true},
        {true, "AlertWindowTitle", false},
        {true, "AlertWindowMessage", false},
    };

    for (const auto& [editMode, role, edits] : cases)
    {
        SCOPED_TRACE (juce::String (editMode ? "edit mode " : "") + role);
        TextScene scene ("Text", {{"text", "Caption"}, {"AlertWindowRole", role}});
        EXPECT_EQ (scene.valueLabel().getText(), "Caption");
        // Edit mode is switched on the builder after the item already exists.
        scene.builder->setEditMode (editMode);

        // A double click at the item's centre, sent straight to the item's handler.
        scene.item->mouseDoubleClick (KestraTest::mouseEventAtCentre (*scene.item, {}, 2));
        EXPECT_EQ (scene.valueLabel().isBeingEdited(), edits);

        // Without an open editor there is nothing to commit.
        if (!edits)
            continue;

        // A committed edit goes into the node, from where the caption shows it.
        scene.valueLabel().getCurrentTextEditor()->setText ("Renamed", false);
        scene.valueLabel().hideEditor (false);
        // The caption writes the edit into its node and then shows what the node holds.
        EXPECT_EQ (scene.node["text"].toString(), "Renamed");
        EXPECT_EQ (scene.valueLabel().getText(), "Renamed");
    }
}

//==============================================================================
TEST (TextHighlight, TurnsTheTextColourTowardsTheHighlightAndResumesFromTheCurrentMix)
{
    // label-text and HighlightedTextColour give black and white, so every step of the mix is
    // predictable.
    TextScene scene ("NameLabel", {{"parameter", "gain"},
                                   {"HighlightText", true},
                                   {"label-text", "ff000000"},
                                   {"HighlightedTextColour", "ffffffff"}});
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;
    const auto textColour = [&] { return scene.valueLabel().findColour (juce::Label::textColourId); };

    auto show = scene.item->createValueAnimation (true);
    // A show lasts 250 ms.
    EXPECT_DOUBLE_EQ (show.getDurationMs(), 250.0);
    auto animator = show.build();
    animator.start();
    // The first update after start still shows the base colour; 250 ms later the colour is the
    // highlight, with the amount at 1.
    animator.update (1000.0);
    EXPECT_EQ (textColour(), black);
    animator.update (1250.0);
    EXPECT_EQ (textColour(), white);
    EXPECT_FLOAT_EQ (scene.item->getHighlightAmount(), 1.0f);

    // Hidden halfway, then shown again: the second show starts where the hide stopped.
    auto hide = scene.item->createValueAnimation (false).build();
    hide.start();
    hide.update (2000.0);
    // 125 ms into the hide leaves the amount strictly between 0 and 1.
    hide.update (2125.0);
    const auto halfway = scene.item->getHighlightAmount();
    ASSERT_GT (halfway, 0.0f);
    ASSERT_LT (halfway, 1.0f);

    auto again = scene.item->createValueAnimation (true).build();
    again.start();
    // The new show's first update keeps the amount where the hide left it instead of restarting
    // from 0.
    again.update (3000.0);
    EXPECT_FLOAT_EQ (scene.item->getHighlightAmount(), halfway);
    EXPECT_EQ (textColour(), black.interpolatedWith (white, halfway));
    // The unit label takes the same colour as the value label.
    EXPECT_EQ (scene.unitLabel().findColour (juce::Label::textColourId), textColour());

    // Without the key the animation does nothing to the colour.
    scene.node.setProperty ("HighlightText", false, nullptr);
    const auto before = textColour();
    auto none = scene.item->createValueAnimation (true).build();
    none.start();
    none.update (4000.0);
    none.update (5000.0);
    // Even after a full second, the colour has not changed.
    EXPECT_EQ (textColour(), before);

    // An animation that outlives its item does nothing.
    scene.made.reset();
    // These updates run after the item is gone and must not touch it.
    again.update (3100.0);
    again.update (3300.0);
}

TEST (TextHighlight, ResolvesPaletteReferencesInItsColours)
{
    // Colours written as $name are looked up in the builder's current palette.
    TextScene scene (
        "NameLabel",
        {{"parameter", "gain"}, {"HighlightText", true}, {"label-text", "$dim"}, {"HighlightedTextColour", "$accent"}});
    auto palette = scene.builder->getStylesheet().getCurrentPalette();
    ASSERT_TRUE (palette.isValid());
    // The palette entries are added after the item exists; the animation built next still picks
    // them up.
    palette.setProperty ("dim", "ff203040", nullptr);
    palette.setProperty ("accent", "ffa0b0c0", nullptr);
    const auto textColour = [&] { return scene.valueLabel().findColour (juce::Label::textColourId); };

    auto show = scene.item->createValueAnimation (true).build();
    show.start();
    show.update (1000.0);
    EXPECT_EQ (textColour(), juce::Colour (0xff203040));
    show.update (1250.0);
    EXPECT_EQ (textColour(), juce::Colour (0xffa0b0c0));
}
} // namespace
} // namespace TextItemsTests
