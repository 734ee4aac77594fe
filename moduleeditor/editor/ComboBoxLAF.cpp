/*
 * Styles a module list box and its popup menu. The closed box is one of three drawings, recoloured
 * to colours[0] and chosen by the box's state, with a centred Inter Bold label in colours[0]. The
 * popup is a rounded panel in one fixed colour. Each item gets an outline in colours[0] while
 * highlighted, and its text uses colours[3] when ticked and colours[2] otherwise. The popup opens
 * upward for an odd uiOrder and downward for an even one, inside the enclosing DocumentWindow.
 */
#include "moduleeditor/editor/ComboBoxLAF.h"

#include "moduleeditor/editor/ModuleEditorArt.h"
#include "parameters/managers/Fonts.h"

namespace Tessavon::FxRack
{
namespace
{
// White in the drawing becomes the ring colour; a drawing that cannot be made stays null, and
// drawComboBox then draws nothing for that state.
std::unique_ptr<juce::Drawable> makeFace (const char* name, juce::Colour ringColour)
{
    auto face = ModuleEditorArt::create (name);

    if (face != nullptr)
        face->replaceColour (juce::Colours::white, ringColour);

    return face;
}
} // namespace

ComboBoxLAF::ComboBoxLAF (const ModuleUiElementInfo& info, const CategoryColourScheme& scheme)
    : normalFace (makeFace ("ListBoxNormal_svg", scheme.colours[0]))
    , overFace (makeFace ("ListBoxOver_svg", scheme.colours[0]))
    , downFace (makeFace ("ListBoxDown_svg", scheme.colours[0]))
    , uiSlot (info.uiOrder)
    , colours (scheme)
{
}

ComboBoxLAF::~ComboBoxLAF() = default;

void ComboBoxLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Corner radius 2; negative sizes are clamped to an empty rectangle.
    g.setColour (juce::Colour (0xff334a55));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) juce::jmax (0, width), (float) juce::jmax (0, height), 2.0f);
}

void ComboBoxLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                     bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                     const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const auto full = area.toFloat();
    // The insets are 3 % of the width and 10 % of the height on each side; a 200 × 30 item at the
    // origin gives r = (6, 3, 188, 24).
    const auto insetX = 0.03f * full.getWidth();
    const auto insetY = 0.1f * full.getHeight();
    const juce::Rectangle<float> r (full.getX() + insetX, full.getY() + insetY,
                                    juce::jmax (0.0f, full.getWidth() - 2.0f * insetX),
                                    juce::jmax (0.0f, full.getHeight() - 2.0f * insetY));

    if (isHighlighted)
    {
        g.setColour (colours.colours[0]);
        // The corner radius follows the item's full height: 2.4 for a 30-high item, stroked 1.5
        // wide.
        g.drawRoundedRectangle (r, 0.08f * full.getHeight(), 1.5f);
    }

    g.setColour (isTicked ? colours.colours[3] : colours.colours[2]);
    g.setFont (Fonts::getInterBold().withHeight (0.9f * r.getHeight()));
    // The text box is 10 in from each side of r and raised 0.9; text too long for it ends in an
    // ellipsis.
    g.drawText (text,
                juce::Rectangle<float> (r.getX() + 10.0f, r.getY() - 0.9f, juce::jmax (0.0f, r.getWidth() - 20.0f),
                                        r.getHeight()),
                juce::Justification::centred, true);
}

void ComboBoxLAF::preparePopupMenuWindow (juce::Component& window)
{
    // A non-opaque window lets the rounded corners show what is behind them; the translation
    // shifts the menu 1 right and 1 up.
    window.setOpaque (false);
    window.setTransform (juce::AffineTransform::translation (1.0f, -1.0f));
}

int ComboBoxLAF::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    // The border is the same whatever the options.
    return getPopupMenuBorderSize();
}

const juce::Drawable* ComboBoxLAF::getFaceFor (juce::ComboBox& box) const
{
    // The order of precedence is disabled, then popup open or mouse pressed, then hover. A
    // disabled box shows the normal face at half opacity.
    if (!box.isEnabled())
        return normalFace.get();

    if (box.isPopupActive() || box.isMouseButtonDown())
        return downFace.get();

    return box.isMouseOver (false) ? overFace.get() : normalFace.get();
}

void ComboBoxLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    if (const auto* face = getFaceFor (box))
        face->drawWithin (g, {0.0f, 0.0f, (float) width, (float) height}, juce::RectanglePlacement::stretchToFit,
                          box.isEnabled() ? 1.0f : 0.5f);
}

juce::Font ComboBoxLAF::getComboBoxFont (juce::ComboBox& box)
{
    // The glyph height is 0.9 × 0.8 = 72 % of the box height, 21.6 for a 30-high box.
    const auto h = (float) box.getHeight();
    return Fonts::getInterBold().withHeight (0.9f * juce::jmax (0.0f, h - 0.2f * h));
}

void ComboBoxLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box and ignores the mouse, so clicks reach the box and open the
    // popup.
    label.setJustificationType (juce::Justification::centred);
    label.setFont (getComboBoxFont (box));
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setColour (juce::Label::textColourId, colours.colours[0]);
    label.setInterceptsMouseClicks (false, false);
}

juce::PopupMenu::Options ComboBoxLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // Items are as tall as the box, the menu is at least as wide, in one column, with the selected
    // item scrolled into view and selected. If no DocumentWindow encloses the box, the parent is
    // null and the menu goes on the desktop.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (box.getHeight())
        .withPreferredPopupDirection ((uiSlot & 1) != 0 ? juce::PopupMenu::Options::PopupDirection::upwards
                                                        : juce::PopupMenu::Options::PopupDirection::downwards)
        .withParentComponent (box.findParentComponentOfClass<juce::DocumentWindow>());
}
} // namespace Tessavon::FxRack
