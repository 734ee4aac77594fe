#pragma once

#include "presets/ui/PresetBrowserElement.h"

namespace ZibPresetMenu::PresetBrowser
{
/** The scrolled content of the preset browser: every visible row as a child component, laid out
    top to bottom. Its root row stands for the preset folder and is never shown. Message thread only.
*/
class ElementContainer final : public juce::Component
{
public:
    explicit ElementContainer (PresetsBar& bar);
    ~ElementContainer() override;

    /** Rebuilds every row from the preset manager's list of files, keeping the folders that were
        open. */
    void rebuildElements();

    /** Repaints the row (the root when null) and, below it, every expanded folder's rows. */
    void repaintElements (Element* row = nullptr);

    /** Row height plus one row for the root and one for every visible row. */
    int computeContentHeight() const;

    /** The row of the file and, in `folders`, the folder rows leading to it (the root excluded);
        null when no row is that file. */
    Element* findRowPath (const juce::File& target, juce::Array<Element*>& folders);

    Element& getRootElement() noexcept { return rootElement; }
    int getRowHeight() const;

    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void layoutElements (Element& row, juce::Rectangle<int>& area);
    int countVisibleRows (const Element& row, int total) const;

    PresetsBar& bar;
    Element rootElement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ElementContainer)
};
} // namespace ZibPresetMenu::PresetBrowser
