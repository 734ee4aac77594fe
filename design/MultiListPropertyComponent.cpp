/*
 * Edits a separator-joined list through an editable label bound straight to the value, plus a menu
 * of fixed choices when there are any. Each label edit is rewritten without blank entries, and
 * each menu pick writes the list back with that choice added or removed.
 */
#include "design/MultiListPropertyComponent.h"

namespace Mavrel
{
MultiListPropertyComponent::MultiListPropertyComponent (const juce::Value& value, const juce::String& name,
                                                        const juce::StringArray& choicesToOffer,
                                                        const juce::String& separatorToUse, int preferredHeight)
    : juce::PropertyComponent (name, preferredHeight)
    , choices (choicesToOffer)
    , separator (separatorToUse)
{
    label.setEditable (true, false, false);
    label.getTextValue().referTo (value);
    // The tidied text is set asynchronously, after the current edit ends; with separator "," the
    // text "a,,b" becomes "a,b".
    label.onTextChange = [this]
    { label.setText (entriesOf (label.getText()).joinIntoString (separator), juce::sendNotificationAsync); };
    addAndMakeVisible (label);

    if (!choices.isEmpty())
    {
        menuButton.onClick = [this] { createChoicesMenu().showMenuAsync (juce::PopupMenu::Options()); };
        addAndMakeVisible (menuButton);
    }
}

juce::StringArray MultiListPropertyComponent::entriesOf (const juce::String& text) const
{
    juce::StringArray entries;
    // Each character of the separator breaks entries; kept entries keep their own spaces, and only
    // entries that are blank after trimming are dropped.
    entries.addTokens (text, separator, "");

    juce::StringArray kept;
    for (const auto& entry : entries)
        if (!entry.trim().isEmpty())
            kept.add (entry);
    return kept;
}

juce::PopupMenu MultiListPropertyComponent::createChoicesMenu()
{
    const auto selection = entriesOf (label.getText());

    juce::PopupMenu menu;
    for (const auto& choice : choices)
    {
        const auto ticked = selection.contains (choice);
        // Each item captures the selection as it stood when the menu was built, so a pick toggles
        // against that snapshot; if the row is gone before the pick, the pick does nothing.
        menu.addItem (choice, true, ticked,
                      [safeLabel = SafePointer<juce::Label> (&label), selection, choice, ticked, joint = separator]
                      {
                          if (safeLabel == nullptr)
                              return;

                          auto toggled = selection;
                          if (ticked)
                              toggled.removeString (choice);
                          else
                              toggled.add (choice);

                          // The sync notification runs onTextChange at once, which tidies the
                          // joined text as well.
                          safeLabel->setText (toggled.joinIntoString (joint), juce::sendNotificationSync);
                      });
    }
    return menu;
}

void MultiListPropertyComponent::resized()
{
    auto area = getLookAndFeel().getPropertyComponentContentPosition (*this);

    if (menuButton.isVisible())
        menuButton.setBounds (area.removeFromRight (juce::jmin (area.getWidth(), getHeight())));

    label.setBounds (area);
}
} // namespace Mavrel
