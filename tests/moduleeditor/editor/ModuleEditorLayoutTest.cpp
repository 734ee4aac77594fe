/*
 * Checks where the module editor's layout puts each widget, caption, value label and lock button
 * as the editor is resized. Editors are built either from the first compressor node of a prepared
 * plugin or from a SyntheticModuleNode description given to CppFxModuleEditor. setSize runs the
 * layout, and the tests then read the bounds back through the backend, parameterLockButtonsById,
 * captions, cellBounds and the other public fields. Most tests run at 400 x 200 and 600 x 300 and
 * compare against tables of rectangles. Where a size depends on a look's art, the test recomputes
 * it from the same look delegate that the layout asks.
 */
#include "ModuleEditorTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/ButtonListBase.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/ComboBoxLAF.h"
#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/FxModuleEditorOverlay.h"
#include "moduleeditor/editor/HorizontalSliderLAF.h"
#include "moduleeditor/editor/LAFBase.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "moduleeditor/editor/ModuleEditorLayout.h"
#include "moduleeditor/editor/VerticalSliderLAF.h"
#include "modules/host/sidechain/extdsp_Send.h"
#include "modules/host/ui/OversamplingEnabledButton.h"
#include "plugin/HaldrinProcessor.h"

#include <gtest/gtest.h>

namespace ModuleEditorLayoutTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;
using Tessavon::FxRack::FxModuleEditor;
using Tessavon::FxRack::ModuleEditorLayout;
using Rect = juce::Rectangle<int>;

// Copies the element kinds of ModuleUiElementInfo, so the tables can write slider, toggle or list
// without a qualifier.
enum Kind
{
    slider = ModuleUiElementInfo::slider,
    toggle = ModuleUiElementInfo::toggle,
    list = ModuleUiElementInfo::list
};

// Fetches a parameter's widget from the editor's backend. When no widget exists, it records a
// failure that names the id.
juce::Component& widget (FxModuleEditor& editor, const juce::String& id)
{
    auto* component = editor.backend->getParameterComponent (id);
    EXPECT_NE (component, nullptr) << id;
    return *component;
}

juce::Component& lockOf (FxModuleEditor& editor, const juce::String& id)
{
    auto* lock = editor.parameterLockButtonsById[id];
    EXPECT_NE (lock, nullptr) << id;
    return *lock;
}

// Reaches the delegate behind a widget's LAFBase look. The expected sizes then come from the same
// object the layout measures with, not from copied numbers.
template <typename Delegate>
const Delegate& delegateOf (juce::Component& widget)
{
    auto* look = dynamic_cast<Tessavon::FxRack::LAFBase*> (&widget.getLookAndFeel());
    EXPECT_NE (look, nullptr);
    auto* delegate = dynamic_cast<const Delegate*> (&look->getDelegate());
    EXPECT_NE (delegate, nullptr);
    return *delegate;
}

// Joins every caption as "text area", separated by " | ", so that a failed lookup shows what was
// actually laid out.
juce::String captionsOf (const FxModuleEditor& editor)
{
    juce::StringArray texts;

    for (const auto& caption : editor.captions)
        texts.add (caption.text + " " + caption.area.toString());

    return texts.joinIntoString (" | ");
}

// Returns the first caption whose text matches. When none matches, it records a failure listing
// all captions and returns an empty rectangle.
Rect captionArea (const FxModuleEditor& editor, const juce::String& text)
{
    for (const auto& caption : editor.captions)
        if (caption.text == text)
            return caption.area;

    ADD_FAILURE() << "no caption " << text << " among " << captionsOf (editor);
    return {};
}

// Returns nullptr when no caption carries the text. The tests rely on this to show that a widget
// was given no caption at all.
juce::Component* captionOwner (const FxModuleEditor& editor, const juce::String& text)
{
    for (int i = 0; i < editor.captions.size(); ++i)
        if (editor.captions[i].text == text)
            return editor.captions[i].owner;

    return nullptr;
}

ModuleUiElementInfo withStyle (ModuleUiElementInfo info, const juce::String& style)
{
    info.style = style;
    info.hasStyle = style.isNotEmpty();
    return info;
}

//==============================================================================
TEST (ModuleEditorLayout, TheHeaderPlacesTheMeterColumnTheReadOutTheOverlayTheSendNameAndTheOversamplingButton)
{
    // The compressor is the module type that brings a gain reduction meter, an active overlay and
    // an oversampling button. The send name is tested on a separate one-slider synthetic node that
    // has a send.
    const auto plugin = makePreparedPlugin();
    auto* compressor = firstNodeOfEachType (*plugin)[Tessavon::ModuleTypes::compressorTypeId];
    const auto editor = openEditor (*compressor);
    ASSERT_NE (editor->gainReductionMeter, nullptr);
    ASSERT_NE (editor->activeOverlay, nullptr);
    ASSERT_NE (editor->oversamplingButton, nullptr);

    auto send = describe ({describedElement ("level", slider, 0)});
    SyntheticModuleNode sendNode (send);
    sendNode.addSend();
    sendNode.getSend()->setSendName ("Bus");
    CppFxModuleEditor sendEditor (sendNode, nullptr);
    ASSERT_NE (sendEditor.sendNameLabel, nullptr);

    const struct
    {
        int width, height;
        Rect levelMeter, reductionMeter, readOut, oversampling, sendName;
    } cases[] = {
        {400, 200, {381, 36, 13, 128}, {373, 36, 4, 128}, {356, 162, 39, 21}, {375, 171, 18, 18}, {104, 2, 170, 30}},
        {600, 300, {581, 36, 13, 228}, {573, 36, 4, 228}, {546, 260, 59, 32}, {564, 257, 27, 27}, {204, 2, 170, 45}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);
        // Both areas are the editor inset by one pixel on every side. At 400 x 200 that is (1, 1,
        // 398, 198).
        EXPECT_EQ (editor->layoutArea, Rect (1, 1, c.width - 2, c.height - 2).toFloat());
        EXPECT_EQ (editor->fullArea, Rect (1, 1, c.width - 2, c.height - 2));
        EXPECT_EQ (editor->levelMeter.getBounds(), c.levelMeter);
        EXPECT_EQ (editor->gainReductionMeter->getBounds(), c.reductionMeter);
        EXPECT_EQ (editor->gainReductionValueBox->getBounds(), c.readOut);
        EXPECT_EQ (editor->activeOverlay->getBounds(), editor->fullArea);
        EXPECT_EQ (editor->oversamplingButton->getBounds(), c.oversampling);

        sendEditor.setSize (c.width, c.height);
        EXPECT_EQ (sendEditor.sendNameLabel->getBounds(), c.sendName);
        // At 400 x 200 the label spans y 2 to 32, so the grid's remaining area must begin at 33.
        EXPECT_EQ (sendEditor.remainingArea.getY(), c.sendName.getBottom() + 1); // the grid starts below the row
    }
}

TEST (ModuleEditorLayout, ColumnsHoldTheHighestSlotAndAHorizontalSliderReachesIntoOneMore)
{
    // Each call builds one description record. The expected count is the column count of the
    // two-row grid, where slots 0 and 1 fill column 0, slots 2 and 3 fill column 1, and so on,
    // with a minimum of two columns.
    const auto knob = [] (const juce::String& id, int slot) { return describedElement (id, slider, slot); };
    const auto horizontal = [] (const juce::String& id, int slot)
    { return describedElement (id, slider, slot, "sliderHorizontal"); };
    // If this invisible record at slot 9 counted, the grid would need five columns.
    auto hidden = knob ("hidden", 9);
    hidden.isVisible = false;
    // An unavailable horizontal slider at slot 5 still needs three columns, but the table shows it
    // adds no fourth.
    auto unavailable = horizontal ("off", 5);
    unavailable.isAvailable = false;
    // Only the outputs decide this case. The knobs alone would give two columns.
    ModuleUiDescription bandClaims = describe ({knob ("a", 0), knob ("b", 3)});
    bandClaims.outputs.add ({4, "gainReduction_low", 6, true});
    // If this output's slot 9 counted, the result would be five columns. Only the slot 6 output,
    // whose flag is true, lifts the count to four. The slot -1 output adds nothing.
    bandClaims.outputs.add ({5, "gainReduction_mid", 9, false}); // no band: no claim
    bandClaims.outputs.add ({6, "gainReduction_high", -1, true});

    const struct
    {
        const char* name;
        ModuleUiDescription description;
        int columns;
    } cases[] = {
        {"no elements", describe ({}), 2},
        {"highest slot 3", describe ({knob ("a", 0), knob ("b", 3)}), 2},
        {"highest slot 4", describe ({knob ("a", 0), knob ("b", 4)}), 3},
        {"a hidden record does not count", describe ({knob ("a", 0), knob ("b", 4), hidden}), 3},
        {"only a negative slot", describe ({knob ("a", -1)}), 2},
        {"last sliderHorizontal", describe ({knob ("a", 0), horizontal ("b", 4)}), 4},
        {"an unavailable one does not", describe ({knob ("a", 0), unavailable}), 3},
        {"below a sliderHorizontal", describe ({knob ("a", 0), horizontal ("b", 4), knob ("c", 5)}), 4},
        {"two records are not enough", describe ({horizontal ("b", 4), knob ("c", 5)}), 3},
        {"a band claim of slot 6", bandClaims, 4},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ModuleEditorLayout::countColumns (c.description), c.columns) << c.name;
}

//==============================================================================
/** One widget of each rule, slots 0 to 7: four columns. */
ModuleUiDescription everyRule()
{
    // The vertical button list in slot 6 has three choices. The plain list "mode" in slot 3 keeps
    // the default list rule.
    auto tab = describedElement ("tab", list, 6, "buttonListVertical");
    tab.choices = {"One", "Two", "Three"};
    auto mode = describedElement ("mode", list, 3);
    mode.choices = {"A", "B"};
    return describe ({describedElement ("drive", slider, 0), describedElement ("ceiling", slider, 1, "valueBox"),
                      describedElement ("width", slider, 2, "sliderHorizontal"), mode,
                      describedElement ("depth", slider, 4, "sliderVertical"), describedElement ("active", toggle, 5),
                      tab, describedElement ("spare", slider, 7, "plain")});
}

TEST (ModuleEditorLayout, EachWidgetTakesItsCellByItsRuleWithItsCaptionValueLabelAndLockButton)
{
    // The eight slots give four columns. At 400 x 200 those columns are 94 wide each, 376 in
    // total.
    SyntheticModuleNode node (everyRule());
    CppFxModuleEditor editor (node, nullptr);
    auto& spare = widget (editor, "spare");

    // Per size: the grid's cells; the knob, value box and its label, the fixed parts of the other
    // rules; value labels and lock buttons; the size-dependent parts come from the looks.
    const struct
    {
        int width, height;
        int cw, cellHeight, bottomRowY;
        Rect knob, valueLabel;
        int sw, horizontalCaptionDrop;
        int sh, verticalY, verticalCaptionY, verticalCaptionHeight;
        int tw, toggleCentreY, lw, listCentreY;
        int captionHeight, labelWidth, labelHeight, labelDrop;
        int lockSide;
        float sf;
    } cases[] = {
        {400, 200, 94,  99, 100,  {23, 9, 51, 51}, {10, 135, 77, 29}, 131, 39, 152, 17, 188, 20, 37, 146, 65, 144, 10,
         54,  19,  -18, 15, 15.0f},
        {600,
         300,
         144,
         149,
         150,
         {34, 13, 79, 79},
         {15, 202, 116, 44},
         201,
         60,
         229,
         25,
         283,
         30,
         57,
         219,
         100,
         216,
         15,
         81,
         29,
         -28,
         22,
         22.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // The "plain" style must be left alone, so its bounds are reset to a known rectangle
        // before every resize and compared afterwards.
        spare.setBounds (10, 20, 30, 40);
        editor.setSize (c.width, c.height);

        // There is one cell per slot. Cell i lies in column i / 2 and in the top row when i is
        // even. At 400 x 200, cell 5 is therefore (189, 100, 94, 99).
        ASSERT_EQ (editor.cellBounds.size(), 8);

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (editor.cellBounds[i],
                       Rect (1 + (i / 2) * c.cw, i % 2 == 0 ? 1 : c.bottomRowY, c.cw, c.cellHeight))
                << i;

        const auto cell = [&] (int i) { return editor.cellBounds[i]; };
        const auto standardCaption = [&] (int i)
        { return Rect (cell (i).getX(), cell (i).getBottom() - c.captionHeight, c.cw, c.captionHeight); };

        // Knob: a square of 0.55 of the cell's width.
        EXPECT_EQ (widget (editor, "drive").getBounds(), c.knob);
        // A standard caption is a strip across the cell's full width along its bottom edge. For
        // drive at 400 x 200 that is (1, 90, 94, 10).
        EXPECT_EQ (captionArea (editor, "drive"), standardCaption (0));

        // Value box: the slider parked, its label centred in the cell and owning the caption.
        auto* valueLabel = editor.backend->getValueLabel (
            dynamic_cast<Tessavon::FxRack::ModuleUiElement&> (widget (editor, "ceiling")).info);
        ASSERT_NE (valueLabel, nullptr);
        // The slider is moved far outside the editor, so the value label alone shows and receives
        // clicks in the cell.
        EXPECT_EQ (widget (editor, "ceiling").getBounds(), Rect (-1000, -1000, 100, 100));
        EXPECT_EQ (valueLabel->getBounds(), c.valueLabel);
        EXPECT_EQ (captionArea (editor, "ceiling"), standardCaption (1));
        EXPECT_EQ (captionOwner (editor, "ceiling"), valueLabel);

        // Horizontal slider: centred on the border to the next column, captioned below.
        auto& width = widget (editor, "width");
        // The height comes from the look for the chosen width. At 400 x 200, cell 2 ends at x 189,
        // so the slider starts at 189 - 131 / 2 = 124.
        const auto h = delegateOf<HorizontalSliderLAF> (width).getHeightForWidth (c.sw);
        const Rect horizontal (cell (2).getRight() - c.sw / 2, cell (2).getCentreY() - h / 2, c.sw, h);
        EXPECT_EQ (width.getBounds(), horizontal);
        EXPECT_EQ (captionArea (editor, "width"),
                   Rect (horizontal.getX(), horizontal.getY() + c.horizontalCaptionDrop, c.sw, h));

        // List: 0.7 of the column wide, as high as its face's proportions give, a little above centre.
        auto& mode = widget (editor, "mode");
        const auto face = Tessavon::FxRack::ModuleEditorArt::getAspectRatio (
            *delegateOf<Tessavon::FxRack::ComboBoxLAF> (mode).getNormalFace());
        // The face's ratio divides the width. At 400 x 200 the width is 94 × 0.7 = 65.8, and the
        // height is truncated to int just as the layout does it.
        const auto lh = (int) ((1.0f / face) * ((float) c.cw * 0.7f));
        EXPECT_EQ (mode.getBounds(), Rect (cell (3).getX() + c.cw / 2 - c.lw / 2, c.listCentreY - lh / 2, c.lw, lh));
        EXPECT_EQ (captionArea (editor, "mode"), standardCaption (3));

        // Vertical slider: from the top cell down into the bottom one, captioned below.
        auto& depth = widget (editor, "depth");
        // The look turns the fixed height into a width. The slider is then centred in the column,
        // starting at verticalY in the top cell.
        const auto w = delegateOf<VerticalSliderLAF> (depth).getWidthForHeight (c.sh);
        EXPECT_EQ (depth.getBounds(), Rect (cell (4).getX() + c.cw / 2 - w / 2, c.verticalY, w, c.sh));
        EXPECT_EQ (captionArea (editor, "depth"),
                   Rect (cell (4).getX(), c.verticalCaptionY, c.cw, c.verticalCaptionHeight));

        // Toggle: 0.4 of the column wide, its picture's width over height times that high.
        auto& active = widget (editor, "active");
        const auto* offPicture = delegateOf<DrawableButtonLAF> (active).getFirstOffStateDrawable();
        ASSERT_NE (offPicture, nullptr);
        // Here the picture's ratio multiplies the width 94 × 0.4 = 37.6. The layout rounds the
        // width down to the table's 37, and the height is truncated from the product.
        const auto th = (int) (Tessavon::FxRack::ModuleEditorArt::getAspectRatio (*offPicture) * ((float) c.cw * 0.4f));
        EXPECT_EQ (active.getBounds(),
                   Rect (cell (5).getX() + c.cw / 2 - c.tw / 2, c.toggleCentreY - th / 2, c.tw, th));
        EXPECT_EQ (captionArea (editor, "active"), standardCaption (5));

        // Vertical button list: from its cell to the grid's bottom, no caption; the list itself stays.
        ASSERT_EQ (editor.buttonLists.size(), 1);
        // The list starts at its cell's x and runs the full grid height, 1 to 199 at 400 x 200. It
        // is not limited to cell 6's own height.
        EXPECT_EQ (editor.buttonLists[0]->getBounds(), Rect (cell (6).getX(), 1, c.cw, c.height - 2));
        EXPECT_EQ (captionOwner (editor, "tab"), nullptr);

        // Another slider style: left where it was, without caption.
        EXPECT_EQ (spare.getBounds(), Rect (10, 20, 30, 40));
        EXPECT_EQ (captionOwner (editor, "spare"), nullptr);
        // Every element except tab and spare has a caption: drive, ceiling, width, mode, depth and
        // active.
        EXPECT_EQ (editor.captions.size(), 6) << captionsOf (editor);

        // Value labels: their bottom edge on their caption's middle.
        for (const auto* id : {"drive", "width", "depth"})
        {
            // Value labels are found by name. The lists disappearingLabelNames and
            // disappearingLabels share their indices.
            const auto index = editor.disappearingLabelNames.indexOf (id);
            ASSERT_GE (index, 0);
            const auto caption = captionArea (editor, id);
            // For drive at 400 x 200 the caption is (1, 90, 94, 10), so the label is (48 - 27, 90
            // + 5 - 18, 54, 19) = (21, 77, 54, 19).
            EXPECT_EQ (editor.disappearingLabels[index]->getBounds(),
                       Rect (caption.getCentreX() - c.labelWidth / 2,
                             caption.getY() + caption.getHeight() / 2 + c.labelDrop, c.labelWidth, c.labelHeight))
                << id;
        }

        // Lock buttons: squares centred by the offset table near each reference's top-right corner.
        const struct
        {
            const char* id;
            juce::Component* reference;
            float dx, dy;
        } locks[] = {
            {"drive", &widget (editor, "drive"), -0.2f, 0.0f},
            {"ceiling", valueLabel, -0.2f, -1.4f},
            {"width", &width, -0.2f, -1.2f},
            {"mode", &mode, 0.0f, -1.1f},
            {"depth", &depth, 0.5f, 0.45f},
            {"active", &active, 0.4f, 0.95f},
            {"spare", &spare, 0.0f, 0.0f},
        };

        // The unit is the float product, as the layout computes it (not the rounded literal).
        const auto sf = (float) c.height * 0.075f;
        // At 600 x 300, sf is 22.5 while the lock side truncates to 22, so the offsets must use
        // the float.
        EXPECT_FLOAT_EQ (sf, c.sf);

        for (const auto& lock : locks)
        {
            const auto ref = lock.reference->getBounds();
            const auto half = c.lockSide / 2;
            // The lock's centre is truncated to int first, and then half the side is subtracted.
            EXPECT_EQ (lockOf (editor, lock.id).getBounds(),
                       Rect ((int) ((float) ref.getRight() + lock.dx * sf) - half,
                             (int) ((float) ref.getY() + lock.dy * sf) - half, c.lockSide, c.lockSide))
                << lock.id;
        }
    }
}

TEST (ModuleEditorLayout, ASingleVisibleWidgetGetsASquareInTheMiddleWithItsCaptionHangingBelow)
{
    const struct
    {
        int width, height;
        Rect square, caption, valueLabel, lock;
    } sizes[] = {
        {400, 200, {151, 51, 99, 99}, {151, 172, 99, -22}, {173, 161, 54, 19}, {240, 44, 15, 15}},
        {600, 300, {226, 76, 149, 149}, {226, 258, 149, -33}, {260, 242, 81, 29}, {359, 65, 22, 22}},
    };

    // Both styles must take the single square. A value box parks its slider in other layouts, so
    // this also checks that the slider itself takes the square here.
    for (const auto* style : {"knob", "valueBox"})
    {
        // The module's switches never count as visible widgets.
        SyntheticModuleNode node (
            describe ({describedElement ("solo", slider, 0, style), describedElement ("device/enabled", toggle, 1),
                       describedElement ("enabled", toggle, 2)}));
        CppFxModuleEditor editor (node, nullptr);

        for (const auto& size : sizes)
        {
            SCOPED_TRACE (juce::String (style) + " at " + juce::String (size.width));
            editor.setSize (size.width, size.height);
            // At 400 x 200 the square is 99 wide, the cell height of a two-row grid, centred at
            // (151, 51).
            EXPECT_EQ (editor.cellBounds, juce::Array<Rect> ({size.square}));
            EXPECT_EQ (widget (editor, "solo").getBounds(), size.square);
            ASSERT_EQ (editor.captions.size(), 1);
            EXPECT_EQ (editor.captions[0].area, size.caption);
            EXPECT_EQ (editor.captions[0].owner, &widget (editor, "solo"));

            // Only the knob style has its value label and lock checked against the table.
            if (juce::String (style) == "knob")
            {
                EXPECT_EQ (editor.disappearingLabels[0]->getBounds(),
                           size.valueLabel); // its top on the caption's middle
                EXPECT_EQ (lockOf (editor, "solo").getBounds(), size.lock);
            }
        }
    }
}

TEST (ModuleEditorLayout, WidgetsOutsideTheCellsKeepTheirBoundsAndTheStereoSwitchIsAlwaysShown)
{
    // The record without UI sorts last, and its slot 1 leaves two columns.
    ModuleUiElementInfo undescribed;
    // A bare record with no description fields, only visibility, an order and an id.
    undescribed.isVisible = true;
    undescribed.uiOrder = 1;
    undescribed.parameterId = "undescribed";
    SyntheticModuleNode node (describe ({describedElement ("a", slider, 0), describedElement ("far", slider, 9),
                                         describedElement ("negative", slider, -1),
                                         describedElement ("neuralAmpLoader/stereo", toggle, 2), undescribed}));
    CppFxModuleEditor editor (node, nullptr);
    // Random lock mode is switched on before any layout. The far widget's lock is still placed
    // from that widget's own bounds.
    editor.randomLockButton.setToggleState (true, juce::sendNotificationSync);
    auto& far = widget (editor, "far");
    auto& negative = widget (editor, "negative");
    auto& stereo = widget (editor, "neuralAmpLoader/stereo");

    for (const auto& size : {Rect (0, 0, 400, 200), Rect (0, 0, 600, 300)})
    {
        // Both widgets lie outside the four cells, so their bounds are reset before each pass and
        // must come back unchanged.
        far.setBounds (700, 50, 40, 40);
        negative.setBounds (5, 6, 7, 8);
        // The stereo switch is hidden before every pass. The layout has to show it again, each
        // time.
        stereo.setVisible (false);
        editor.setSize (size.getWidth(), size.getHeight());

        // Slot 9 of "far" does not widen the grid here. It stays at two columns.
        EXPECT_EQ (editor.cellBounds.size(), 4);
        EXPECT_EQ (far.getBounds(), Rect (700, 50, 40, 40));
        EXPECT_EQ (negative.getBounds(), Rect (5, 6, 7, 8));
        EXPECT_EQ (captionOwner (editor, "far"), nullptr);
        EXPECT_EQ (captionOwner (editor, "negative"), nullptr);

        const auto s = (int) ((float) size.getHeight() * 0.075f);
        const auto sf = (float) size.getHeight() * 0.075f;
        // At 400 x 200: sf 15 and side 15, so x = (int) (740 - 3) - 7 = 730 and y = 50 - 7 = 43.
        EXPECT_EQ (lockOf (editor, "far").getBounds(), Rect ((int) (740.0f - 0.2f * sf) - s / 2, 50 - s / 2, s, s));

        // Forced visible by the pass, and its lock toggle follows it.
        EXPECT_TRUE (stereo.isVisible());
        EXPECT_TRUE (lockOf (editor, "neuralAmpLoader/stereo").isVisible());
    }
}

TEST (ModuleEditorLayout, WithoutWidgetsTheGridStillHasFourCellsAndTheStepSequencerSpansThreeOfIts)
{
    SyntheticModuleNode empty (describe ({}));
    CppFxModuleEditor editor (empty, nullptr);
    editor.setSize (400, 200);
    // With no elements the grid keeps its two-column minimum, so 376 is split into two columns of
    // 188.
    EXPECT_EQ (editor.cellBounds, juce::Array<Rect> (Rect (1, 1, 188, 99), Rect (1, 100, 188, 99),
                                                     Rect (189, 1, 188, 99), Rect (189, 100, 188, 99)));
    EXPECT_TRUE (editor.captions.isEmpty());

    auto steps = describe ({describedElement ("drive", slider, 0), describedElement ("tone", slider, 1),
                            describedElement ("step2", toggle, 3), describedElement ("step1", toggle, 2),
                            describedElement ("step3", toggle, 4), describedElement ("step4", toggle, 5)});

    // Elements 2 to 5 become the sequencer's steps. Step 2 is listed before step 1, and the
    // expected firstStepUiSlot of 2 is step1's slot.
    for (int i = 2; i < steps.elements.size(); ++i)
    {
        steps.elements.getReference (i).customElement = "circular_step_sequencer";
        steps.elements.getReference (i).hasCustomElement = true;
    }

    SyntheticModuleNode node (steps);
    CppFxModuleEditor stepEditor (node, nullptr);
    auto& sequencer = *stepEditor.circularStepSequencer;
    auto& lock = *stepEditor.circularStepSequencerLockButton;
    stepEditor.setSize (400, 200);

    // Three columns of 125: the first step's cell 2, the one below it and the top of the next column.
    EXPECT_EQ (sequencer.firstStepUiSlot, 2);
    // The sequencer starts at cell 2, x = 1 + 125 = 126. It spans two columns, 250 wide, and the
    // full grid height of 198.
    EXPECT_EQ (sequencer.getBounds(), Rect (126, 1, 250, 198));
    EXPECT_EQ (lock.getBounds(), Rect (244, 93, 15, 15));
    // Only drive and tone keep captions.
    EXPECT_EQ (stepEditor.captions.size(), 2); // the steps are the sequencer's

    // A negative slot reads the empty rectangle at the origin for its own cell.
    sequencer.firstStepUiSlot = -1;
    // The size has not changed, so setSize would not lay the editor out again. resized is
    // therefore called directly.
    stepEditor.resized();
    // Cell 0 is (1, 1, 125, 99). Stretched to take in the origin, it becomes (0, 0, 126, 100).
    EXPECT_EQ (sequencer.getBounds(), Rect (0, 0, 126, 100));
}
} // namespace ModuleEditorLayoutTest
