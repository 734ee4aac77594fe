#pragma once

#include "canvas/GuiItem.h"
#include "canvas/items/DrawableButton.h"
#include "canvas/items/FontInfo.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Tessavon::Pellomir
{
/** The base of the button items: a drawable button showing one drawable for each of its eight
    states (off and on, each normal, over, down and disabled) from the "Assets" set or a
    filmstrip, with an optional caption (the bound parameter's value text, else the node's
    "text"), bound to a host parameter or macro by a toggle attachment, to a hold-only button
    macro while held, or through "property" to a value of the GUI state.

    States number 0 to 7 in the order normal, over, down and disabled off, then the same on.
    Host and macro changes reach the item on the message thread. Message thread only. */
class ButtonComponentBase : public GuiItem, public juce::Button::Listener, public MacroParameter::TypeListener
{
public:
    ButtonComponentBase (CanvasBuilder& builder, juce::ValueTree node);

    /** Lets go of a hold (the macro returns to 0), of the macro and of the attachments. */
    ~ButtonComponentBase() override;

    //==============================================================================
    /** Sets the caption: the value text, else "text", while "DrawText" is on. */
    virtual void updateText();

    /** The default of "DrawText" and whether the entry is offered at all. */
    virtual bool defaultDrawText() const { return false; }
    virtual bool canDrawText() const { return true; }

    /** A state's filmstrip frame, or null for a state the frames do not cover. */
    virtual std::unique_ptr<juce::Drawable> getFilmstripStateImage (int state);

    /** A state's drawable from the design's "Assets" key, else from the set's default. */
    virtual std::unique_ptr<juce::Drawable> getStateImage (int state);

    /** The click action of the item classes; nothing here. */
    void buttonClicked (juce::Button*) override {}

    /** A change of the bound macro's type or settings binds the button anew, on the message thread. */
    void macroTypeChanged (MacroParameter* macro, int) override { macroChanged (macro); }
    void macroSettingsChanged (MacroParameter* macro) override { macroChanged (macro); }

    /** Binds the button anew to its changed macro: here the toggle or hold binding. */
    virtual void rebindToMacro (MacroParameter& macro) { updateButtonAttachment (macro); }

    /** The bound macro is going: its attachments go first. */
    void macroAboutToBeDeleted (MacroParameter* macro) override;

    //==============================================================================
    /** Rebuilds the state images. */
    void lookAndFeelChanged() override;

    /** The item's layout, then the caption font for the new size. */
    void resized() override;

    juce::Component* getWrappedComponent() override { return &button; }

    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** "Text Colour" for the off colour of a button that does not toggle. */
    juce::String getPropertyDisplayName (const juce::String& propertyName) const override;

    /** The on colour only for a button that toggles. */
    bool isPropertyVisible (const juce::String& propertyName) const override;

    /** A picture key, the caption keys, "property", a font key; any other key restyles. */
    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    bool supportsFilmstrips() const override { return true; }

    /** Unbinds (clearing the value text), then binds to the parameter of that id when there is
        one: the toggle or hold binding and the value text. */
    void updateParameter (const juce::String& parameterId) override;

    void fontUpdated (FontInfo& info) override { updateFont(); }
    void assetsUpdated() override { lookAndFeelChanged(); }

    //==============================================================================
    /** The common entries, "parameter", the pickers of the item's first set (not for a node with
        a parent that shows a filmstrip, unless the complete list is collected), "DrawText" and
        the font entries, as the switches ask. */
    static std::vector<Mavrel::SettableProperty> createSettableProperties (const ButtonComponentBase& item,
                                                                           bool withAssets, bool withDrawText);

    /** The toggle binding, or the hold binding for a hold-only button macro. */
    void updateButtonAttachment (juce::RangedAudioParameter& parameter);

    /** The eight state drawables, missing ones filled from others; nothing when even the normal
        off state has none. */
    void updateStateImages();

    /** The caption font for the image area. */
    void updateFont();

    /** Frame f of the item's filmstrip: side by side when wider than high, else stacked; a null
        image outside 0 ... frames - 1 or without a bitmap. */
    static juce::Image getFilmstripFrame (const GuiItem& item, int frame);

    DrawableButton& getButton() noexcept { return button; }
    AssetSet::Ptr getButtonAssets() const { return buttonAssets; }
    FontInfo& getFontInfo() noexcept { return fontInfo; }
    const juce::String& getValueText() const noexcept { return valueText; }
    bool hasToggleBinding() const noexcept { return buttonAttachment != nullptr; }
    bool hasHoldBinding() const noexcept { return holdAttachment != nullptr; }

    /** The design keys of the eight states, "NormalImageA" ... "DisabledImageB". */
    static const juce::StringArray& getStateSlots();

protected:
    DrawableButton button;
    AssetSet::Ptr buttonAssets;
    FontInfo fontInfo;
    std::unique_ptr<juce::ButtonParameterAttachment> buttonAttachment;
    std::unique_ptr<juce::ParameterAttachment> holdAttachment;
    std::unique_ptr<juce::ParameterAttachment> valueTextAttachment;
    juce::WeakReference<MacroParameter> boundMacro;
    juce::String valueText;

    /** Whether "DrawText" is on, looked up as the item's style lookups are. */
    bool drawsText() const;

    /** Shows the caption, repainting only when it changed. */
    void setCaption (const juce::String& caption);

    /** Leaves the bound macro's type listeners. */
    void leaveBoundMacro();

    /** Makes the button momentary, its pictures a new set of the off parts with these built-in
        defaults in place of the toggle's set. */
    void makeMomentary (std::initializer_list<std::pair<const char*, const char*>> defaultPictures);

private:
    void macroChanged (MacroParameter* macro);
    void dropBindings();

    JUCE_DECLARE_NON_COPYABLE (ButtonComponentBase)
};
} // namespace Tessavon::Pellomir
