#pragma once

#include "canvas/items/ButtonComponentBase.h"
#include "canvas/items/ButtonListAttachment.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace Tessavon::Pellomir
{
/** The base of the list buttons: a button item for one entry of a list parameter, read from
    "ListButtonItemIndex" when it binds, or for stepping through the entries. Its caption is its
    entry's text while "DrawText" (on by default) is on, and its style lookups fall back to the
    enclosing nodes, so an item group styles all its list buttons. It binds none of the plain
    button's attachments; an index beyond the parameter's entries shows "Out of range" and binds
    nothing. Message thread only. */
class ListButtonComponentBase : public ButtonComponentBase
{
public:
    ListButtonComponentBase (CanvasBuilder& builder, juce::ValueTree node);

    /** Lets go of the attachment before the button goes. */
    ~ListButtonComponentBase() override;

    bool isStandalone() const override { return attachment == nullptr; }
    bool inheritsStyleProperties() const override { return true; }
    bool defaultDrawText() const override { return true; }

    /** Binds anew: the attachment for the node's index, or the warning when it is out of range. */
    void updateParameter (const juce::String& parameterId) override;

    /** The entry's text (or the current value's without an entry) while "DrawText" is on, else none. */
    void updateText() override;

    /** A changed macro binds the button anew, its entries and index checked again. */
    void rebindToMacro (MacroParameter&) override { updateParameter (getParameterId()); }

    /** The bound macro is going: the attachment goes first. */
    void macroAboutToBeDeleted (MacroParameter* macro) override;

    ButtonListAttachment* getAttachment() const noexcept { return attachment.get(); }

    /** The node's "ListButtonItemIndex", -1 when it has none. */
    int getItemIndex() const;

    using Pictures = std::initializer_list<std::pair<const char*, const char*>>;

    /** The built-in off pictures of the list buttons: normal, over and down. */
    static const Pictures& getOffPictures();

protected:
    /** Drops the attachment and leaves the bound macro; the parameter of that id, or null. */
    juce::RangedAudioParameter* unbind (const juce::String& parameterId);

    /** Attaches the button to the parameter's entry and shows its state once the update arrives. */
    void attach (juce::RangedAudioParameter& parameter, int index);

    std::unique_ptr<ButtonListAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE (ListButtonComponentBase)
};
} // namespace Tessavon::Pellomir
