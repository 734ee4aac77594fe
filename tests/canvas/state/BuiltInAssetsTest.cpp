/*
 * Checks BuiltInAssets::createAsset against a CanvasState. Each named built-in picture must come
 * back as a default asset with a known main colour and size, and with a layout set by its aspect
 * ratio. Asking twice must return the same stored object. Built-in font names give Roboto fonts,
 * and empty or unknown names give null. When the design already holds an asset with the same
 * bytes, that asset is returned instead of a new built-in one.
 */
#include "canvas/state/BuiltInAssets.h"
#include "tests/canvas/state/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Tessavon::Pellomir::Asset;
using Tessavon::Pellomir::BuiltInAssets;
using Tessavon::Pellomir::CanvasState;

TEST (BuiltInAssets, EveryPictureHasItsLayoutAndMainColour)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});

    // Expected name, view-box size and main colour of one built-in picture.
    struct Picture
    {
        const char* name;
        float width, height;
        juce::uint32 colour;
    };

    const Picture pictures[] = {
        {"Rotary_Default_Background_svg", 89, 89, 0xFF1A1A1A},
        {"Rotary_Default_Handle_svg", 89, 89, 0xFFECA72C},
        {"Rotary_Default_Mask_svg", 89, 89, 0x000000FF},
        {"Linear_Default_Background_svg", 478, 27, 0xFF1A1A1A},
        {"Linear_Default_Handle_svg", 2.91f, 25, 0xFFECA72C},
        {"Linear_Default_Mask_svg", 478, 27, 0x000000FF},
        {"List_Default_Normal_svg", 81.5f, 22.71f, 0xFF4B5A63},
        {"List_Default_Hover_svg", 81.5f, 22.71f, 0xFF7E8E96},
        {"List_Default_Click_svg", 81.5f, 22.71f, 0xFF97AAB2},
        {"ListButton_Default_Off_Normal_svg", 135, 40, 0xFF4D4D4D},
        {"ListButton_Default_Off_Hover_svg", 135, 40, 0x000000FF},
        {"ListButton_Default_Off_Click_svg", 135, 40, 0xFFECA72C},
        {"ListButton_Default_On_Normal_svg", 135, 40, 0xFFECA72C},
        {"ListButton_Default_On_Hover_svg", 135, 40, 0xFFECA72C},
        {"ListButton_Default_On_Click_svg", 135, 40, 0xFFECA72C},
        {"Button_Default_Off_Normal_svg", 33, 33, 0xFFA54734},
        {"Button_Default_Off_Hover_svg", 33, 33, 0xFFBA513F},
        {"Button_Default_Off_Click_svg", 33, 33, 0xFFE26F50},
        {"Button_Default_On_Normal_svg", 33, 33, 0xFFD66943},
        {"Button_Default_On_Hover_svg", 33, 33, 0xFFE26F50},
        {"Button_Default_On_Click_svg", 33, 33, 0xFFF7856B},
        {"TessavonUrlButton_Default_Normal_svg", 316, 34, 0x000000FF},
        {"TessavonUrlButton_Default_Hover_svg", 316, 34, 0x000000FF},
        {"TessavonUrlButton_Default_Click_svg", 316, 34, 0x000000FF},
        {"ButtonLincMeters_Off_Normal_svg", 11, 11, 0x000000FF},
        {"ButtonLincMeters_Off__Over_svg", 11, 11, 0x000000FF},
        {"ButtonLincMeters_Off_Click_svg", 11, 11, 0x000000FF},
        {"ButtonLincMeters_On_Normal_svg", 11, 11, 0x000000FF},
        {"ButtonLincMeters_On_Over_svg", 11, 11, 0x000000FF},
        {"ButtonLincMeters_On_Click_svg", 11, 11, 0x000000FF},
    };

    for (const auto& picture : pictures)
    {
        // The 0 passed as layout lets the picture choose horizontal or vertical from its own size,
        // which the layout check below recomputes from the table.
        const auto asset = BuiltInAssets::createAsset (state, picture.name, 0);
        ASSERT_NE (asset, nullptr) << picture.name;
        EXPECT_EQ (asset->getName(), picture.name);
        EXPECT_TRUE (asset->isDefault()) << picture.name;
        EXPECT_EQ (asset->getMainColour().getARGB(), picture.colour) << picture.name;
        // A ratio of exactly 1, as in the square 89 x 89 and 33 x 33 pictures, counts as
        // horizontal.
        EXPECT_EQ (asset->getLayout(), picture.width / picture.height >= 1.0f ? Asset::horizontal : Asset::vertical)
            << picture.name;
        EXPECT_NEAR (asset->getBounds().getWidth(), picture.width, 0.01f) << picture.name;
        EXPECT_NEAR (asset->getBounds().getHeight(), picture.height, 0.01f) << picture.name;
        // The second call must find the asset stored by the first and return that same object.
        EXPECT_EQ (BuiltInAssets::createAsset (state, picture.name, 0), asset) << "stored once";
    }

    // 2.91 wide by 25 high gives a ratio well under 1, hence vertical.
    EXPECT_EQ (BuiltInAssets::createAsset (state, "Linear_Default_Handle_svg", 0)->getLayout(), Asset::vertical);
    // The table holds "ButtonLincMeters_Off__Over_svg" with a double underscore; the
    // single-underscore spelling matches nothing.
    EXPECT_EQ (BuiltInAssets::createAsset (state, "ButtonLincMeters_Off_Over_svg", 0), nullptr)
        << "names are taken exactly";
}

TEST (BuiltInAssets, FontsAndUnknownNames)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});

    // Seven built-in font names, each expected to load as a font of the Roboto family.
    for (const auto* name : {"RobotoThin_ttf", "RobotoLight_ttf", "RobotoRegular_ttf", "RobotoMedium_ttf",
                             "RobotoBold_ttf", "RobotoBlack_ttf", "RobotoItalic_ttf"})
    {
        const auto font = BuiltInAssets::createAsset (state, name, 0);
        ASSERT_NE (font, nullptr) << name;
        EXPECT_TRUE (font->isFont()) << name;
        EXPECT_TRUE (font->isDefault()) << name;
        EXPECT_EQ (font->getName(), name);
        EXPECT_EQ (font->getFont().getTypefaceName(), "Roboto") << name;
    }

    EXPECT_EQ (BuiltInAssets::createAsset (state, {}, 0), nullptr);
    // A weight not in the list above gives null, as the empty name does.
    EXPECT_EQ (BuiltInAssets::createAsset (state, "RobotoSemiBold_ttf", 0), nullptr);
}

TEST (BuiltInAssets, ADesignsCopyOfTheBytesWins)
{
    KestraTest::CanvasTestProcessor processor;
    CanvasState state (processor, {});
    // Loads an empty design so that no earlier asset of this store can answer the request below.
    state.loadDesignState ({}, {false, true});

    // The bytes are the built-in handle's own, stored under a design's name.
    const auto own = state.addAsset (
        KestraTest::assetOf (KestraTest::builtInBytes ("Rotary_Default_Handle_svg"), "Knob handle.svg"));
    // Because the store already holds those bytes, createAsset returns the design's asset: it
    // keeps the design's name and is not marked default.
    const auto asked = BuiltInAssets::createAsset (state, "Rotary_Default_Handle_svg", 0);
    EXPECT_EQ (asked, own);
    EXPECT_EQ (asked->getName(), "Knob handle.svg");
    EXPECT_FALSE (asked->isDefault());
}
} // namespace
