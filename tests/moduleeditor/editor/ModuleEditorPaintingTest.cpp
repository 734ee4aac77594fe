#include "ModuleEditorTestSupport.h"

#include "moduleeditor/editor/EditorBackend.h"
#include "parameters/managers/Fonts.h"
#include "widgets/DisappearingSliderLabel.h"

#include <gtest/gtest.h>

namespace ModuleEditorPaintingTest
{
using namespace KestraTest;
using Tessavon::FxRack::CppFxModuleEditor;
using Rect = juce::Rectangle<int>;

/** What the editor paints over its children alone, on a transparent image. */
juce::Image captionsOf (CppFxModuleEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintOverChildren (g);
    return image;
}

/** The smallest rectangle holding every pixel with ink, in the area. */
Rect inkIn (const juce::Image& image, Rect area)
{
    area = area.getIntersection (image.getBounds());
    Rect ink;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ink = ink.isEmpty() ? Rect (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});

    return ink;
}

/** The ink band of a caption: its line, from a font height above its baseline to below it. */
Rect captionBand (const CppFxModuleEditor& editor, const juce::String& text)
{
    for (const auto& caption : editor.captions)
        if (caption.text == text)
            return caption.area.withY (caption.area.getY() - 30).withHeight (60);

    ADD_FAILURE() << "no caption " << text;
    return {};
}

/** Two knobs side by side in the top row. */
struct TwoKnobs
{
    TwoKnobs() { editor.setSize (400, 200); }

    SyntheticModuleNode node{describe ({describedElement ("gain", ModuleUiElementInfo::slider, 0, "knob"),
                                        describedElement ("mix", ModuleUiElementInfo::slider, 2, "knob")})};
    CppFxModuleEditor editor{node, nullptr};
};

//==============================================================================
TEST (ModuleEditorPainting, CaptionsShowOnlyUnderShowingOwnersAndNotUnderAShownValueLabel)
{
    TwoKnobs fixture;
    auto& editor = fixture.editor;
    const auto inked = [&] (const juce::String& text)
    { return !inkIn (captionsOf (editor), captionBand (editor, text)).isEmpty(); };

    // Off screen nothing shows.
    EXPECT_FALSE (inked ("gain"));
    EXPECT_FALSE (inked ("mix"));

    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    EXPECT_TRUE (inked ("gain"));
    EXPECT_TRUE (inked ("mix"));

    auto& gain = *editor.backend->getParameterComponent ("gain");
    gain.setVisible (false);
    EXPECT_FALSE (inked ("gain"));
    EXPECT_TRUE (inked ("mix"));
    gain.setVisible (true);

    // The knob's value label covers its caption while it shows the value.
    const auto j = editor.disappearingLabelNames.indexOf ("gain");
    ASSERT_GE (j, 0);
    ASSERT_NE (editor.disappearingLabels[j], nullptr);
    editor.disappearingLabels[j]->shown = true;
    EXPECT_FALSE (inked ("gain"));
    EXPECT_TRUE (inked ("mix"));
    editor.disappearingLabels[j]->shown = false;
    EXPECT_TRUE (inked ("gain"));
}

TEST (ModuleEditorPainting, CaptionsAreCentredOnTheirBaselineAtAFontHeightNeverBelowNineAndAHalf)
{
    TwoKnobs fixture;
    auto& editor = fixture.editor;
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    // Heights 100 and 300 fall under the floor; at 1000 the caption is 1.9 % of the height.
    for (const auto [height, fontHeight] : {std::pair{100, 9.5f}, std::pair{300, 9.5f}, std::pair{1000, 19.0f}})
    {
        SCOPED_TRACE (height);
        editor.setSize (400, height);
        const auto band = captionBand (editor, "gain");
        const auto area = band.withY (band.getY() + 30);

        // The same text, drawn with Roboto Regular of the expected height, centred on the area's
        // width less 5 pixels on each side, its baseline on the area's top.
        juce::Image expected (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.setFont (Tessavon::FxRack::Fonts::getRobotoRegular().withHeight (fontHeight));
            const auto width = g.getCurrentFont().getStringWidth ("gain");
            g.drawSingleLineText ("gain", area.getX() + 5 + (area.getWidth() - 10 - width) / 2, area.getY());
        }

        const auto drawn = inkIn (captionsOf (editor), band);
        const auto reference = inkIn (expected, band);
        ASSERT_FALSE (reference.isEmpty());
        EXPECT_EQ (drawn.getHeight(), reference.getHeight());
        EXPECT_EQ (drawn.getBottom(), reference.getBottom());
        EXPECT_NEAR (drawn.getCentreX(), reference.getCentreX(), 1);
        EXPECT_NEAR (drawn.getWidth(), reference.getWidth(), 1);
    }
}
} // namespace ModuleEditorPaintingTest
