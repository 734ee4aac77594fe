/*
 * Edits a property through a combo box whose items come from a menu filler and are refilled
 * whenever the popup opens. comboChanged turns a pick into the stored value, either the selected
 * id or the text mapped through the box's "ID_" properties, while updateEditor and valueChanged
 * map a stored value back to an item id. In keep-open mode the menu is shown by hand and reopened
 * after each pick until it is dismissed.
 */
#include "design/StyleChoicePropertyComponent.h"

#include "common/DesignVocabulary.h"
#include "design/MagicGUIBuilder.h"

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

// Prefix of the box properties that map an item id to the text to store, as in "ID_3".
const juce::String idPrefix{"ID_"};
} // namespace

StyleChoicePropertyComponent::Combo::Combo (SettableProperty::MenuFiller filler, bool keepOpen)
    : juce::ComboBox (juce::String())
    , menuFiller (std::move (filler))
    , keepMenuOpen (keepOpen)
{
    setEditableText (false);
}

void StyleChoicePropertyComponent::Combo::showPopup()
{
    if (menuFiller)
    {
        getRootMenu()->clear();
        menuFiller (*this);
    }

    // A menu of only separators counts as empty and gets the ordinary popup.
    bool hasItem = false;
    for (juce::PopupMenu::MenuItemIterator it (*getRootMenu()); it.next();)
        hasItem = hasItem || !it.getItem().isSeparator;

    if (!keepMenuOpen || !hasItem)
    {
        juce::ComboBox::showPopup();
        return;
    }

    // The copy is shown directly, so a pick never changes the box's selection and only the item's
    // own action runs.
    auto menu = *getRootMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withItemThatMustBeVisible (lastChosenId)
                            .withMinimumWidth (getWidth()),
                        [safeThis = SafePointer<Combo> (this)] (int chosenId)
                        {
                            if (safeThis != nullptr)
                                safeThis->menuClosed (chosenId);
                        });
}

void StyleChoicePropertyComponent::Combo::menuClosed (int chosenId)
{
    lastChosenId = chosenId;

    // A pick reopens the menu on a later message-loop turn, after this one has closed; id 0 means
    // the menu was dismissed.
    if (chosenId != 0)
    {
        juce::MessageManager::callAsync (
            [safeThis = SafePointer<Combo> (this)]
            {
                if (safeThis != nullptr)
                    safeThis->showPopup();
            });
        return;
    }

    hidePopup();
    repaint();
}

//==============================================================================
StyleChoicePropertyComponent::StyleChoicePropertyComponent (MagicGUIBuilder& builderToUse,
                                                            const SettableProperty& record, juce::ValueTree& nodeToEdit,
                                                            SettableProperty::MenuFiller filler, bool keepOpen)
    : StylePropertyComponent (builderToUse, record, nodeToEdit)
    , menuFiller (std::move (filler))
    , keepMenuOpen (keepOpen)
{
    initialiseComboBox (keepMenuOpen);
}

StyleChoicePropertyComponent::~StyleChoicePropertyComponent()
{
    value.removeListener (this);
}

void StyleChoicePropertyComponent::initialiseComboBox (bool keepOpen)
{
    auto newCombo = std::make_unique<Combo> (menuFiller, keepOpen);
    combo = newCombo.get();

    // Filled once now so that item ids can be found before the menu first opens.
    if (menuFiller)
        menuFiller (*combo);

    addAndMakeVisible (*combo);
    combo->onChange = [row = SafePointer<StyleChoicePropertyComponent> (this)]
    {
        if (row != nullptr)
            row->comboChanged();
    };
    editor = std::move (newCombo);

    value.addListener (this);
}

void StyleChoicePropertyComponent::comboChanged()
{
    if (isRefreshing)
        return;

    // Taken before setValue, which can end with this row deleted; the check below then stops
    // before any member is used.
    const SafePointer<StyleChoicePropertyComponent> row (this);

    if (auto* box = dynamic_cast<juce::ComboBox*> (editor.get()))
    {
        juce::var newValue;
        const auto id = box->getSelectedId();

        if (usesSelectedId())
        {
            newValue = id;
        }
        else
        {
            newValue = box->getText();
            // Id 3 looks up "ID_3"; a non-empty string there replaces the visible text as the
            // stored value.
            const auto mapped = box->getProperties()[juce::Identifier (idPrefix + juce::String (id))];
            if (mapped.isString() && mapped.toString().isNotEmpty())
                newValue = mapped;
        }

        // An empty string is never written, so an empty pick leaves the property unchanged.
        if (!(newValue.isString() && newValue.toString().isEmpty()))
            setValue (newValue);
    }

    if (row == nullptr)
        return;

    refresh();
    if ((flags & SettableProperty::refreshSelectionAfterEdit) != 0)
        builder.updateSelectedNode (true);
}

bool StyleChoicePropertyComponent::usesSelectedId() const
{
    return combo->getProperties()[Ids::useSelectedItemIdInComboboxLambda];
}

std::optional<int> StyleChoicePropertyComponent::findItemIdFor (const juce::var& shown) const
{
    const auto text = shown.toString();

    // In id mode the text is read as a number; non-numeric text gives 0, which selects no item.
    if (usesSelectedId())
        return text.getIntValue();

    // Otherwise the first box property whose value equals the text gives the trailing number of
    // its name, so "ID_3" gives 3.
    for (const auto& entry : combo->getProperties())
        if (entry.value.toString() == text)
            return entry.name.toString().getTrailingIntValue();

    return std::nullopt;
}

void StyleChoicePropertyComponent::updateEditor()
{
    const auto shown = refreshOrigin();
    value.referTo (juce::Value());

    if (isMixed)
    {
        combo->setSelectedId (0, juce::dontSendNotification);
        combo->setText ("Mixed", juce::dontSendNotification);
    }
    else if (const auto id = findItemIdFor (shown))
    {
        combo->setSelectedId (*id, juce::dontSendNotification);
    }
    else
    {
        combo->setText (shown.toString(), juce::dontSendNotification);
    }

    repaint();
}

bool StyleChoicePropertyComponent::isEditorEmpty() const
{
    const auto* box = dynamic_cast<const juce::ComboBox*> (editor.get());
    return box != nullptr && box->getNumItems() == 0;
}

void StyleChoicePropertyComponent::valueChanged (juce::Value&)
{
    // Setting the box below can feed back into this listener; the flag stops that re-entry.
    if (isUpdating)
        return;

    const juce::ScopedValueSetter<bool> updating (isUpdating, true);

    const auto text = value.toString();
    if (const auto id = findItemIdFor (text))
        combo->setSelectedId (*id, juce::dontSendNotification);
    else if (combo->getText() != text)
        combo->setText (text, juce::dontSendNotification);

    // A look-and-feel change refreshes every row of the enclosing panel instead of only this one.
    if (property == Ids::lookAndFeel)
    {
        if (auto* panel = findParentComponentOfClass<juce::PropertyPanel>())
            panel->refreshAll();
    }
    else
    {
        refresh();
    }
}
} // namespace Mavrel
