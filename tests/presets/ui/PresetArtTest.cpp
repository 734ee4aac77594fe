/*
 * Checks the preset menu's embedded SVG artwork. getNamedResource must return each skin's bytes by
 * exact name, those bytes must match the files in the source tree, and the drawables from
 * PresetArt::createDrawable must span each SVG's viewBox. Two helpers read a viewBox from raw SVG
 * text and compare rectangles edge by edge within 0.01.
 */
#include "presets/ui/PresetArt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The source tree root given at build time; the skin files are read from presets/ui/skins under
// it.
const juce::File sourceFolder{KESTRA_SOURCE_DIR};

// Parses the bytes as UTF-8 XML and splits viewBox on spaces into x, y, width and height. Text
// that does not parse gives an empty rectangle, and missing tokens read as 0.
juce::Rectangle<float> viewBoxOf (const char* data, int size)
{
    const auto svg = juce::parseXML (juce::String::fromUTF8 (data, size));

    if (svg == nullptr)
        return {};

    const auto box = juce::StringArray::fromTokens (svg->getStringAttribute ("viewBox"), " ", "");
    return {box[0].getFloatValue(), box[1].getFloatValue(), box[2].getFloatValue(), box[3].getFloatValue()};
}

// Compares left, top, right and bottom edges within 0.01, which absorbs float rounding in the
// drawable's bounds.
bool nearlyEqual (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return std::abs (a.getX() - b.getX()) < 0.01f && std::abs (a.getY() - b.getY()) < 0.01f
           && std::abs (a.getRight() - b.getRight()) < 0.01f && std::abs (a.getBottom() - b.getBottom()) < 0.01f;
}
} // namespace

TEST (PresetSkins, EachNameGivesItsFilesBytesDrawnToItsViewBox)
{
    struct Skin
    {
        const char* name;
        const char* file;
        float width, height;
    };

    // Each skin's resource name, source file and expected viewBox size, with its origin at 0,0.
    const Skin skins[] = {
        {"PrevNormal_svg", "PrevNormal.svg", 40.0f, 40.0f},
        {"PrevOver_svg", "PrevOver.svg", 40.0f, 40.0f},
        {"PrevDown_svg", "PrevDown.svg", 40.0f, 40.0f},
        {"NextNormal_svg", "NextNormal.svg", 40.0f, 40.0f},
        {"NextOver_svg", "NextOver.svg", 40.0f, 40.0f},
        {"NextDown_svg", "NextDown.svg", 40.0f, 40.0f},
        {"SaveNormal_svg", "SaveNormal.svg", 41.44f, 42.22f},
        {"SaveHover_svg", "SaveHover.svg", 41.44f, 42.22f},
        {"Manage_svg", "Manage.svg", 42.36f, 42.35f},
        {"ManageHover_svg", "ManageHover.svg", 42.36f, 42.35f},
        {"PresetBox_Normal_svg", "PresetBox_Normal.svg", 316.0f, 34.0f},
        {"PresetBox_Over_svg", "PresetBox_Over.svg", 316.0f, 34.0f},
        {"PresetBox_Click_svg", "PresetBox_Click.svg", 316.0f, 34.0f},
    };

    // The count must match, so any skin added to the resources fails here until it is listed.
    EXPECT_EQ (ZibPresetMenu::PresetArt::skins.size, (int) std::size (skins));

    for (const auto& skin : skins)
    {
        // Starting at -1 shows whether the call actually wrote the size.
        int size = -1;
        const auto* data = ZibPresetMenu::getNamedResource (skin.name, size);
        ASSERT_NE (data, nullptr) << skin.name;

        juce::MemoryBlock expected;
        ASSERT_TRUE (sourceFolder.getChildFile ("presets/ui/skins").getChildFile (skin.file).loadFileAsData (expected));
        EXPECT_EQ (size, (int) expected.getSize()) << skin.name;
        // The embedded bytes must match the source file byte for byte.
        EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0) << skin.name;

        // The drawable spans the whole view box, so that it is placed in a button as drawn.
        const auto viewBox = viewBoxOf (data, size);
        EXPECT_EQ (viewBox, juce::Rectangle<float> (0.0f, 0.0f, skin.width, skin.height)) << skin.name;
        const auto drawable = ZibPresetMenu::PresetArt::createDrawable (skin.name);
        ASSERT_NE (drawable, nullptr) << skin.name;
        EXPECT_TRUE (nearlyEqual (drawable->getDrawableBounds(), viewBox)) << skin.name;
    }
}

TEST (PresetSkins, OnlyExactNamesAreFound)
{
    // "TBveHover_svg" has the same 31-based hash as "SaveHover_svg".
    const char* const misses[] = {nullptr,         "",          "savehover_svg", "SAVEHOVER_SVG", "SaveHover",
                                  "TBveHover_svg", "Preset_svg"};

    for (const auto* name : misses)
    {
        // Starting at 99 shows that a miss resets the size to 0.
        int size = 99;
        EXPECT_EQ (ZibPresetMenu::getNamedResource (name, size), nullptr) << (name ? name : "null");
        EXPECT_EQ (size, 0) << (name ? name : "null");
    }
}

TEST (PresetIcons, BrowserAndArrowIconsSpanTheirViewBoxes)
{
    // Each rectangle is built from width and height alone, so its origin is 0,0.
    const std::pair<const char*, juce::Rectangle<float>> icons[] = {
        {"FolderClosed_svg", {25.67f, 22.0f}}, {"FolderClosedHover_svg", {25.67f, 22.0f}},
        {"FolderOpen_svg", {28.0f, 24.15f}},   {"FolderOpenHover_svg", {26.96f, 23.26f}},
        {"Preset_svg", {164.0f, 140.0f}},      {"PresetHover_svg", {164.0f, 140.0f}},
        {"Close_svg", {38.56f, 38.56f}},       {"CloseHover_svg", {38.56f, 38.56f}},
        {"UndoNormal_svg", {40.0f, 40.0f}},    {"UndoOver_svg", {40.0f, 40.0f}},
        {"UndoDown_svg", {40.0f, 40.0f}},      {"RedoNormal_svg", {40.0f, 40.0f}},
        {"RedoOver_svg", {40.0f, 40.0f}},      {"RedoDown_svg", {40.0f, 40.0f}},
    };

    for (const auto& [name, box] : icons)
    {
        const auto drawable = ZibPresetMenu::PresetArt::createDrawable (name);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_TRUE (nearlyEqual (drawable->getDrawableBounds(), box)) << name;
    }
}
