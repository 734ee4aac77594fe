/*
 * Draws the JUCE widgets inside designed canvas items from the item's asset pictures and style
 * properties, and falls back to LookAndFeel_V4 when a widget's parent is not the expected item
 * type. Each override finds its item through the widget's parent component, or through a popup
 * menu's target component. It then asks the item's asset set for the picture that matches hover,
 * press and disabled state. Sliders also take a "Mask" picture as the clip for a coloured value
 * fill, whose shape the item's fill type selects. getSliderLayout and drawLinearSliderBackground
 * place the track picture the same way, centred and scaled to fit, so the slider's travel range
 * and the drawn track share one frame. A custom cursor, once set, overrides every component's
 * cursor until cleared.
 */
#include "canvas/QuenbryLookAndFeel.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ListComponent.h"
#include "canvas/items/SliderComponentBase.h"
#include "moduleeditor/AlertFonts.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
// Slider item style keys. A fill type of 0 means no fill, and the fill value is the reference
// value from which type 4 fills.
const juce::Identifier& fillTypeKey = CanvasIds::fillType;
const juce::Identifier& fillValueKey = CanvasIds::fillValue;
// Read from a List item: 1 opens the popup upwards, 2 or more opens it downwards, and any other
// value keeps JUCE's choice.
const juce::Identifier preferredPopupDirectionKey{"PreferredPopupDirection"};
// Looked up in the item's own asset set first, then among the set's defaults.
const juce::String maskPart{"Mask"};

template <typename Item>
Item* itemOf (const juce::Component& widget)
{
    // Items hold their widget as a direct child. A null result, from a missing parent or one of
    // another type, is how every caller detects a widget that is not its own.
    return dynamic_cast<Item*> (widget.getParentComponent());
}

template <typename Item>
Item* itemOfMenu (const juce::PopupMenu::Options& options)
{
    // A popup menu is not a child of the item, but its target component (the combo box) is, so the
    // item is the target's parent.
    const auto* target = options.getTargetComponent();
    return target != nullptr ? itemOf<Item> (*target) : nullptr;
}

/** The tip's text laid out as JUCE lays it out (13 high, bold, centred, lines balanced within
    400), in the built-in Roboto Bold rather than the system's font. */
juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
{
    constexpr float fontHeight = 13.0f;
    constexpr float maxWidth = 400.0f;

    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, FxRack::makeAlertFont (FxRack::AlertFonts::getRobotoBold(), juce::Font::bold, fontHeight),
                   colour);

    juce::TextLayout layout;
    // Balanced line lengths stop a wrapped tip from ending in one very short line.
    layout.createLayoutWithBalancedLineLengths (string, maxWidth);
    return layout;
}

/** A picture counts only when it has width and height. */
bool isDrawable (const Asset::Ptr& asset)
{
    if (asset == nullptr)
        return false;

    const auto bounds = asset->getBounds();
    return bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f;
}

Asset::Ptr stateAssetOf (GuiItem& item, const juce::Component& widget, bool down, bool secondPicture = false)
{
    const auto set = item.getAssetSet();
    // Hover counts over child components too. The final flag turns on the disabled picture.
    return set != nullptr ? set->getAssetForState (widget.isMouseOver (true), down, secondPicture, !widget.isEnabled())
                          : nullptr;
}

bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return Mavrel::AutoOrientationSlider::isHorizontalStyle (style);
}

bool isVerticalStyle (juce::Slider::SliderStyle style)
{
    return Mavrel::AutoOrientationSlider::isVerticalStyle (style);
}

bool isRotaryStyle (juce::Slider::SliderStyle style)
{
    using S = juce::Slider;
    // All four rotary styles count, so rotary pictures keep their own layout in oriented.
    return style == S::Rotary || style == S::RotaryHorizontalDrag || style == S::RotaryVerticalDrag
           || style == S::RotaryHorizontalVerticalDrag;
}

/** The slider item's pictures, turned to the slider's orientation; absent ones are null. */
struct SliderPictures
{
    Asset::Ptr track, thumb, mask;
};

Asset::Ptr oriented (const Asset::Ptr& asset, juce::Slider::SliderStyle style)
{
    if (asset == nullptr)
        return nullptr;

    // Horizontal styles get the horizontal layout and rotary styles keep the picture as is. Every
    // other style gets the vertical layout. A result without size is dropped, so later divisions
    // by picture width never see zero.
    auto turned = isHorizontalStyle (style) ? asset->withHorizontalLayout()
                                            : (isRotaryStyle (style) ? asset : asset->withVerticalLayout());
    return isDrawable (turned) ? turned : nullptr;
}

SliderPictures picturesOf (SliderComponentBase& item, const juce::Slider& slider)
{
    const auto set = item.getAssetSet();

    if (set == nullptr)
        return {};

    // Pressed means a button is down on this slider only, not on its children. The mask picture
    // does not depend on state.
    const auto over = slider.isMouseOver (true), down = slider.isMouseButtonDown (false);
    const auto disabled = !slider.isEnabled();
    auto mask = set->getAsset (maskPart);

    if (mask == nullptr)
        mask = set->getDefaultAsset (maskPart);

    const auto style = slider.getSliderStyle();
    // The state's first picture is the track and its second is the thumb.
    return {oriented (set->getAssetForState (over, down, false, disabled), style),
            oriented (set->getAssetForState (over, down, true, disabled), style), oriented (mask, style)};
}

/** Where the track picture lies in the slider, and the screen pixels per picture pixel. */
struct TrackPlacement
{
    juce::Rectangle<float> area;
    float scale = 1.0f;
};

TrackPlacement placeTrack (const Asset& track, juce::Rectangle<float> sliderArea)
{
    const auto bounds = track.getBounds();
    // Centred placement keeps the picture's aspect ratio inside the slider. For example, a 40×20
    // track in a 120×30 slider scales by min(3, 1.5) = 1.5, giving a 60×30 area at x = 30 and a
    // scale of 1.5. The track passed isDrawable, so its width is never zero here.
    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (bounds, sliderArea);
    return {area, area.getWidth() / bounds.getWidth()};
}

/** The value fill's colour: the slider's own fill colour, else the thumb's main colour. */
juce::Colour fillColourOf (const juce::Slider& slider, const Asset::Ptr& thumb)
{
    // An explicit slider colour wins. The transparent result makes both slider painters skip the
    // fill.
    if (slider.isColourSpecified (juce::Slider::rotarySliderFillColourId))
        return slider.findColour (juce::Slider::rotarySliderFillColourId);

    return thumb != nullptr ? thumb->getMainColour() : juce::Colours::transparentBlack;
}

/** The stretch between two coordinates, from the smaller to the larger. */
juce::Range<float> between (float a, float b)
{
    return {juce::jmin (a, b), juce::jmax (a, b)};
}

juce::Rectangle<float> linearFillArea (int fillType, bool horizontal, juce::Rectangle<float> fill, float sliderPos,
                                       float proportion)
{
    const auto x = fill.getX(), y = fill.getY(), w = fill.getWidth(), h = fill.getHeight();
    juce::Range<float> span;

    switch (fillType)
    {
        // From the left edge to the thumb when horizontal. When vertical, from the thumb down to
        // the bottom edge, because vertical values grow upwards.
        case 1:
            span = horizontal ? juce::Range<float> (x, juce::jmax (x, sliderPos))
                              : juce::Range<float> (juce::jmin (sliderPos, y + h), y + h);
            break;
        // The remainder that type 1 leaves: from the thumb to the right edge, or from the top edge
        // to the thumb.
        case 2:
            span = horizontal ? juce::Range<float> (juce::jmin (sliderPos, x + w), x + w)
                              : juce::Range<float> (y, juce::jmax (y, sliderPos));
            break;
        // From the track's centre line to the thumb, on whichever side the thumb lies.
        case 3:
            span = between (horizontal ? x + w / 2 : y + h / 2, sliderPos);
            break;
        // From the fill value's position to the thumb. Vertical uses 1 minus the proportion
        // because proportion 0 sits at the bottom. For example, x = 10, w = 100, proportion 0.25
        // and sliderPos 80 give a span of 35..80.
        case 4:
            span = between (horizontal ? x + w * proportion : y + h * (1.0f - proportion), sliderPos);
            break;
        default:
            // Unknown types give an empty rectangle, and the caller draws nothing for them.
            return {};
    }

    return horizontal ? juce::Rectangle<float> (span.getStart(), y, span.getLength(), h)
                      : juce::Rectangle<float> (x, span.getStart(), w, span.getLength());
}

/** Fills the path, clipped to the mask, unless the clip or the path is empty. */
void fillWithinMask (juce::Graphics& g, const juce::Path& mask, const juce::Path& fill, juce::Colour colour)
{
    // Restores the clip and colour on return, so the mask clip never limits the thumb or anything
    // drawn later.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (mask);

    // An empty clip means the mask does not overlap the area being repainted.
    if (g.getClipBounds().isEmpty() || fill.isEmpty())
        return;

    g.setColour (colour);
    g.fillPath (fill);
}

float fillProportion (SliderComponentBase& item, juce::Slider& slider)
{
    const auto value = (double) item.getStyleProperty (fillValueKey);
    // Clamping first keeps an out-of-range fill value at an end. With a 0..10 range, a value of 15
    // becomes 10, proportion 1.
    return (float) slider.valueToProportionOfLength (juce::jlimit (slider.getMinimum(), slider.getMaximum(), value));
}

/** A font record's font for the item's content area. */
juce::Font sizedFont (const FontInfo& info, const GuiItem& item)
{
    const auto client = item.getClientBounds();
    // The font record sizes its font from the width and height of the item's content area.
    return info.createFont (client.getWidth(), client.getHeight());
}
} // namespace

QuenbryLookAndFeel::QuenbryLookAndFeel (CanvasBuilder& builderToUse)
    : builder (builderToUse)
{
}

QuenbryLookAndFeel::~QuenbryLookAndFeel()
{
    customCursor.reset();
}

void QuenbryLookAndFeel::setCustomCursor (const juce::MouseCursor& cursor)
{
    customCursor = std::make_unique<juce::MouseCursor> (cursor);
}

void QuenbryLookAndFeel::clearCustomCursor()
{
    customCursor.reset();
}

juce::Path QuenbryLookAndFeel::getTickShape (float height)
{
    // Ticked entries show a filled dot at most 8 across. A height of 20 gives 8×8; a height of 5
    // gives 5×5.
    const auto size = juce::jmin (height, 8.0f);
    juce::Path dot;
    dot.addEllipse (0.0f, 0.0f, size, size);
    return dot;
}

juce::MouseCursor QuenbryLookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // While set, the custom cursor replaces the component's own cursor everywhere this look is
    // used.
    return customCursor != nullptr ? *customCursor : component.getMouseCursor();
}

//==============================================================================
void QuenbryLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    constexpr float cornerSize = 5.0f;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Insetting by half a pixel keeps the 1-pixel stroke entirely inside the tip's bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f, 0.5f), cornerSize, 1.0f);

    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}

juce::Rectangle<int> QuenbryLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> screenPosition,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (text, juce::Colours::black);
    // The box is 14 wider and 6 taller than the text, so drawTooltip's centred layout has padding.
    const auto width = (int) (layout.getWidth() + 14.0f);
    const auto height = (int) (layout.getHeight() + 6.0f);

    // The tip goes left of the pointer when the pointer is right of centre, otherwise 24 to its
    // right. It goes above when the pointer is below centre, otherwise 6 below. It is then kept
    // inside the parent area. With a centre of 500, a pointer at x = 700 and a width of 100, x is
    // 588.
    return juce::Rectangle<int> (
               screenPosition.x > parentArea.getCentreX() ? screenPosition.x - (width + 12) : screenPosition.x + 24,
               screenPosition.y > parentArea.getCentreY() ? screenPosition.y - (height + 6) : screenPosition.y + 6,
               width, height)
        .constrainedWithin (parentArea);
}

void QuenbryLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (auto* item = itemOf<GuiItem> (editor))
    {
        // Once a state picture fills the background, the base background is skipped entirely.
        if (const auto asset = stateAssetOf (*item, editor, editor.isMouseButtonDown (false)))
        {
            asset->drawWithin (g, juce::Rectangle<int> (0, 0, width, height).toFloat());
            return;
        }
    }

    juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, editor);
}

void QuenbryLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (auto* item = itemOf<GuiItem> (editor))
        if (stateAssetOf (*item, editor, editor.isMouseButtonDown (false)) != nullptr)
            return;

    juce::LookAndFeel_V4::drawTextEditorOutline (g, width, height, editor);
}

//==============================================================================
void QuenbryLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                             const juce::PopupMenu::Options& options)
{
    if (auto* list = itemOfMenu<ListComponent> (options))
    {
        // A List's menus fill their whole area with the List's own colour. Other menus use the
        // base background.
        g.setColour (list->getPopupMenuBackgroundColour());
        g.fillRect (0, 0, width, height);
        return;
    }

    drawPopupMenuBackground (g, width, height);
}

void QuenbryLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       bool isHighlighted, const juce::PopupMenu::Item& item,
                                                       const juce::PopupMenu::Options& options)
{
    auto* list = itemOfMenu<ListComponent> (options);

    if (list == nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItemWithOptions (g, area, isHighlighted, item, options);
        return;
    }

    const auto selected = list->getSelectedItemBackgroundColour();
    // The ticked (current) entry gets the full selected colour and a hovered entry gets it at half
    // alpha. Any other entry stays transparent, so the menu background shows through.
    const auto background =
        item.isTicked ? selected
                      : (isHighlighted ? selected.withAlpha ((juce::uint8) 0x80) : juce::Colours::transparentBlack);
    g.setColour (background);
    g.fillRect (area);

    g.setColour (list->getPopupMenuTextColour());
    auto& itemFont = list->getItemFont();
    g.setFont (sizedFont (itemFont, *list));
    // One line, no horizontal squashing, aligned as the List's item font record says.
    g.drawFittedText (item.text, area, juce::Justification (itemFont.getJustification()), 1, 0.0f);
}

//==============================================================================
void QuenbryLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                       int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    auto* list = itemOf<ListComponent> (box);

    if (list == nullptr)
    {
        juce::LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
        return;
    }

    // A List with no picture for its current state draws no box background at all.
    if (const auto asset = stateAssetOf (*list, box, isButtonDown))
        asset->drawWithin (g, juce::Rectangle<int> (0, 0, width, height).toFloat());
}

juce::Font QuenbryLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (auto* list = itemOf<ListComponent> (box))
        return sizedFont (list->getBoxFont(), *list);

    // Boxes outside a List use the default font at 70% of the box height, so a 20-high box gets
    // 14.
    return juce::Font().withHeight ((float) box.getHeight() * 0.7f);
}

void QuenbryLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto font = getComboBoxFont (box);

    // The font is set only when it changes, so repeated layout passes don't repaint the label.
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }

    // The label covers the whole box; no space is kept for an arrow button.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
}

juce::PopupMenu::Options QuenbryLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);

    if (auto* list = itemOf<ListComponent> (box))
    {
        const auto direction = (int) list->getStyleProperty (preferredPopupDirectionKey);

        if (direction == 1)
            return options.withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::upwards);

        if (direction >= 2)
            return options.withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards);
    }

    return options;
}

//==============================================================================
void QuenbryLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    // The background goes first so the thumb is drawn over the value fill.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void QuenbryLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider)
{
    auto* item = itemOf<SliderComponentBase> (slider);

    // Sliders outside a slider item draw no background. The base drawing is used only when the
    // item has no track picture.
    if (item == nullptr)
        return;

    const auto pictures = picturesOf (*item, slider);

    if (pictures.track == nullptr)
    {
        juce::LookAndFeel_V4::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                          style, slider);
        return;
    }

    const auto track = placeTrack (*pictures.track, slider.getLocalBounds().toFloat());
    pictures.track->drawWithin (g, track.area);

    const auto fillType = (int) item->getStyleProperty (fillTypeKey);

    // Fill type 0 shows the track picture alone.
    if (fillType == 0)
        return;

    const auto colour = fillColourOf (slider, pictures.thumb);

    if (colour.getAlpha() == 0)
        return;

    const auto mask = getMaskPath (slider, track.area);

    if (mask.isEmpty())
        return;

    const auto k = track.scale;
    const auto& t = track.area;
    // The fill is inset by one picture pixel, at screen scale, on every side, and clamped at zero
    // size. A 120×30 track at the origin with scale 3 gives a fill of (3, 3, 114, 24).
    const juce::Rectangle<float> fill (t.getX() + k, t.getY() + k, juce::jmax (0.0f, t.getWidth() - 2 * k),
                                       juce::jmax (0.0f, t.getHeight() - 2 * k));
    const auto area = linearFillArea (fillType, isHorizontalStyle (style), fill, sliderPos,
                                      fillType == 4 ? fillProportion (*item, slider) : 0.0f);
    juce::Path path;

    // Types outside 1..4 leave the path empty, so fillWithinMask draws nothing.
    if (fillType >= 1 && fillType <= 4)
        path.addRectangle (area);

    fillWithinMask (g, mask, path, colour);
}

void QuenbryLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    auto* item = itemOf<SliderComponentBase> (slider);

    if (item == nullptr)
        return;

    const auto pictures = picturesOf (*item, slider);

    if (pictures.thumb == nullptr || pictures.track == nullptr)
        return;

    // The thumb scales by the given width over the track picture's width. This is not the centred
    // placement's scale, so the two differ when the track's aspect ratio doesn't match the slider.
    const auto scale = (float) width / pictures.track->getBounds().getWidth();
    const auto size =
        juce::Point<float> (pictures.thumb->getBounds().getWidth(), pictures.thumb->getBounds().getHeight()) * scale;

    if (size.x <= 0.0f || size.y <= 0.0f)
        return;

    // The thumb is centred on sliderPos along the travel axis and on the middle of the other axis.
    // Every non-horizontal style counts as vertical here.
    const auto centre = isHorizontalStyle (style) ? juce::Point<float> (sliderPos, (float) y + (float) height / 2)
                                                  : juce::Point<float> ((float) x + (float) width / 2, sliderPos);
    pictures.thumb->drawWithin (g, juce::Rectangle<float> (size.x, size.y).withCentre (centre));
}

void QuenbryLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    auto* item = itemOf<SliderComponentBase> (slider);

    if (item == nullptr)
        return;

    const auto pictures = picturesOf (*item, slider);
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // Without a track picture, the thumb keeps its picture size.
    auto scale = 1.0f;

    if (pictures.track != nullptr)
    {
        pictures.track->drawWithin (g, bounds);
        scale = (float) width / pictures.track->getBounds().getWidth();
    }

    // sliderPos is the value's proportion, so 0 gives startAngle and 1 gives endAngle.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto fillType = (int) item->getStyleProperty (fillTypeKey);
    const auto colour = fillColourOf (slider, pictures.thumb);

    if (fillType != 0 && colour.getAlpha() != 0)
    {
        const auto mask = getMaskPath (slider, bounds);

        if (!mask.isEmpty())
        {
            constexpr auto twoPi = juce::MathConstants<float>::twoPi;
            constexpr auto pi = juce::MathConstants<float>::pi;
            // Angles are reduced modulo one full turn before the half-turn tests below.
            const auto wrapped = [twoPi] (float v) { return std::fmod (v, twoPi); };
            std::optional<std::pair<float, float>> arc;

            switch (fillType)
            {
                case 1:
                    // Fills from the start of the travel to the value.
                    arc = std::pair (startAngle, angle);
                    break;
                case 2:
                    // Fills from the value to the end of the travel.
                    arc = std::pair (angle, endAngle);
                    break;
                case 3:
                {
                    const auto c = wrapped (angle);
                    // Fills from the top (angle 0) to the value by the shorter side. A value at
                    // 1.5π fills 1.5π..2π; one at 0.5π fills 0..0.5π.
                    arc = c > pi ? std::pair (c, twoPi) : std::pair (0.0f, c);
                    break;
                }
                case 4:
                {
                    const auto v = startAngle + (endAngle - startAngle) * fillProportion (*item, slider);
                    const auto c = wrapped (angle), d = wrapped (v);
                    // When the reference is in the right half and the value in the left, the end
                    // moves up a full turn so the arc passes through the top. A reference at 0.25π
                    // and a value at 1.75π give 1.75π..2.25π.
                    arc = (d <= pi && c > pi) ? std::pair (c, d + twoPi) : std::pair (d, c);
                    break;
                }
                default:
                    break;
            }

            juce::Path path;

            if (arc)
                path.addPieSegment ((float) x + 1, (float) y + 1, juce::jmax (0.0f, (float) width - 2),
                                    juce::jmax (0.0f, (float) height - 2), arc->first, arc->second, 0.5f);

            fillWithinMask (g, mask, path, colour);
        }
    }

    if (pictures.thumb != nullptr)
    {
        const auto thumbBounds = pictures.thumb->getBounds();
        const auto area = juce::Rectangle<float> (thumbBounds.getWidth() * scale, thumbBounds.getHeight() * scale)
                              .withCentre (bounds.getCentre());
        // The thumb is scaled like the track, centred in the bounds and turned about its own
        // centre by the value's angle.
        pictures.thumb->drawWithin (g, area,
                                    juce::AffineTransform::rotation (angle, area.getCentreX(), area.getCentreY()));
    }
}

int QuenbryLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    auto* item = itemOf<SliderComponentBase> (slider);

    if (item == nullptr)
        return juce::LookAndFeel_V4::getSliderThumbRadius (slider);

    const auto thumb = picturesOf (*item, slider).thumb;

    if (thumb == nullptr)
        return 0;

    const auto extent =
        isHorizontalStyle (slider.getSliderStyle()) ? thumb->getBounds().getWidth() : thumb->getBounds().getHeight();
    // Half the thumb's extent along the travel, rounded up and in picture pixels (unscaled). A
    // 15-wide horizontal thumb gives 8.
    return (int) std::ceil (extent / 2.0f);
}

juce::Slider::SliderLayout QuenbryLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    auto* item = itemOf<SliderComponentBase> (slider);

    if (item == nullptr)
        return juce::LookAndFeel_V4::getSliderLayout (slider);

    juce::Slider::SliderLayout layout;
    // Without a track picture the whole slider is the travel area.
    layout.sliderBounds = slider.getLocalBounds();
    const auto pictures = picturesOf (*item, slider);

    if (pictures.track == nullptr)
        return layout;

    const auto track = placeTrack (*pictures.track, slider.getLocalBounds().toFloat());
    auto area = track.area;
    const auto style = slider.getSliderStyle();

    if (pictures.thumb != nullptr)
    {
        const auto horizontal = isHorizontalStyle (style);
        const auto extent =
            horizontal ? pictures.thumb->getBounds().getWidth() : pictures.thumb->getBounds().getHeight();
        // Each end of the travel is trimmed by half the scaled thumb, so the thumb stops where its
        // edge meets the track's edge. The trim is capped at half the size so the area never turns
        // negative. A scale of 2 with a 10-wide thumb trims 10 per side: 120 becomes 100. Rotary
        // and other styles keep the full area.
        const auto inset = std::ceil (track.scale * extent / 2.0f);

        if (horizontal)
            area = area.withTrimmedLeft (juce::jmin (inset, area.getWidth() / 2))
                       .withTrimmedRight (juce::jmin (inset, area.getWidth() / 2));
        else if (isVerticalStyle (style))
            area = area.withTrimmedTop (juce::jmin (inset, area.getHeight() / 2))
                       .withTrimmedBottom (juce::jmin (inset, area.getHeight() / 2));
    }

    // Edges are rounded rather than size, so both sides snap to the nearest pixel. Left 10.4 and
    // right 110.6 give x = 10 and width 101.
    const auto left = juce::roundToInt (area.getX()), top = juce::roundToInt (area.getY());
    layout.sliderBounds = {left, top, juce::roundToInt (area.getRight()) - left,
                           juce::roundToInt (area.getBottom()) - top};
    return layout;
}

juce::Path QuenbryLookAndFeel::getMaskPath (juce::Slider& slider, juce::Rectangle<float> area) const
{
    auto* item = itemOf<SliderComponentBase> (slider);

    if (item == nullptr)
        return {};

    const auto mask = picturesOf (*item, slider).mask;

    if (mask == nullptr)
        return {};

    juce::Path path;
    const auto* drawable = mask->getDrawable();

    // A vector drawable gives its outline, moved into place by the asset's transform. An image
    // drawable adds no outline.
    if (drawable != nullptr && dynamic_cast<const juce::DrawableImage*> (drawable) == nullptr)
    {
        path = drawable->getOutlineAsPath();
        path.applyTransform (mask->getTransform());
    }

    // A picture without a shaped outline masks its whole bounding box.
    if (!mask->hasShapedOutline())
        path.addRectangle (mask->getBounds());

    const auto pathBounds = path.getBounds();

    // Fitting keeps the aspect ratio and centres the path. It is skipped when either rectangle is
    // empty, which avoids dividing by zero.
    if (area.getWidth() > 0 && area.getHeight() > 0 && pathBounds.getWidth() > 0 && pathBounds.getHeight() > 0)
        path.applyTransform (path.getTransformToScaleToFit (area, true, juce::Justification::centred));

    // Even-odd filling leaves out regions covered by an even number of subpaths, such as the hole
    // of a ring.
    path.setUsingNonZeroWinding (false);
    return path;
}
} // namespace Tessavon::Pellomir
