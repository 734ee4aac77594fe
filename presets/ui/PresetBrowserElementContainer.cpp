/*
 * Builds the preset browser's rows from the manager's flat list of preset files, sorts them, and
 * lays them out top to bottom inside this component. rebuildElements throws away every row, makes
 * one folder row for each folder on a file's relative path, keeps open the folders that were open
 * by matching their files, and then calls resized. layoutElements gives each visible row one row
 * height; rows inside closed folders get empty bounds. The rows' tree lives in each Element's
 * `children`, while every row is also a direct child component here. Up and down keys step the
 * manager's current preset, wrapping at both ends.
 */
#include "presets/ui/PresetBrowserElementContainer.h"

#include "common/FolderListing.h"
#include "presets/ui/PresetsBar.h"

#include <algorithm>
#include <unordered_map>

namespace ZibPresetMenu::PresetBrowser
{
namespace
{
// Walks the whole tree, closed folders included, so an open folder inside a closed one stays open
// after a rebuild.
void collectExpandedFolders (const Element& row, juce::Array<juce::File>& folders)
{
    if (row.expanded && row.isFolder())
        folders.add (row.file);

    for (const auto* child : row.children)
        collectExpandedFolders (*child, folders);
}

bool containsFile (const juce::Array<juce::File>& files, const juce::File& file)
{
    return std::any_of (files.begin(), files.end(),
                        [&file] (const juce::File& f) { return Element::isSameFile (f, file); });
}

/** By name without extension, naturally and ignoring case, keeping equal names in their found
    order; then the folders before the files. */
void sortElements (Element& row)
{
    // Sorted by name first, then split with a stable partition, so each group keeps its name
    // order: folder "Bass" and files "pad 2" and "Pad 10" end up as Bass, pad 2, Pad 10.
    auto* begin = row.children.begin();
    auto* end = row.children.end();

    std::stable_sort (begin, end,
                      [] (const Element* a, const Element* b)
                      { return a->getSortName().compareNatural (b->getSortName(), false) < 0; });
    std::stable_partition (begin, end, [] (const Element* e) { return e->isFolder(); });

    for (auto* child : row.children)
        sortElements (*child);
}

/** Entries directly in the folder that the file system does not hide. */
int countVisibleEntries (const juce::File& folder)
{
    return Tessavon::FolderListing::list (folder, juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                          false)
        .size();
}

// Depth-first search; `folders` gains each folder row on the way down and loses it again when that
// branch has no match. A matching folder row is added too, so for root/A/B with target B the path
// holds A and B.
Element* findRow (Element& row, const juce::File& target, juce::Array<Element*>& folders)
{
    if (Element::isSameFile (row.file, target))
        return &row;

    for (auto* child : row.children)
    {
        if (Element::isSameFile (child->file, target))
        {
            if (child->isFolder())
                folders.add (child);

            return child;
        }

        if (child->isFolder())
        {
            folders.add (child);

            if (auto* found = findRow (*child, target, folders))
                return found;

            folders.removeLast();
        }
    }

    return nullptr;
}
} // namespace

ElementContainer::ElementContainer (PresetsBar& owner)
    : bar (owner)
    , rootElement (owner.getPresets().getRootFolder(), true, owner)
{
    setWantsKeyboardFocus (true);
}

ElementContainer::~ElementContainer() = default;

int ElementContainer::getRowHeight() const
{
    return (int) (20.0f * bar.browserScale);
}

void ElementContainer::rebuildElements()
{
    juce::Array<juce::File> expandedFolders;
    collectExpandedFolders (rootElement, expandedFolders);

    // Detached in one go first: each row taking itself out of thousands would cost their square.
    removeAllChildren();

    // Removed from the back so no remaining row shifts down with each removal.
    for (int i = rootElement.children.size(); --i >= 0;)
        rootElement.children.remove (i);

    const auto root = bar.getPresets().getRootFolder();

    // The folder rows made so far, by the row they are in and their name: keyed by their whole
    // path, deep folders would cost the square of their depth for each file.
    std::unordered_map<const Element*, std::unordered_map<juce::String, Element*>> folderRows;

    // The manager's list holds ordinary files only, links followed but never round a cycle.
    for (const auto& file : bar.getPresets().getPresetFiles())
    {
        // For root/A/B/x.preset the parts are A, B and x.preset. The loop makes or reuses A under
        // the root and B under A, and the last part becomes the file row under B.
        const auto parts =
            juce::StringArray::fromTokens (file.getRelativePathFrom (root), juce::File::getSeparatorString(), "");
        auto* row = &rootElement;

        for (int i = 0; i < parts.size() - 1; ++i)
        {
            // operator[] inserts a null entry the first time a name appears under this row, which
            // the next line uses as the "not made yet" test.
            auto& folder = folderRows[row][parts[i]];

            if (folder == nullptr)
            {
                folder = row->children.add (new Element (row->file.getChildFile (parts[i]), true, bar));
                folder->expanded = containsFile (expandedFolders, folder->file);
                addAndMakeVisible (folder);
            }

            row = folder;
        }

        addAndMakeVisible (row->children.add (new Element (file, false, bar)));
    }

    // Sorting comes after every row exists; otherwise a later file could add a folder to a list
    // that is already sorted.
    sortElements (rootElement);

    // A browser opened on a folder holding one entry (the factory folder) shows it open.
    if (expandedFolders.isEmpty() && !rootElement.children.isEmpty() && countVisibleEntries (root) == 1)
        rootElement.children.getFirst()->expanded = true;

    resized();
}

void ElementContainer::repaintElements (Element* row)
{
    if (row == nullptr)
        row = &rootElement;

    // A collapsed folder repaints only its own row, because its children have empty bounds.
    row->repaint();

    for (auto* child : row->children)
    {
        if (child->expanded && child->isFolder())
            repaintElements (child);
        else
            child->repaint();
    }
}

int ElementContainer::countVisibleRows (const Element& row, int total) const
{
    for (const auto* child : row.children)
    {
        // Adds one scaled row height per child, truncating after each addition. With a scale of
        // 1.5 each row adds 30.
        total = (int) (20.0f * bar.browserScale + (float) total);

        if (child->expanded && child->isFolder())
            total = countVisibleRows (*child, total);
    }

    return total;
}

int ElementContainer::computeContentHeight() const
{
    auto total = getRowHeight();
    // Starts at two row heights: one from getRowHeight and one for the root's own row.
    total = (int) (20.0f * bar.browserScale + (float) total); // the root's own row
    return countVisibleRows (rootElement, total);
}

Element* ElementContainer::findRowPath (const juce::File& target, juce::Array<Element*>& folders)
{
    // Clears the array first, so an earlier search leaves no folders behind.
    folders.clearQuick();
    return findRow (rootElement, target, folders);
}

void ElementContainer::layoutElements (Element& row, juce::Rectangle<int>& area)
{
    const auto rowHeight = getRowHeight();

    for (auto* child : row.children)
    {
        // Each row takes at most what is left of the area, so rows past the bottom get height 0
        // instead of a negative height.
        child->setBounds (area.removeFromTop (juce::jmin (rowHeight, area.getHeight())));
        child->repaint();

        if (!child->isFolder())
            continue;

        if (child->expanded)
        {
            layoutElements (*child, area);
        }
        else
        {
            // The children of a closed folder are still laid out, into an empty rectangle, so each
            // gets zero-size bounds and any row that was placed before is hidden.
            juce::Rectangle<int> nowhere;
            layoutElements (*child, nowhere);
        }
    }
}

void ElementContainer::resized()
{
    auto area = getLocalBounds();
    layoutElements (rootElement, area);
}

void ElementContainer::visibilityChanged()
{
    // Takes focus whenever the browser shows, so the arrow keys work at once without a click.
    if (isShowing() || isOnDesktop())
        grabKeyboardFocus();
}

bool ElementContainer::keyPressed (const juce::KeyPress& key)
{
    const auto isDown = key.getKeyCode() == juce::KeyPress::downKey;
    const auto isUp = key.getKeyCode() == juce::KeyPress::upKey;

    // Arrows with a modifier held, and every other key, are left to the parents.
    if ((!isDown && !isUp) || key.getModifiers().isAnyModifierKeyDown())
        return false;

    // At least 1, so the modulo never divides by zero when the list is empty. With 5 presets, down
    // from index 4 goes to 0 and up from 0 goes to 4.
    const auto count = juce::jmax (1, bar.getPresets().getNumPresetFiles());
    const auto index = bar.getPresets().getCurrentPresetIndex();

    if (isDown)
        bar.getPresets().loadPresetAtIndex ((index + 1) % count);
    else
        bar.getPresets().loadPresetAtIndex (index < 1 ? count - 1 : index - 1);

    return true;
}
} // namespace ZibPresetMenu::PresetBrowser
