/*
 * Positions every part of a module editor from one area, writing into the editor's fields. run
 * lays out the header first (level meter column, gain reduction meter and value box, send name
 * label), which shrinks remainingArea. It then loads the backend's elements and forces the stereo
 * switch visible. Next it lays out either one centred element or a two-row grid of cells,
 * recording captions along the way. Finally value labels, lock buttons, the step sequencer and the
 * oversampling button are placed from those cells, captions and widget bounds, so this order must
 * be kept. H is fixed at construction; cw and hf come from the grid, and s and sf are set
 * afterwards.
 */
#include "moduleeditor/editor/ModuleEditorLayout.h"

#include "moduleeditor/editor/ButtonListBase.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/ComboBoxLAF.h"
#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/FxModuleEditorOverlay.h"
#include "moduleeditor/editor/HorizontalSliderLAF.h"
#include "moduleeditor/editor/LAFBase.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "moduleeditor/editor/MultibandGrMeterDisplay.h"
#include "moduleeditor/editor/VerticalSliderLAF.h"
#include "modules/host/ui/OversamplingEnabledButton.h"

#include <algorithm>

namespace Tessavon::FxRack
{
namespace
{
// The switch with this parameter ID is shown whatever its own visibility says.
const juce::String stereoSwitchId{"neuralAmpLoader/stereo"};

// Truncates toward zero, not down, so -8.45 becomes -8.
int trunc (float value) noexcept
{
    return (int) value;
}

bool isValidCell (int index, int numCells) noexcept
{
    // One unsigned comparison rejects both negative and too-large indices: -1 becomes a huge value
    // and fails the test.
    return (unsigned) index < (unsigned) numCells;
}

/** The delegate look of a widget's element look, when it is of the class asked for. */
template <typename Delegate>
Delegate* delegateOf (juce::Component& widget)
{
    // Null when the widget's look is not a LAFBase, or when its delegate is not of the requested
    // class.
    auto* look = dynamic_cast<LAFBase*> (&widget.getLookAndFeel());
    return look != nullptr ? dynamic_cast<Delegate*> (&look->getDelegate()) : nullptr;
}

/** A widget that counts for the single-element test; the module's switches never do. */
bool countsAsVisible (const UiElementEntry& entry)
{
    // Excludes widgets that are missing, invalid or invisible, available elements that have a
    // custom element or are hidden, and both enable switches.
    const auto& info = entry.info;
    return entry.component != nullptr && info.isValid && info.isVisible
           && !(info.isAvailable && (info.hasCustomElement || info.isHidden)) && info.parameterId != "device/enabled"
           && info.parameterId != "enabled";
}

/** Width over height of a drawing by its view box; 0 when it has no area. */
float aspectOf (const juce::Drawable* drawable)
{
    return drawable != nullptr ? ModuleEditorArt::getAspectRatio (*drawable) : 0.0f;
}
} // namespace

// H is taken once here from the editor's height. Layout after a height change needs a new object.
ModuleEditorLayout::ModuleEditorLayout (FxModuleEditor& editorToLayOut)
    : editor (editorToLayOut)
    , H ((float) editorToLayOut.getHeight())
{
}

// Defaults match LAFBase's delegate choice: an unstyled list is "list", and any other unstyled
// element is "knob".
juce::String ModuleEditorLayout::styleOf (const ModuleUiElementInfo& info)
{
    if (info.hasStyle)
        return info.style;

    return info.widgetKind == ModuleUiElementInfo::list ? "list" : "knob";
}

void ModuleEditorLayout::run (juce::Rectangle<int> area)
{
    // Clearing first lets run repeat without cells or captions from an earlier layout.
    editor.cellBounds.clearQuick();
    editor.captions.clearQuick();
    editor.layoutArea = area.toFloat();
    // Both start as the whole area. The header then carves remainingArea, while fullArea keeps the
    // whole.
    editor.fullArea = editor.remainingArea = area;

    layOutHeader();

    // With no backend there are no elements. The count is then 0, so the grid path runs and places
    // nothing.
    elements = editor.backend != nullptr ? editor.backend->getUiElements() : juce::Array<UiElementEntry>();
    forceStereoSwitchVisible();

    const auto single = isSingleElement();

    if (single)
        layOutSingleElement();
    else
        layOutGrid();

    // The lock button size is 7.5% of H. For example, H = 200 gives s = 15 and sf = 15.0.
    s = trunc (H * 0.075f);
    sf = H * 0.075f;
    // Grid captions get their value label above the caption's centre; a single element gets it
    // below.
    placeValueLabels (!single);
    placeLockButtons();
    placeStepSequencer();
    placeOversamplingButton();
}

//==============================================================================
void ModuleEditorLayout::layOutHeader()
{
    auto& remaining = editor.remainingArea;
    // A 2-pixel right margin, then a 19-pixel column for the level meter. The meter is inset 3
    // pixels at each side and 35 at the top and bottom.
    remaining.removeFromRight (2);
    const auto column = remaining.removeFromRight (19);
    meterBounds = {column.getX() + 3, column.getY() + 35, juce::jmax (0, column.getWidth() - 6),
                   juce::jmax (0, column.getHeight() - 70)};
    editor.levelMeter.setBounds (meterBounds);

    const auto mx = meterBounds.getX(), my = meterBounds.getY();
    const auto mw = meterBounds.getWidth(), mh = meterBounds.getHeight();

    if (editor.gainReductionMeter != nullptr)
    {
        // The gain reduction meter sits left of the level meter, 4 pixels wide. For example, mw =
        // 13 gives trunc(-8.45) = -8, so gx = mx - 8.
        const auto gx = mx + trunc ((float) mw * -0.65f);
        editor.gainReductionMeter->setBounds (gx, my, 4, mh);

        if (editor.gainReductionValueBox != nullptr)
        {
            // f is 11% of the remaining height, and the box is 1.8f wide and f high. It is centred
            // near gx + 2 and 0.4f below the meter's bottom. For example, f = 22 gives a 39×22
            // box.
            const auto f = (float) remaining.getHeight() * 0.11f;
            const auto vw = trunc (f * 1.8f);
            const auto vh = trunc (f);
            editor.gainReductionValueBox->setBounds (
                gx - vw / 2 + 2, trunc ((float) trunc (f) * 0.4f + (float) (my + mh)) - vh / 2, vw, vh);
        }
    }

    if (editor.activeOverlay != nullptr)
        editor.activeOverlay->setBounds (editor.fullArea);

    if (editor.sendNameLabel != nullptr)
    {
        // A row 15% of H, with 1-pixel gaps, is taken from the top. The label is 75% of the
        // remaining width but at most 170, centred horizontally.
        remaining.removeFromTop (1);
        const auto row = remaining.removeFromTop (trunc (H * 0.15f));
        remaining.removeFromTop (1);
        const auto lw = juce::jmax (0, trunc (juce::jmin ((float) remaining.getWidth() * 0.75f, 170.0f)));
        editor.sendNameLabel->setBounds (remaining.getX() + remaining.getWidth() / 2 - lw / 2, row.getY(), lw,
                                         row.getHeight());
    }
}

void ModuleEditorLayout::forceStereoSwitchVisible()
{
    auto shown = false;

    for (const auto& entry : elements)
    {
        // Every matching entry is shown. The random lock buttons are updated once afterwards, if
        // any entry was shown.
        if (entry.component != nullptr && entry.info.isValid && entry.info.parameterId == stereoSwitchId)
        {
            entry.component->setVisible (true);
            shown = true;
        }
    }

    if (shown)
        editor.updateRandomLockButtons();
}

bool ModuleEditorLayout::isSingleElement() const
{
    // Exactly one widget must count as visible; zero or two both lead to the grid.
    return std::count_if (elements.begin(), elements.end(), countsAsVisible) == 1;
}

int ModuleEditorLayout::countColumns (const ModuleUiDescription& description)
{
    // Only visible records decide the column count, and none at all gives 2 columns.
    juce::Array<ModuleUiElementInfo> records;

    for (const auto& info : description.elements)
        if (info.isVisible)
            records.add (info);

    if (records.isEmpty())
        return 2;

    // Valid records come first, in ascending uiOrder, and invalid ones after them.
    std::sort (records.begin(), records.end(),
               [] (const ModuleUiElementInfo& a, const ModuleUiElementInfo& b)
               { return a.isValid && (!b.isValid || a.uiOrder < b.uiOrder); });

    const auto& last = records.getReference (records.size() - 1);
    auto highest = last.uiOrder;

    // Band outputs claim their group's cell too.
    for (const auto& output : description.outputs)
        if (output.isBand && output.group >= 0)
            highest = juce::jmax (highest, output.group);

    // Each column holds two cells, so index n needs ((n | 1) + 1) / 2 columns. For example, 4 or 5
    // both give 3 columns (cells 0 to 5), and 0 gives 1, which is raised to 2.
    auto columns = ((highest | 1) + 1) / 2;

    // A horizontal slider straddles into the next column, so it needs one more column. The same
    // holds when the last record sits in a bottom cell (odd order) and the one before it is a
    // horizontal slider.
    if (last.isAvailable && styleOf (last) == "sliderHorizontal")
    {
        ++columns;
    }
    else if (last.uiOrder % 2 != 0 && records.size() > 2)
    {
        const auto& secondLast = records.getReference (records.size() - 2);

        if (secondLast.isValid && secondLast.isAvailable && styleOf (secondLast) == "sliderHorizontal")
            ++columns;
    }

    return juce::jmax (2, columns);
}

//==============================================================================
void ModuleEditorLayout::layOutGrid()
{
    auto& remaining = editor.remainingArea;
    const auto columns = countColumns (editor.uiDescription);
    // cw uses integer division, so leftover pixels at the right stay unused. The top row is half
    // the remaining height.
    cw = remaining.getWidth() / columns;
    hf = (float) remaining.getHeight() * 0.5f;
    auto topRow = remaining.removeFromTop (juce::jmin (trunc (hf), remaining.getHeight()));

    // Cells alternate top and bottom: cell 2c is column c's top and 2c + 1 its bottom, so even
    // uiOrder values land in the top row.
    for (int column = 0; column < columns; ++column)
    {
        editor.cellBounds.add (topRow.removeFromLeft (cw));
        editor.cellBounds.add (remaining.removeFromLeft (cw));
    }

    if (auto* display = editor.multibandGainReductionDisplay.get())
    {
        if (isValidCell (display->uiSlot, editor.cellBounds.size()))
        {
            auto bounds = editor.cellBounds[display->uiSlot];

            // With three band meters, the display takes the level meter's vertical extent plus 13
            // pixels instead of its cell's.
            if (display->bandMeters.size() == 3)
                bounds = bounds.withY (meterBounds.getY()).withHeight (meterBounds.getHeight() + 13);

            display->setBounds (bounds);
        }
    }

    // Custom elements and elements whose uiOrder names no cell are left where they are.
    for (const auto& entry : elements)
        if (entry.component != nullptr && entry.info.isValid && !entry.info.hasCustomElement
            && isValidCell (entry.info.uiOrder, editor.cellBounds.size()))
            placeInCell (entry, editor.cellBounds[entry.info.uiOrder]);
}

void ModuleEditorLayout::placeInCell (const UiElementEntry& entry, juce::Rectangle<int> cell)
{
    // Other kinds of widget are not placed.
    switch (entry.info.widgetKind)
    {
        case ModuleUiElementInfo::slider:
            placeSlider (entry, cell);
            break;
        case ModuleUiElementInfo::toggle:
            placeToggle (entry, cell);
            break;
        case ModuleUiElementInfo::list:
            placeList (entry, cell);
            break;
        default:
            break;
    }
}

void ModuleEditorLayout::placeSlider (const UiElementEntry& entry, juce::Rectangle<int> cell)
{
    auto& widget = *entry.component;
    const auto style = styleOf (entry.info);

    // The knob is a square 55% of the cell width, centred horizontally. Its centre sits half its
    // side plus 8% of hf below the cell's top. For example, width 100, hf 100 and top 0 give k =
    // 55 and a top edge of 35 - 27 = 8.
    if (style.containsIgnoreCase ("knob"))
    {
        const auto k = trunc ((float) cell.getWidth() * 0.55f);
        const auto y = trunc (hf * 0.08f + (((float) cell.getWidth() * 0.55f) * 0.5f + (float) cell.getY()));
        widget.setBounds (cell.getX() + cell.getWidth() / 2 - k / 2, y - k / 2, k, k);
        addStandardCaption (entry, cell, &widget);
    }
    else if (style.containsIgnoreCase ("sliderHorizontal"))
    {
        // The slider is 70% of two columns wide and centred on the cell's right edge; its height
        // comes from the delegate. For example, cw = 100 gives sw = 140, starting 70 left of the
        // right edge.
        const auto sw = trunc ((float) (2 * cw) * 0.7f);

        if (const auto* look = delegateOf<HorizontalSliderLAF> (widget))
        {
            const auto h = look->getHeightForWidth (sw);
            const auto x = cell.getRight() - sw / 2;
            const auto y = cell.getY() + cell.getHeight() / 2 - h / 2;
            widget.setBounds (x, y, sw, h);
            addCaption (entry.info.label, {x, y + trunc (0.3f * (float) (cell.getHeight() + trunc (H * 0.17f))), sw, h},
                        &widget);
        }
    }
    else if (style.containsIgnoreCase ("sliderVertical"))
    {
        // The slider is 77% of the whole grid's height, so it rises past its own cell. Its centre
        // is 7% of hf above the cell's bottom, and its caption hangs 0.2 hf below it.
        const auto sh = trunc ((hf + hf) * 0.77f);

        if (const auto* look = delegateOf<VerticalSliderLAF> (widget))
        {
            const auto w = look->getWidthForHeight (sh);
            const auto y = trunc ((float) cell.getBottom() - hf * 0.07f) - sh / 2;
            widget.setBounds (cell.getX() + cell.getWidth() / 2 - w / 2, y, w, sh);
            addCaption (entry.info.label,
                        {cell.getX(), trunc (hf * 0.2f + (float) (y + sh)), cell.getWidth(),
                         juce::jmin (trunc (H * 0.1f), cell.getHeight())},
                        &widget);
        }
    }
    else if (style.containsIgnoreCase ("valueBox"))
    {
        // The slider only carries the value; its label shows and edits it.
        widget.setBounds (-1000, -1000, 100, 100);

        // The backend is non-null here, since elements come only from it.
        if (auto* label = editor.backend->getValueLabel (entry.info))
        {
            // The box is 30% of the cell height tall and 2.6 times that wide, centred in the cell.
            const auto bh = trunc ((float) cell.getHeight() * 0.3f);
            const auto bw = trunc ((float) cell.getHeight() * 0.3f * 2.6f);
            label->setBounds (cell.getX() + cell.getWidth() / 2 - bw / 2, cell.getY() + cell.getHeight() / 2 - bh / 2,
                              bw, bh);
            addStandardCaption (entry, cell, label);
        }
    }
}

void ModuleEditorLayout::placeToggle (const UiElementEntry& entry, juce::Rectangle<int> cell)
{
    // A toggle without the switch delegate is not placed and gets no caption.
    const auto* look = delegateOf<DrawableButtonLAF> (*entry.component);

    if (look == nullptr)
        return;

    // The width is 40% of cw. The height is r times that width, where r is the off picture's
    // aspect, or 2 when unknown. For example, cw = 100 with no picture gives 40×80.
    const auto tw = trunc ((float) cw * 0.4f);
    const auto aspect = aspectOf (look->getFirstOffStateDrawable());
    const auto r = aspect > 0.0f ? aspect : 2.0f;
    const auto th = trunc (r * ((float) cw * 0.4f));
    const auto y = trunc ((float) (cell.getY() + cell.getHeight() / 2) + hf * -0.03f) - th / 2;
    entry.component->setBounds (cell.getX() + cell.getWidth() / 2 - tw / 2, y, tw, th);
    addStandardCaption (entry, cell, entry.component);
}

void ModuleEditorLayout::placeList (const UiElementEntry& entry, juce::Rectangle<int> cell)
{
    const auto style = styleOf (entry.info);

    if (style == "list")
    {
        const auto* look = delegateOf<ComboBoxLAF> (*entry.component);

        if (look == nullptr)
            return;

        const auto lw = trunc ((float) cw * 0.7f);
        const auto aspect = aspectOf (look->getNormalFace());
        // The height is the width divided by the face's aspect, or 0.35 times the width when
        // unknown. For example, cw = 100 and aspect 2 give 70×35.
        const auto r = aspect > 0.0f ? 1.0f / aspect : 0.35f;
        const auto lh = trunc (r * ((float) cw * 0.7f));
        const auto y = trunc ((float) (cell.getY() + cell.getHeight() / 2) + hf * -0.05f) - lh / 2;
        entry.component->setBounds (cell.getX() + cell.getWidth() / 2 - lw / 2, y, lw, lh);
        addStandardCaption (entry, cell, entry.component);
    }
    else if (style == "buttonListVertical")
    {
        if (auto* list = findButtonList (entry.component))
        {
            // From its cell down to the grid's bottom edge.
            const auto b = editor.remainingArea.getBottom();
            // jmin and jmax keep the height from going negative when the cell starts below the
            // bottom edge.
            list->setBounds (cell.getX(), juce::jmin (cell.getY(), b), cell.getWidth(),
                             juce::jmax (0, b - cell.getY()));
        }
    }
}

void ModuleEditorLayout::layOutSingleElement()
{
    const auto& full = editor.fullArea;
    const auto& remaining = editor.remainingArea;
    // The square's side is half the remaining height, but it is centred on the full area, not the
    // remaining one.
    const auto q = trunc ((float) remaining.getHeight() * 0.5f);
    const juce::Rectangle<int> square (full.getX() + full.getWidth() / 2 - q / 2,
                                       full.getY() + full.getHeight() / 2 - q / 2, q, q);
    // It is the only cell, so cellOrEmpty finds nothing past index 0.
    editor.cellBounds.add (square);

    for (const auto& entry : elements)
    {
        const auto& info = entry.info;

        if (!countsAsVisible (entry))
            continue;

        // Of the lists, only vertical button lists are placed; they span the remaining height at
        // the square's width.
        if (info.widgetKind == ModuleUiElementInfo::list)
        {
            if (styleOf (info) == "buttonListVertical")
                if (auto* list = findButtonList (entry.component))
                    list->setBounds (square.getX(), remaining.getY(), q, juce::jmax (0, remaining.getHeight()));
        }
        else if (!info.hasCustomElement)
        {
            // The caption hangs k pixels below the square.
            const auto k = trunc (H * 0.11f);
            entry.component->setBounds (square);
            addCaption (info.label, {square.getX(), square.getBottom() + k, q, -k}, entry.component);
        }
    }
}

//==============================================================================
void ModuleEditorLayout::placeValueLabels (bool afterGrid)
{
    // Labels are 10% of the layout height tall and 2.75 times that wide. For example, vh = 20
    // gives dy = -20 after the grid (ending at the caption's centre) and dy = 0 for a single
    // element (starting there).
    const auto vh = trunc (editor.layoutArea.getHeight() * 0.1f);
    const auto vw = trunc (editor.layoutArea.getHeight() * 0.1f * 2.75f);
    const auto dy = (afterGrid ? trunc (-0.5f * (float) vh) : trunc (0.5f * (float) vh)) - vh / 2;

    for (const auto& caption : editor.captions)
    {
        // Captions without a matching disappearing label are skipped.
        if (caption.valueLabel == nullptr)
            continue;

        const auto& area = caption.area;
        caption.valueLabel->setBounds (area.getX() + area.getWidth() / 2 - vw / 2,
                                       area.getY() + area.getHeight() / 2 + dy, vw, vh);
    }
}

void ModuleEditorLayout::placeLockButtons()
{
    for (const auto& entry : elements)
    {
        // Hidden or invalid widgets get no lock button. Nor do ones whose ID has no lock button,
        // or custom elements.
        if (entry.component == nullptr || !entry.component->isVisible() || !entry.info.isValid)
            continue;

        auto* lock = editor.parameterLockButtonsById[entry.info.parameterId];

        if (lock == nullptr || entry.info.hasCustomElement)
            continue;

        const auto style = styleOf (entry.info);
        juce::Component* reference = entry.component;
        auto dx = 0.0f, dy = 0.0f;

        // dx and dy are offsets in units of sf from the reference's top-right corner.
        switch (entry.info.widgetKind)
        {
            case ModuleUiElementInfo::slider:
                if (style.containsIgnoreCase ("knob"))
                    dx = -0.2f;
                else if (style.containsIgnoreCase ("sliderHorizontal"))
                    dx = -0.2f, dy = -1.2f;
                else if (style.containsIgnoreCase ("sliderVertical"))
                    dx = 0.5f, dy = 0.45f;
                else if (style.containsIgnoreCase ("valueBox"))
                    reference = editor.backend->getValueLabel (entry.info), dx = -0.2f, dy = -1.4f;
                break;

            case ModuleUiElementInfo::toggle:
                dx = 0.4f, dy = 0.95f;
                break;

            case ModuleUiElementInfo::list:
                if (style == "list")
                    dy = -1.1f;
                else if (style == "buttonListVertical")
                    if (auto* list = findButtonList (entry.component))
                        reference = list, dy = 0.5f;
                break;

            default:
                break;
        }

        if (reference == nullptr)
            continue;

        const auto ref = reference->getBounds();
        // The lock is centred on the offset point. For example, sf = 15 with a knob (dx -0.2) puts
        // its centre 3 pixels left of the knob's right edge, level with its top.
        lock->setBounds (trunc ((float) ref.getRight() + dx * sf) - s / 2, trunc ((float) ref.getY() + dy * sf) - s / 2,
                         s, s);
    }
}

void ModuleEditorLayout::placeStepSequencer()
{
    auto* sequencer = editor.circularStepSequencer.get();

    if (sequencer == nullptr)
        return;

    // It spans cell i, the cell below it (i + 1) and the next column's cell (i + 2), covering two
    // columns and two rows when i is a top cell. Missing cells count as empty rectangles.
    const auto i = sequencer->firstStepUiSlot;
    const auto first = cellOrEmpty (i), below = cellOrEmpty (i + 1), next = cellOrEmpty (i + 2);
    const juce::Rectangle<int> span (first.getX(), first.getY(), next.getRight() - first.getX(),
                                     below.getBottom() - first.getY());
    sequencer->setBounds (span);

    // The sequencer's lock button is centred in its span.
    if (auto* lock = editor.circularStepSequencerLockButton.get())
        lock->setBounds (span.getCentreX() - s / 2, span.getCentreY() - s / 2, s, s);
}

void ModuleEditorLayout::placeOversamplingButton()
{
    if (editor.oversamplingButton == nullptr)
        return;

    const auto& full = editor.fullArea;
    // A square 9% of H, centred 0.071 H left of the full area's right edge and 0.095 H above its
    // bottom. For example, H = 200 gives an 18-pixel button centred at right - 14.2.
    const auto o = trunc (H * 0.09f);
    const auto x = trunc ((float) full.getRight() + (H * 0.09f) * -0.5f + H * -0.026f) - o / 2;
    const auto y = trunc ((float) full.getBottom() + (H * 0.09f) * -0.5f + H * -0.05f) - o / 2;
    editor.oversamplingButton->setBounds (x, y, o, o);
}

//==============================================================================
void ModuleEditorLayout::addCaption (const juce::String& text, juce::Rectangle<int> area, juce::Component* owner)
{
    const auto& names = editor.disappearingLabelNames;
    const auto& labels = editor.disappearingLabels;
    QZ::DisappearingSliderLabel* valueLabel = nullptr;

    // Takes the first disappearing label whose name equals the caption text. The bound on both
    // sizes guards against the two arrays differing in length.
    for (int j = 0; j < names.size() && j < labels.size() && valueLabel == nullptr; ++j)
        if (names[j] == text && labels[j] != nullptr)
            valueLabel = labels[j];

    // placeValueLabels later positions the found label from this caption's area.
    editor.captions.add ({text, area, owner, valueLabel});
}

void ModuleEditorLayout::addStandardCaption (const UiElementEntry& entry, juce::Rectangle<int> cell,
                                             juce::Component* owner)
{
    // The caption is 5% of H high, never more than the cell, along the cell's bottom edge.
    const auto ch = juce::jmin (trunc (H * 0.05f), cell.getHeight());
    addCaption (entry.info.label, {cell.getX(), cell.getBottom() - ch, cell.getWidth(), ch}, owner);
}

ButtonListBase* ModuleEditorLayout::findButtonList (const juce::Component* comboBox) const
{
    // The button list is found through the combo box it wraps; null when none wraps it.
    for (auto* component : editor.buttonLists)
        if (auto* list = dynamic_cast<ButtonListBase*> (component))
            if (list->getComboBox() == comboBox)
                return list;

    return nullptr;
}

juce::Rectangle<int> ModuleEditorLayout::cellOrEmpty (int index) const
{
    // Out-of-range indices give an empty rectangle at the origin rather than failing.
    return isValidCell (index, editor.cellBounds.size()) ? editor.cellBounds[index] : juce::Rectangle<int>();
}
} // namespace Tessavon::FxRack
