#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/FontInfo.h"
#include "canvas/items/GlobalMouseListener.h"

namespace Tessavon::Pellomir
{
/** The tooltip bar: a read-only, wrapped text that shows the tooltip of the control the mouse
    entered anywhere in the application, when the control lies in a canvas item (its parent or
    grandparent) and that item is among "SelectedItems" (item identifiers separated by ";"; empty
    admits every item). Leaving the shown control clears it; in edit mode it shows a preview text.
    Its background may be a state picture, which the text then fits into. Message thread only. */
class ToolTipComponent : public GuiItem
{
public:
    ToolTipComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ToolTipComponent() override;

    /** The item's layout, then the font when its size follows the content height. */
    void resized() override;

    juce::Component* getWrappedComponent() override { return &editor; }
    void configureLayout() override {}

    /** The common entries, the four background pictures, the font entries and "SelectedItems". */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** The first background picture scaled to fit and centred, else the whole item. */
    juce::Rectangle<int> getClientBounds() const override;

    /** The item's edit mode, then the bar for the component under the mouse. */
    void setEditMode (bool shouldEdit) override;

    /** A font key, a picture key or "SelectedItems". */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    /** The font for the content area, on all of the text. */
    void fontUpdated (FontInfo& info) override;

    /** Shows the component's tooltip when it was entered, or clears the bar when the shown one was
        left; what the mouse callbacks do. */
    void showTooltipFor (juce::Component* component, bool entered);

    juce::TextEditor& getEditor() noexcept { return editor; }
    const juce::StringArray& getSelectedItems() const noexcept { return selectedItems; }

    /** The text shown while the design is edited. */
    static const juce::String editModePreviewText;

private:
    bool admits (const GuiItem& item) const;

    AssetSet::Ptr assets;
    FontInfo font;
    juce::StringArray selectedItems;
    Tools::GlobalMouseListener mouseListener;
    juce::TextEditor editor;
    juce::WeakReference<juce::Component> trackedComponent;

    JUCE_DECLARE_NON_COPYABLE (ToolTipComponent)
};
} // namespace Tessavon::Pellomir
