#pragma once

#include "design/StylePropertyComponent.h"

#include <optional>

namespace Mavrel
{
/** An inspector row that edits its property with a combo box filled by the property's menu
    filler. A pick stores the item's id (when the box's "use-selected-item-id-in-combobox-lambda"
    is true), the text the box keeps under "ID_" and the id, or the item's text. In keep-open mode
    the menu opens again after every pick until it is dismissed, and picks only run their items'
    own actions. A box without items gives way to the "Info" label. Message thread only. */
class StyleChoicePropertyComponent : public StylePropertyComponent, public juce::Value::Listener
{
public:
    /** The combo box: rebuilds its items whenever its menu opens. */
    class Combo : public juce::ComboBox
    {
    public:
        Combo (SettableProperty::MenuFiller menuFiller, bool keepMenuOpen);

        void showPopup() override;

        int getLastChosenId() const noexcept { return lastChosenId; }

    private:
        void menuClosed (int chosenId);

        SettableProperty::MenuFiller menuFiller;
        bool keepMenuOpen = false;
        int lastChosenId = 0;
    };

    StyleChoicePropertyComponent (MagicGUIBuilder& builder, const SettableProperty& property, juce::ValueTree& node,
                                  SettableProperty::MenuFiller menuFiller, bool keepMenuOpen);
    ~StyleChoicePropertyComponent() override;

    void updateEditor() override;
    bool isEditorEmpty() const override;
    void valueChanged (juce::Value& changed) override;

    Combo& getCombo() noexcept { return *combo; }

private:
    void initialiseComboBox (bool keepOpen);
    void comboChanged();

    /** The item id that shows the value, when one is found. */
    std::optional<int> findItemIdFor (const juce::var& value) const;
    bool usesSelectedId() const;

    SettableProperty::MenuFiller menuFiller;
    juce::Value value;
    bool isUpdating = false;
    bool keepMenuOpen = false;
    Combo* combo = nullptr;
};
} // namespace Mavrel
