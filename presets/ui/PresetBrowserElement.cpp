/*
 * One browser row for a preset file or a folder. Its content is indented by depth below the
 * presets root folder, and it draws an icon and a name. Hover, pick and current-preset state
 * change the fill, the icon and the text brightness. A single click toggles a folder, picks a
 * preset in pick mode or loads it otherwise. A double-click loads the preset and hides the
 * browser.
 */
#include "presets/ui/PresetBrowserElement.h"

#include "presets/ui/PresetArt.h"
#include "presets/ui/PresetBrowser.h"
#include "presets/ui/PresetsBar.h"

namespace ZibPresetMenu::PresetBrowser
{
/** The row icons, parsed once and shared by every row while any row exists. */
struct Element::Icons
{
    const std::unique_ptr<juce::Drawable> folder = PresetArt::createDrawable ("FolderClosed_svg");
    const std::unique_ptr<juce::Drawable> folderHover = PresetArt::createDrawable ("FolderClosedHover_svg");
    const std::unique_ptr<juce::Drawable> folderOpen = PresetArt::createDrawable ("FolderOpen_svg");
    const std::unique_ptr<juce::Drawable> folderOpenHover = PresetArt::createDrawable ("FolderOpenHover_svg");
    const std::unique_ptr<juce::Drawable> preset = PresetArt::createDrawable ("Preset_svg");
    const std::unique_ptr<juce::Drawable> presetHover = PresetArt::createDrawable ("PresetHover_svg");
};

namespace
{
// Hover and picked fills are separate layers, and both are painted when both apply.
constexpr juce::uint8 hoverFillAlpha = 0x40;
constexpr juce::uint8 pickedFillAlpha = 0x26;
constexpr juce::uint8 brightTextAlpha = 0xe6;
constexpr juce::uint8 dimTextAlpha = 0x99;
// Left indent is 22 px per depth level plus 5 px.
constexpr int indentPerLevel = 22;
constexpr int indentBase = 5;
constexpr int iconGap = 5;
constexpr int iconInset = 2;

juce::Colour white (juce::uint8 alpha)
{
    return juce::Colours::white.withAlpha (alpha);
}
} // namespace

// Presets show their name without the extension. Folders show their full name, so a folder
// "Bass.v2" keeps its dot part.
Element::Element (const juce::File& fileToShow, bool isFolderRow, PresetsBar& owner)
    : file (fileToShow)
    , folder (isFolderRow)
    , sortName (fileToShow.getFileNameWithoutExtension())
    , displayName (isFolderRow ? fileToShow.getFileName() : sortName)
    , bar (owner)
{
}

Element::~Element() = default;

bool Element::isSameFile (const juce::File& a, const juce::File& b)
{
    // Paths are compared without regard to case.
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

int Element::getDepth() const
{
    // Depth is the count of path parts below the root. For example, root /P and file
    // /P/Bass/Lead.x give "Bass/Lead.x", which is 2.
    const auto relative = file.getRelativePathFrom (bar.getPresets().getRootFolder());
    return juce::StringArray::fromTokens (relative, juce::File::getSeparatorString(), "").size();
}

juce::Rectangle<int> Element::getContentArea() const
{
    auto area = getLocalBounds();
    // Depth 2 removes 49 px on the left; both margins are clamped to the row's width.
    area.removeFromLeft (juce::jmin (indentPerLevel * getDepth() + indentBase, area.getWidth()));
    area.removeFromRight (juce::jmin (5, area.getWidth()));
    return area;
}

bool Element::isCurrentPreset() const
{
    return isSameFile (file, bar.getPresets().getCurrentPresetFile());
}

const juce::Drawable* Element::chooseIcon() const
{
    const auto isHot = hovered.load();

    if (isFolder())
    {
        if (expanded)
            return isHot ? icons->folderOpenHover.get() : icons->folderOpen.get();

        return isHot ? icons->folderHover.get() : icons->folder.get();
    }

    // A preset row uses the highlighted icon while hovered or while it is the current preset.
    return isHot || isCurrentPreset() ? icons->presetHover.get() : icons->preset.get();
}

void Element::paint (juce::Graphics& g)
{
    if (hovered.load())
        g.fillAll (white (hoverFillAlpha));

    // The picked fill appears only in pick mode, when the row's full path matches the picked path
    // without regard to case.
    if (bar.pickModeEnabled && bar.getPresets().getPickedPresetPath().equalsIgnoreCase (file.getFullPathName()))
        g.fillAll (white (pickedFillAlpha));

    auto area = getContentArea();

    if (const auto* icon = chooseIcon())
    {
        // The icon square is the row height, clamped to the width, and inset 2 px per side. A 24
        // px row gives a 20 px icon, then a 5 px gap before the text.
        const auto square = area.removeFromLeft (juce::jmin (getHeight(), area.getWidth()));
        const auto iconArea = square.withSizeKeepingCentre (juce::jmax (0, square.getWidth() - 2 * iconInset),
                                                            juce::jmax (0, square.getHeight() - 2 * iconInset));
        icon->drawWithin (g, iconArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        area.removeFromLeft (juce::jmin (iconGap, area.getWidth()));
    }

    g.setFont (bar.getBrowserFont());
    g.setColour (white (hovered.load() || isCurrentPreset() ? brightTextAlpha : dimTextAlpha));
    // Text too wide for the area is cut short with an ellipsis.
    g.drawText (getDisplayName(), area, juce::Justification::left, true);
}

void Element::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void Element::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void Element::mouseUp (const juce::MouseEvent&)
{
    if (isFolder())
    {
        expanded = !expanded;
        // Expanding or collapsing changes which rows show, so the bar refits the browser.
        bar.updatePresetBrowserBounds();
    }
    else if (bar.pickModeEnabled)
    {
        bar.getPresets().pickPreset (file);
    }
    else
    {
        // Outside pick mode, a single click on a preset loads it.
        bar.getPresets().processLoadCurrentStateFromPreset (file, false, nullptr);
    }
}

void Element::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isFolder())
        return;

    // A double-click loads the preset again after the single click's load in mouseUp.
    bar.getPresets().processLoadCurrentStateFromPreset (file, false, nullptr);

    // Deletes this row: nothing of it may be touched afterwards.
    bar.showPresetBrowser (false);
}
} // namespace ZibPresetMenu::PresetBrowser
