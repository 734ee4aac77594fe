/*
 * Opens the shipped editor over a real HaldrinProcessor and the embedded design, finds the preset
 * menu group and expects it to set none of the alert style properties, so the style built from it
 * must describe the same as a default AlertWindowStyle.
 */
#include "canvas/CanvasBuilder.h"
#include "canvas/PresetMenuSearch.h"
#include "canvas/plots/AlertWindowStyleProperties.h"
#include "plugin/EmbeddedEditorDesign.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"
#include "tests/canvas/plots/AlertTestSupport.h"

#include <gtest/gtest.h>

namespace HaldrinEditorAlertStyleTests
{
namespace
{
using Tessavon::HaldrinEditor;
using Tessavon::HaldrinEditorState;
using Tessavon::HaldrinProcessor;

TEST (HaldrinEditorAlertStyle, TheShippedPresetGroupGivesTheDefaultStyle)
{
    HaldrinProcessor processor;
    HaldrinEditorState shared{Tessavon::EmbeddedData::editorDesign, Tessavon::EmbeddedData::editorDesignSize};
    // The editor works on the rack's own canvas state and a fresh shared state rather than the
    // process-wide instance.
    HaldrinEditor editor (processor, processor.getFxRack()->getParameterManager().getCanvasState(), shared);
    auto& builder = *editor.getBuilder();

    const auto group = Tessavon::Pellomir::findPresetMenuGroup (builder.getGuiRootNode());
    ASSERT_TRUE (group.isValid());

    for (const auto* key : {"AlertWindowTemplateXml", "AlertBackgroundColour", "AlertBorderColour", "AlertBorderSize"})
        EXPECT_FALSE (group.hasProperty (key)) << key;

    EXPECT_EQ (KestraTest::describeAlertStyle (
                   Tessavon::Pellomir::AlertWindowStyleProperties::createAlertWindowStyle (builder, group)),
               KestraTest::describeAlertStyle (Tessavon::FxRack::AlertWindowStyle()));
}
} // namespace
} // namespace HaldrinEditorAlertStyleTests
