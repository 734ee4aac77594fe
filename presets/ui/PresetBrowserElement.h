#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace ZibPresetMenu
{
class PresetsBar;

namespace PresetBrowser
{
/** One row of the preset browser: a preset file, or a folder with the rows inside it.

    Every visible row is a child component of the browser's container; the tree exists only in
    the `children` arrays. Whether a row is a folder is fixed when the row is made from the
    listing. Message thread only.
*/
class Element final : public juce::Component
{
public:
    Element (const juce::File& file, bool isFolder, PresetsBar& bar);
    ~Element() override;

    const juce::File file;
    juce::OwnedArray<Element> children;
    bool expanded = false;

    bool isFolder() const noexcept { return folder; }
    bool isHovered() const noexcept { return hovered.load(); }

    /** Whether two paths name the same file, letters compared without case. */
    static bool isSameFile (const juce::File& a, const juce::File& b);

    /** Path components between the preset folder and this row: 1 for a top-level row. */
    int getDepth() const;

    /** The part of the row that the icon and the text share, right of the indentation. */
    juce::Rectangle<int> getContentArea() const;

    /** The folder's name, or the preset's file name without its extension. */
    const juce::String& getDisplayName() const noexcept { return displayName; }

    /** The file's name without extension (a folder's too), which rows are sorted by. */
    const juce::String& getSortName() const noexcept { return sortName; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    struct Icons;

    const juce::Drawable* chooseIcon() const;
    bool isCurrentPreset() const;

    const bool folder;
    const juce::String sortName, displayName;
    PresetsBar& bar;
    juce::SharedResourcePointer<Icons> icons;
    std::atomic<bool> hovered{false};

    JUCE_DECLARE_WEAK_REFERENCEABLE (Element)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Element)
};
} // namespace PresetBrowser
} // namespace ZibPresetMenu
