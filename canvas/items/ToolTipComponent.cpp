/*
 * Shows, in a read-only wrapped text editor, the tooltip of any tooltip client the mouse enters,
 * but only when that control's parent or grandparent is a canvas item the selection admits. The
 * mouse listener's enter and exit callbacks both lead into showTooltipFor. It remembers the shown
 * control through a weak reference, so only leaving that same control clears the text. update
 * takes the font, picture and selection keys, and fontUpdated sizes the font to the client area,
 * which shrinks to the fitted first picture when there is one. In edit mode the bar shows a fixed
 * preview text instead of following the mouse.
 */
#include "canvas/items/ToolTipComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/PictureArea.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
using Property = Mavrel::SettableProperty;
} // namespace

const juce::String ToolTipComponent::editModePreviewText{"... edit mode preview text ..."};

ToolTipComponent::ToolTipComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
    , font (*this, CanvasIds::font, CanvasIds::fontSize, CanvasIds::justification, CanvasIds::allCaps)
{
    assets = createAssetSet (AssetSet::firstPicture, "Assets");

    // No control is tracked yet, so an exit that comes before any admitted enter leaves the bar
    // alone.
    trackedComponent = nullptr;
    addAndMakeVisible (editor);
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setWantsKeyboardFocus (false); // shows text only; the keyboard stays with the host
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (false);
    // The default cursor, so the read-only text does not show a text-editing cursor.
    editor.setMouseCursor (juce::MouseCursor());

    // Both callbacks pass the component the event started on, not this item, so the bar reacts to
    // controls outside itself.
    mouseListener.onMouseEnter = [this] (const juce::MouseEvent& event)
    { showTooltipFor (event.originalComponent, true); };
    mouseListener.onMouseExit = [this] (const juce::MouseEvent& event)
    { showTooltipFor (event.originalComponent, false); };

    // Each entry maps a style key onto one of the editor's colour ids; the background and outline
    // defaults are whatever the editor reports at construction.
    addColourEntry (CanvasIds::textColour.toString(), juce::TextEditor::textColourId, juce::Colour (0xffffffff),
                    "Colour", "Text");
    addColourEntry (CanvasIds::backgroundColour.toString(), juce::TextEditor::backgroundColourId,
                    editor.findColour (juce::TextEditor::backgroundColourId), "Background Colour");
    addColourEntry (CanvasIds::outlineColour.toString(), juce::TextEditor::outlineColourId,
                    editor.findColour (juce::TextEditor::outlineColourId), "Outline Colour");
}

ToolTipComponent::~ToolTipComponent()
{
    // Both lambdas capture this, so they are emptied while the item is being destroyed.
    trackedComponent = nullptr;
    mouseListener.onMouseEnter = nullptr;
    mouseListener.onMouseExit = nullptr;
}

//==============================================================================
std::vector<Mavrel::SettableProperty> ToolTipComponent::getSettableProperties() const
{
    auto properties = GuiItem::getSettableProperties();
    assets->appendSettableProperties (properties, configNode);
    font.appendSettableProperties (properties, "Text");

    Property selection (configNode, CanvasIds::selectedItems, Property::multiChoice, {}, {});
    selection.displayName = "Selected Items";
    // The picker's menu writes straight into the node's "selectedItems" value, which update then
    // splits into the list that admits checks.
    selection.menuFiller = canvasBuilder.createGuiItemMenuLambda (
        juce::ValueTree (configNode).getPropertyAsValue (CanvasIds::selectedItems, nullptr, true));
    properties.push_back (std::move (selection));
    return properties;
}

void ToolTipComponent::update (const juce::Identifier& property)
{
    // Each handler reports whether it took the key, and the first that does ends the method, so a
    // font key never reaches the picture or selection checks.
    if (font.handlePropertyChange (property))
        return;

    // A non-empty first element of the returned pair is taken to mean the key named a picture
    // slot.
    if (assets->assignSlotFromProperty (*this, property).first.isNotEmpty())
        return;

    // The stored list is split on ";" with no quote characters.
    if (property == CanvasIds::selectedItems)
        selectedItems = juce::StringArray::fromTokens (getStyleProperty (property).toString(), ";", "");
}

//==============================================================================
void ToolTipComponent::resized()
{
    GuiItem::resized();

    // A size of 1 or less means the size follows the content height, so the font is rebuilt
    // whenever the bounds change.
    if (font.getFontSize() <= 1.0f)
        fontUpdated (font);
}

juce::Rectangle<int> ToolTipComponent::getClientBounds() const
{
    // When fitted gives no area, the text uses the whole local bounds.
    if (const auto area = PictureArea::fitted (assets->getFirstAsset(), getLocalBounds().toFloat(), false))
        return area->toNearestIntEdges();

    return getLocalBounds();
}

void ToolTipComponent::fontUpdated (FontInfo&)
{
    // The font is built for the current client area, which is why resized calls this again when
    // the size is not fixed.
    const auto area = getClientBounds();
    // The true argument makes the font apply to text typed later as well as to the text already
    // there.
    editor.applyFontToAllText (font.createFont (area.getWidth(), area.getHeight()), true);

    // The justification is set only when it differs, which spares the editor a needless re-layout.
    if (editor.getJustificationType().getFlags() != font.getJustification())
        editor.setJustification (font.getJustification());
}

//==============================================================================
void ToolTipComponent::setEditMode (bool shouldEdit)
{
    GuiItem::setEditMode (shouldEdit);
    // In edit mode this puts up the preview text. On leaving edit mode the call passes
    // entered=false, so the bar clears only if the component under the mouse is not a tooltip
    // client or is the tracked one.
    showTooltipFor (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), false);
}

bool ToolTipComponent::admits (const GuiItem& item) const
{
    // An empty selection admits every item.
    if (selectedItems.isEmpty())
        return true;

    // The stored uuid is passed through juce::Uuid into its plain hex form, so selection entries
    // must be in that form to match.
    const auto id = juce::Uuid (item.getConfigNode()[CanvasIds::uuid].toString()).toString();
    return selectedItems.contains (id);
}

void ToolTipComponent::showTooltipFor (juce::Component* component, bool entered)
{
    // In edit mode the mouse is ignored and the preview text is set on both enter and exit.
    if (canvasBuilder.isEditModeOn())
    {
        editor.setText (editModePreviewText, true);
        return;
    }

    // A component that is not a tooltip client, including a null one, clears the bar on both enter
    // and exit.
    auto* client = dynamic_cast<juce::TooltipClient*> (component);

    if (client == nullptr)
    {
        editor.clear();
        return;
    }

    if (entered)
    {
        // The owning item is looked for first at the parent, then at the grandparent, which covers
        // controls one or two levels below an item.
        auto* parent = component->getParentComponent();
        auto* item = dynamic_cast<GuiItem*> (parent);

        if (item == nullptr && parent != nullptr)
            item = dynamic_cast<GuiItem*> (parent->getParentComponent());

        if (item != nullptr && admits (*item))
        {
            // The reference is weak, so a control deleted while shown simply stops matching later
            // exits.
            trackedComponent = component;
            editor.setText (client->getTooltip(), true);
            return;
        }
    }

    // An exit, or an enter that admits refused, clears the bar only when it concerns the tracked
    // control. If the exit from A arrives after B has been entered, the text B just set stays.
    if (trackedComponent != nullptr && trackedComponent.get() == component)
        editor.clear();
}
} // namespace Tessavon::Pellomir
