#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Mavrel
{
/** An inspector row that edits a separator-joined list of entries taken from fixed choices, bound
    straight to a value (the node's property, without undo). The label keeps the list tidy (no
    empty entries); the "..." menu, shown only when there are choices, ticks the listed entries
    and toggles the one picked. Message thread only. */
class MultiListPropertyComponent : public juce::PropertyComponent
{
public:
    /** The last argument is the row's preferred height. */
    MultiListPropertyComponent (const juce::Value& value, const juce::String& name, const juce::StringArray& choices,
                                const juce::String& separator, int preferredHeight);

    /** The "..." menu: one item per choice, ticked when listed; picking one toggles it. */
    juce::PopupMenu createChoicesMenu();

    void refresh() override {}
    void resized() override;

    juce::Label& getLabel() noexcept { return label; }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }
    const juce::StringArray& getChoices() const noexcept { return choices; }

private:
    juce::StringArray entriesOf (const juce::String& text) const;

    juce::StringArray choices;
    juce::String separator;
    juce::Label label;
    juce::TextButton menuButton{"..."};
};
} // namespace Mavrel
